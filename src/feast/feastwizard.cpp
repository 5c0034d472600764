/*
 * Walks the reader through five stacked frames, one of them shown at a time, by way of goToStep.
 * The Next and Previous handlers move between them, but the topic step runs the search instead,
 * and a separate selection window lists what it found. The ids picked there come back to
 * writingsChosen, which puts the finished texts into the session's FeastWritings and moves on to
 * the output step, where print and save take that list. m_found links search and choice: the ids
 * are looked up in it, so it has to match the lines the selection window shows.
 */
#include "feast/feastwizard.h"

#include "common/centerform.h"
#include "common/session.h"
#include "common/textbox.h"
#include "common/twips.h"
#include "common/ui.h"
#include "feast/feastcalendar.h"
#include "feast/feastfont.h"
#include "feast/feastoutput.h"
#include "feast/feastselectwindow.h"
#include "feast/feasttexts.h"
#include "reading/bookreader.h"
#include "reading/readingsession.h"
#include "settings/loadsavesettings.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>

namespace {

// These measures are twips, 1440 to the inch, turned into pixels at the logical resolution: at 96
// dpi the window's 4365 by 2310 become 291 by 154.
constexpr QSize wizardSize(4365, 2310);
constexpr QSize famFeastSize(3270, 2115);
constexpr int frameLeft = 1000;
constexpr int frameTop = 105;
constexpr int buttonWidth = 1065;
constexpr int buttonHeight = 435;
constexpr int previousLeft = 840;
constexpr int nextLeft = 1995;
constexpr int lowerButtonTop = 1575;
constexpr int mostWritings = 19;
constexpr int defaultNumberIndex = 4; // "5"
// The prompt loop tests this before each half-point step, so a start of 8 points stops at 6.5,
// while one of 6.75 would end at 6.25. A font sized in pixels reports -1 points and is not shrunk
// at all.
constexpr qreal minimumPromptPoints = 6.5;

const QString next = QStringLiteral(">> &Next");
const QString previous = QStringLiteral("<< Previous");

QRect button(int left, int top)
{
    return {left, top, buttonWidth, buttonHeight};
}

} // namespace

// The order matters: the controls are built first, then filled from the session, and goToStep
// comes last because it touches every frame, the step label and the control that takes the focus.
FeastWizard::FeastWizard(const RoomContext &room, FeastOutput &output, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                          | Qt::WindowCloseButtonHint),
      m_room(room),
      m_output(output)
{
    setObjectName(QStringLiteral("frmFeast"));
    setWindowTitle(QStringLiteral("19-Day Feast Preparation Wizard"));
    // Closing destroys the wizard, so whoever keeps a pointer to it needs one that notices, as the
    // QPointer in FeastTools does.
    setAttribute(Qt::WA_DeleteOnClose);

    setFont(feastFont());
    const double dpi = logicalDpiY();
    setFixedSize(Twips::toPixels(wizardSize.width(), dpi), Twips::toPixels(wizardSize.height(), dpi));
    buildStepLabels(dpi);
    buildSteps(dpi);

    CenterForm(*this);

    m_txtCommunityName->setText(session().CommunityName);
    // Puts the cursor after the stored name, so that typing adds to it.
    m_txtCommunityName->moveCursor(QTextCursor::End);

    for (int i = 1; i <= Session::feastCount; ++i)
        m_cmbFeastname->addItem(feastListText(session(), i));
    // Feasts count from 1 and the rows of the list from 0: feast 1 is row 0, feast 19 would be row
    // 18.
    m_cmbFeastname->setCurrentIndex(UpcomingFeast(ui().today(), session().FeastDates) - 1);
    for (int n = 1; n <= mostWritings; ++n)
        m_cmbNumber->addItem(QString::number(n));
    m_cmbNumber->setCurrentIndex(defaultNumberIndex);

    goToStep(1);
}

FeastWizard::~FeastWizard() = default;

void FeastWizard::buildStepLabels(double dpi)
{
    const QFont font = feastFont(13.5);
    const auto makeLabel = [&](const char *name, const QString &caption, int top) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(font);
        // A label leaves its background to its parent unless this is set; without it the white
        // text would stand there without the blue.
        label->setAutoFillBackground(true);
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, Qt::blue);
        palette.setColor(QPalette::WindowText, Qt::white);
        label->setPalette(palette);
        label->setGeometry(Twips::toPixels(QRect(105, top, 855, 435), dpi));
        return label;
    };
    m_lblStep = makeLabel("lblStep", QStringLiteral("Step"), 210);
    m_lblStepNumber = makeLabel("lblStepNumber", QStringLiteral("1 of 5"), 630);
}

// `index` counts from 0 and the steps from 1, so frame 3 belongs to step 4. All frames get the
// same place; SetStep decides which one is seen.
QGroupBox *FeastWizard::buildFrame(int index, const QString &caption, double dpi)
{
    auto *frame = new QGroupBox(caption, this);
    frame->setObjectName(QStringLiteral("famFeast_%1").arg(index));
    frame->setGeometry(Twips::toPixels(QRect(QPoint(frameLeft, frameTop), famFeastSize), dpi));
    m_famFeast[static_cast<size_t>(index)] = frame;
    return frame;
}

QLabel *FeastWizard::buildPrompt(QGroupBox *frame, int designIndex, const QRect &place, const QString &text,
                                 double dpi)
{
    auto *label = new QLabel(text, frame);
    label->setObjectName(QStringLiteral("Label1_%1").arg(designIndex));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(Twips::toPixels(place, dpi));
    // A face wider than the one the prompts were placed for would cut their last line: step the size
    // down until the whole prompt fits its place.
    QFont font = label->font();
    while (label->heightForWidth(label->width()) > label->height() && font.pointSizeF() > minimumPromptPoints) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        label->setFont(font);
    }
    return label;
}

QPushButton *FeastWizard::buildButton(QWidget *parent, const QString &name, const QString &caption,
                                      const QRect &place, double dpi)
{
    auto *push = new QPushButton(caption, parent);
    push->setObjectName(name);
    push->setAutoDefault(false);
    push->setGeometry(Twips::toPixels(place, dpi));
    return push;
}

// Within each frame the controls are created in the order Tab visits them: the input, then
// Previous, then Next. The first frame has no Previous and the last no Next, which is why both
// arrays hold four buttons for five frames.
void FeastWizard::buildSteps(double dpi)
{
    const auto nextButton = [&](QGroupBox *frame, int index) {
        QPushButton *push = buildButton(frame, QStringLiteral("cmdNext_%1").arg(index), next,
                                        button(nextLeft, lowerButtonTop), dpi);
        connect(push, &QPushButton::clicked, this, [this, index] { cmdNextClicked(index); });
        m_cmdNext[static_cast<size_t>(index)] = push;
    };
    // Next buttons carry the index of their own frame, Previous buttons that of the frame they
    // lead back to: cmdPrevious_1 sits on frame 2 and returns to frame 1.
    const auto previousButton = [&](QGroupBox *frame, int index) {
        QPushButton *push = buildButton(frame, QStringLiteral("cmdPrevious_%1").arg(index), previous,
                                        button(previousLeft, lowerButtonTop), dpi);
        connect(push, &QPushButton::clicked, this, [this, index] { cmdPreviousClicked(index); });
        m_cmdPrevious[static_cast<size_t>(index)] = push;
    };

    QGroupBox *community = buildFrame(0, QStringLiteral("Community Name"), dpi);
    QLabel *prompt = buildPrompt(community, 0, QRect(105, 315, 3060, 645),
                                 QStringLiteral("Please enter the name of the Assembly administering this Feast. eg "
                                                "'Local Spiritual Assembly of the Zeranis of London'"),
                                 dpi);
    m_txtCommunityName = new TextBox(community);
    m_txtCommunityName->setObjectName(QStringLiteral("txtCommunityName"));
    m_txtCommunityName->setAccessibleName(QStringLiteral("Community name"));
    // Without this, Tab would be typed into the community name instead of moving on to the Next
    // button.
    m_txtCommunityName->setTabChangesFocus(true);
    m_txtCommunityName->setGeometry(Twips::toPixels(QRect(105, 945, 2955, 540), dpi));
    prompt->setBuddy(m_txtCommunityName);
    nextButton(community, 0);

    QGroupBox *feast = buildFrame(1, QStringLiteral("Feast Name"), dpi);
    prompt = buildPrompt(feast, 1, QRect(105, 315, 3060, 330), QStringLiteral("Please choose the name of the Feast."),
                         dpi);
    m_cmbFeastname = new QComboBox(feast);
    m_cmbFeastname->setObjectName(QStringLiteral("cmbFeastname"));
    m_cmbFeastname->setAccessibleName(QStringLiteral("Feast"));
    m_cmbFeastname->setMaxVisibleItems(19);
    m_cmbFeastname->setGeometry(Twips::toPixels(QRect(630, 945, 2430, 330), dpi));
    prompt->setBuddy(m_cmbFeastname);
    previousButton(feast, 0);
    nextButton(feast, 1);

    QGroupBox *number = buildFrame(2, QStringLiteral("How Many Writings to Use"), dpi);
    prompt = buildPrompt(number, 3, QRect(210, 315, 2955, 645),
                         QStringLiteral("How many Writings would you like to use? You will be able to change this "
                                        "later if you wish."),
                         dpi);
    m_cmbNumber = new QComboBox(number);
    m_cmbNumber->setObjectName(QStringLiteral("cmbNumber"));
    m_cmbNumber->setAccessibleName(QStringLiteral("Number of writings"));
    m_cmbNumber->setMaxVisibleItems(19);
    m_cmbNumber->setGeometry(Twips::toPixels(QRect(840, 945, 1380, 330), dpi));
    prompt->setBuddy(m_cmbNumber);
    previousButton(number, 1);
    nextButton(number, 2);

    QGroupBox *topic = buildFrame(3, QStringLiteral("Topic for this Feast"), dpi);
    prompt = buildPrompt(topic, 2, QRect(105, 315, 3060, 540),
                         QStringLiteral("Enter ONE word describing a theme for the Writings to be selected. eg "
                                        "'unity'"),
                         dpi);
    m_txtConcept = new QLineEdit(topic);
    m_txtConcept->setObjectName(QStringLiteral("txtConcept"));
    m_txtConcept->setAccessibleName(QStringLiteral("Topic"));
    m_txtConcept->setGeometry(Twips::toPixels(QRect(210, 945, 2850, 330), dpi));
    prompt->setBuddy(m_txtConcept);
    previousButton(topic, 2);
    nextButton(topic, 3);

    QGroupBox *output = buildFrame(4, QStringLiteral("Output"), dpi);
    buildPrompt(output, 4, QRect(105, 315, 3060, 645),
                QStringLiteral("How would you like to output the Writings you chose? SAVE TO DISK is strongly "
                               "recommended as it gives you more control."),
                dpi);
    m_cmdOutput[0] = buildButton(output, QStringLiteral("cmdOutput_0"), QStringLiteral("&Print"),
                                 button(previousLeft, 1050), dpi);
    m_cmdOutput[1] = buildButton(output, QStringLiteral("cmdOutput_1"), QStringLiteral("&Save to Disk"),
                                 button(nextLeft, 1050), dpi);
    // The lambda captures `index` by value, so each button keeps its own number after the loop: 0
    // prints, 1 saves.
    for (int index = 0; index < 2; ++index)
        connect(m_cmdOutput[static_cast<size_t>(index)], &QPushButton::clicked, this,
                [this, index] { cmdOutputClicked(index); });
    previousButton(output, 3);
    m_cmdcancel = buildButton(output, QStringLiteral("cmdcancel"), QStringLiteral("&Cancel"),
                              button(nextLeft, lowerButtonTop), dpi);
    connect(m_cmdcancel, &QPushButton::clicked, this, &FeastWizard::cmdcancelClicked);
}

// A step out of range is pulled to the nearest end: 0 becomes 1 and 9 becomes 5. SetStep runs even
// if the step stays the same, which puts the focus back on its first control.
void FeastWizard::goToStep(int step)
{
    m_step = std::clamp(step, 1, stepCount);
    SetStep();
}

void FeastWizard::SetStep()
{
    // The total is written out here and in buildStepLabels, apart from stepCount, so a change in
    // the number of steps has to touch all three.
    m_lblStepNumber->setText(QString::number(m_step) + QStringLiteral(" of 5"));
    // Frames out of view are hidden as well, so that neither Tab nor an access key reaches their controls.
    for (size_t i = 0; i < m_famFeast.size(); ++i) {
        QGroupBox *frame = m_famFeast[i];
        const bool current = static_cast<int>(i) == m_step - 1;
        frame->setVisible(current);
        // A frame out of view is also parked 20000 twips to the left, about 1333 pixels at 96 dpi,
        // far outside the fixed window.
        frame->move(current ? Twips::toPixels(frameLeft, logicalDpiY()) : -Twips::toPixels(20000, logicalDpiY()),
                    Twips::toPixels(frameTop, logicalDpiY()));
    }
    focusStep();
}

// Holds one entry per step, in step order, so a new or moved step needs its entry moved too. On
// the output step the focus goes to Save to Disk, the choice its prompt recommends, and not to
// Print.
void FeastWizard::focusStep()
{
    QWidget *const first[stepCount] = {m_txtCommunityName, m_cmbFeastname, m_cmbNumber, m_txtConcept,
                                       m_cmdOutput[1]};
    first[m_step - 1]->setFocus();
}

void FeastWizard::cmdNextClicked(int index)
{
    switch (index) {
    case 0: {
        // The session takes the name before it is saved, so a failed save costs a warning but
        // neither the name nor the move to step 2.
        session().CommunityName = m_txtCommunityName->text();
        if (const StoreResult saved = SaveCommunityName(session().settings, session().CommunityName); !saved)
            ui().warn(saved.message() + QStringLiteral("\r\n\r\nThe community name is kept for this session and "
                                                       "written again when Lumivane closes."));
        goToStep(2);
        break;
    }
    case 1:
        goToStep(3);
        break;
    case 2:
        goToStep(4);
        m_txtConcept->setFocus();
        break;
    case 3:
        // A blank topic would give the search the pattern "**", with no word in it, so it is
        // turned away before the book is searched.
        if (FeastTexts::trimBlanks(m_txtConcept->text()).isEmpty()) {
            ui().inform(QStringLiteral("Please enter a concept or theme for this Feast."));
            m_txtConcept->setFocus();
            return;
        }
        if (!FindFeastWrittings()) {
            // The lines of an open selection window belong to a result the wizard no longer holds.
            closeSelectWindow();
            return;
        }
        // The wizard stays on step 4 while the selection window is open; writingsChosen makes the
        // move to step 5.
        showSelectWindow();
        break;
    default:
        break;
    }
}

// `index` is the frame to return to, counted from 0, so its step is one higher: Previous on step 3
// passes 1 and leads to step 2.
void FeastWizard::cmdPreviousClicked(int index)
{
    goToStep(index + 1);
}

// Printing does not close the wizard from here, and its result is not looked at. Saving closes it
// on every outcome but Failed.
void FeastWizard::cmdOutputClicked(int index)
{
    if (index == 0) {
        // A cancelled or failed print leaves the wizard here, to print again or to save.
        m_output.print(session().FeastWritings);
        return;
    }
    if (m_output.savetofile(session().FeastWritings) == FeastOutput::SaveOutcome::Failed)
        return; // the reader keeps the chosen writings and may save them elsewhere
    close();
}

void FeastWizard::cmdcancelClicked()
{
    close();
}

// Returns false in three cases: the search failed, it found nothing, or the reader declined a
// result smaller than asked for. After a refusal m_found still holds the new sections, so the
// caller closes any selection window with older lines.
bool FeastWizard::FindFeastWrittings()
{
    bool result = true;
    StoreResult searched;
    {
        // The inner block ends the BusyPointer's life before any of the messages below can come
        // up.
        BusyPointer busy(ui());
        Query query;
        // The topic may stand anywhere in the body: "unity" is searched as "*unity*".
        query.terms.push_back({Query::Connector::And,
                               Criteria::like(BookField::Body,
                                              QLatin1Char('*') + FeastTexts::trimBlanks(m_txtConcept->text())
                                                  + QLatin1Char('*'))});
        // The list shows no more than its lines; what the reader picks is among them.
        searched = m_room.book.findSections(query, FeastSelectWindow::maxLines, m_found);
    }
    if (!searched) {
        // Drops whatever the failed search left or an earlier one had found, so that no later
        // choice is looked up in it.
        m_found = {};
        ui().warn(searched.message());
        m_txtConcept->setFocus();
        return false;
    }
    if (m_found.count == 0) {
        ui().inform(QStringLiteral("Sorry, there were no sections containing your text."));
        m_txtConcept->setFocus();
        return false;
    }
    const int found = m_found.count;
    // Row 0 stands for 1, so the preset row 4 asks for 5. With 3 sections found the reader is
    // asked whether to go on; with 5 or more there is no question.
    const int requested = m_cmbNumber->currentIndex() + 1;
    if (found < requested && !ui().ask(FeastTexts::fewerFoundQuestion(found, requested)))
        result = false;
    return result;
}

// The sections the topic search found, one line each, at most as many as the list may show.
FeastLines FeastWizard::foundLines()
{
    // Texts and ids are filled side by side, so an entry's position is the same in both; an append
    // to one without the other would pair lines with the wrong sections.
    FeastLines lines;
    for (const BookSection &section : m_found.first) {
        lines.texts.append(FeastTexts::selectLine(section.page, section.body));
        lines.ids.append(section.id);
    }
    lines.cut = int(lines.texts.size()) == FeastSelectWindow::maxLines; // a full list says it may be cut
    return lines;
}

void FeastWizard::showSelectWindow()
{
    const FeastLines lines = foundLines();
    // A window still open is refilled rather than replaced. Its signals were connected when it was
    // made, and connecting them again here would run each handler twice per choice.
    if (m_select) {
        m_select->SetupFeastSelect(lines);
        m_select->show();
        m_select->raise();
        m_select->activateWindow();
        return;
    }
    m_select = new FeastSelectWindow(ui(), lines, this);
    connect(m_select, &FeastSelectWindow::chosen, this, &FeastWizard::writingsChosen);
    connect(m_select, &FeastSelectWindow::cancelled, this, [this] { session().FeastWritings = QStringList{QString()}; });
    m_select->show();
}

// The programme's texts, in list order, from the sections the reader picked; then the output step.
void FeastWizard::writingsChosen(const QList<qint64> &ids)
{
    QStringList &writings = session().FeastWritings;
    // The list starts with one blank entry and the writings follow from index 1, so three picks
    // make a list of four. Cancelling the selection leaves the blank entry alone, and so does an
    // empty choice, which also keeps the wizard on its step.
    writings = QStringList{QString()};
    if (ids.isEmpty())
        return;
    // Both are read from the controls now, not when the search ran, so a change made on an earlier
    // step while the selection window was open still counts.
    const QString community = communityText();
    const QString feast = feastText();
    for (const qint64 id : ids) {
        // The list is refilled whenever the result changes, so every line's section is there.
        const auto section = std::find_if(m_found.first.begin(), m_found.first.end(),
                                          [id](const BookSection &found) { return found.id == id; });
        // An id without a section is passed over, and the others keep the order in which they were
        // handed in.
        if (section == m_found.first.end())
            continue;
        writings.append(FeastTexts::writing(community, feast, section->roman, section->body, section->page));
    }
    goToStep(5);
}

// Null while no selection window exists, so callers have to check it.
FeastSelectWindow *FeastWizard::selectWindow() const
{
    return m_select;
}

void FeastWizard::closeSelectWindow()
{
    if (m_select)
        m_select->close();
}

QString FeastWizard::communityText() const
{
    return m_txtCommunityName->text();
}

QString FeastWizard::feastText() const
{
    return m_cmbFeastname->currentText();
}

// A const method can hand out a changeable session because the room context refers to it rather
// than holding it; the wizard's own copy of the context therefore shares the one session.
Session &FeastWizard::session() const
{
    return m_room.session;
}

UiServices &FeastWizard::ui() const
{
    return m_room.ui;
}

// Cancel, a finished save and the title bar's close button all pass through here, so the selection
// window goes with the wizard. Deleting the wizard directly, as FeastTools does, sends no close
// event.
void FeastWizard::closeEvent(QCloseEvent *event)
{
    closeSelectWindow();
    QWidget::closeEvent(event);
}
