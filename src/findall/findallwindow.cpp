/*
 * Builds the Find All window and ties its controls to a background search and the list model. Each
 * change of the text or a check box leads to search(), which stops the search before it, empties
 * the list and notes the source, text and pattern used; hits then arrive in batches and finish
 * with a count. Later steps, such as going to a line or checking whether the list is stale, use
 * those noted values and not the controls. Going to a line also puts the text in the history,
 * which is saved with the check boxes.
 */
#include "findall/findallwindow.h"

#include "common/numeralcolumn.h"
#include "common/readershell.h"
#include "common/session.h"
#include "common/ui.h"
#include "findall/findalldelegate.h"
#include "findall/findallmodel.h"
#include "findall/findallsearch.h"
#include "reading/bookreader.h"
#include "reading/readingsession.h"
#include "settings/loadsavesettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// The bar counts in whole numbers, so a share from 0 to 1 is scaled by this: 0.25 becomes 250.
constexpr int progressSteps = 1000;

QString quoted(const QString &text)
{
    return QStringLiteral("\u00AB") + text + QStringLiteral("\u00BB");
}

} // namespace

FindAllWindow::FindAllWindow(const RoomContext &room, QWidget *parent)
    : QDialog(parent), m_room(room), m_model(new FindAllModel(this)), m_search(new FindAllSearch(this))
{
    setObjectName(QStringLiteral("frmFindAll"));
    setWindowTitle(tr("Find All"));
    setModal(false);
    // Sized first: the Section column takes up to a third of this width.
    resize(720, 440);
    // Makes the widgets the connections below need. It also restores the saved check boxes while
    // nothing is connected yet, so restoring them neither starts a search nor saves the settings.
    buildControls();

    m_progressDelay.setSingleShot(true);
    m_progressDelay.setInterval(progressDelayMs);
    connect(&m_progressDelay, &QTimer::timeout, this, &FindAllWindow::showProgressIfStillSearching);
    connect(m_findBox, &QLineEdit::textChanged, this, &FindAllWindow::search);
    connect(m_findBox, &QLineEdit::returnPressed, this, &FindAllWindow::goToSelected);
    connect(m_wholeWords, &QCheckBox::toggled, this, &FindAllWindow::search);
    // These three are saved as they change. Whole words is not: prefill() sets it at each opening,
    // so its box goes straight to search().
    for (QCheckBox *choice : {m_ignoreAccents, m_wordForms, m_bestFirst})
        connect(choice, &QCheckBox::toggled, this, &FindAllWindow::choicesChanged);
    connect(m_suggestionLine, &QLabel::linkActivated, this, [this](const QString &word) {
        // The link carries the whole new text, and setting it starts the search through
        // textChanged.
        m_findBox->setText(word);
        m_findBox->setFocus();
    });
    connect(m_search, &FindAllSearch::suggested, this, &FindAllWindow::onSuggested);
    connect(m_foundList, &QTreeView::activated, this, &FindAllWindow::goTo);
    connect(m_goToButton, &QPushButton::clicked, this, &FindAllWindow::goToSelected);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(m_search, &FindAllSearch::found, this, [this](const FindAllRuns &runs) {
        m_model->append(runs);
        // The total is taken from the model, since one delivery may hold several runs of several
        // lines.
        onFound(m_model->rowCount());
    });
    connect(m_search, &FindAllSearch::progressed, this,
            [this](double share) { m_progress->setValue(int(share * progressSteps)); });
    connect(m_search, &FindAllSearch::finished, this, &FindAllWindow::onFinished);
    connect(m_search, &FindAllSearch::failed, this, &FindAllWindow::onFailed);
    connect(&m_room.reading, &ReadingSession::pageChanged, this, &FindAllWindow::onPageChanged);
}

FindAllWindow::~FindAllWindow() = default;

void FindAllWindow::buildControls()
{
    auto *lookFor = new QLabel(tr("&Look for:"), this);
    // An editable drop-down of the texts last looked for: Up and Down in the box walk them.
    m_findHistory = new QComboBox(this);
    m_findHistory->setObjectName(QStringLiteral("txtFindAll"));
    m_findHistory->setEditable(true);
    // Enter must not add the text to the drop-down by itself: remember() decides what joins the
    // history and in which order.
    m_findHistory->setInsertPolicy(QComboBox::NoInsert);
    m_findHistory->setMaxCount(FindAllChoices::historySize);
    m_findHistory->setAccessibleName(tr("Text to look for"));
    m_findHistory->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_findBox = m_findHistory->lineEdit();
    m_findBox->setObjectName(QStringLiteral("txtFindAllText"));
    m_findBox->setAccessibleName(tr("Text to look for"));
    lookFor->setBuddy(m_findHistory);
    m_wholeWords = new QCheckBox(tr("W&hole words only"), this);
    m_wholeWords->setObjectName(QStringLiteral("chkWholeWords"));
    const FindAllChoices choices = LoadFindAllChoices(m_room.session.settings);
    m_findHistory->addItems(choices.history);
    // Adding items to an empty drop-down makes the first one current; this leaves the box blank
    // instead.
    m_findHistory->setCurrentIndex(-1);
    m_ignoreAccents = new QCheckBox(tr("Ignore &accents"), this);
    m_ignoreAccents->setObjectName(QStringLiteral("chkIgnoreAccents"));
    m_ignoreAccents->setChecked(choices.ignoreAccents);
    m_wordForms = new QCheckBox(tr("&Word forms"), this);
    m_wordForms->setObjectName(QStringLiteral("chkWordForms"));
    m_wordForms->setChecked(choices.wordForms);
    m_bestFirst = new QCheckBox(tr("&Best matches first"), this);
    m_bestFirst->setObjectName(QStringLiteral("chkBestFirst"));
    m_bestFirst->setChecked(choices.bestFirst);
    m_suggestionLine = new QLabel(this);
    m_suggestionLine->setObjectName(QStringLiteral("lblFindAllSuggestions"));
    m_suggestionLine->setTextFormat(Qt::RichText);
    // Lets the links be followed by mouse and keyboard; linkActivated depends on it.
    m_suggestionLine->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_suggestionLine->hide();

    m_countLine = new QLabel(this);
    m_countLine->setObjectName(QStringLiteral("lblFindAllCount"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("prgFindAll"));
    m_progress->setAccessibleName(tr("How far the search has come"));
    m_progress->setRange(0, progressSteps);
    m_progress->setTextVisible(false);
    // Keeps the bar from making the row taller when it appears beside the count.
    m_progress->setMaximumHeight(m_countLine->sizeHint().height());
    m_progress->hide();

    m_foundList = new QTreeView(this);
    m_foundList->setObjectName(QStringLiteral("lstFindAll"));
    m_foundList->setAccessibleName(tr("Sections found"));
    m_foundList->setModel(m_model);
    m_foundList->setItemDelegate(new FindAllDelegate(m_foundList));
    m_foundList->setRootIsDecorated(false);
    m_foundList->setUniformRowHeights(true); // thousands of lines are laid out without measuring each
    m_foundList->setAllColumnsShowFocus(true);
    m_foundList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_foundList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_foundList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_foundList->setAlternatingRowColors(true);
    m_foundList->header()->setStretchLastSection(true);
    m_foundList->header()->setSectionsMovable(false);
    m_foundList->setColumnWidth(FindAllModel::SectionColumn, 90);
    m_foundList->setColumnWidth(FindAllModel::PageColumn, 60);
    // A verse book's numerals are cut in the middle, where "22:20" and "22:21" still differ.
    const BookOutline &outline = m_room.reading.outline();
    NumeralColumn::fit(*m_foundList, FindAllModel::SectionColumn,
                       outline.allRoman() ? QString() : outline.longestNumeral());
    m_countLine->setBuddy(m_foundList);

    m_goToButton = new QPushButton(tr("&Go to"), this);
    m_goToButton->setObjectName(QStringLiteral("cmdGoTo"));
    m_closeButton = new QPushButton(tr("&Close"), this);
    m_closeButton->setObjectName(QStringLiteral("cmdClose"));

    auto *top = new QHBoxLayout;
    top->addWidget(lookFor);
    top->addWidget(m_findHistory, 1);
    top->addWidget(m_wholeWords);
    auto *forgiving = new QHBoxLayout;
    forgiving->addWidget(m_ignoreAccents);
    forgiving->addWidget(m_wordForms);
    forgiving->addWidget(m_bestFirst);
    forgiving->addStretch(1);
    auto *status = new QHBoxLayout;
    status->addWidget(m_countLine, 1);
    status->addWidget(m_progress, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_goToButton);
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(forgiving);
    layout->addLayout(status);
    layout->addWidget(m_suggestionLine);
    layout->addWidget(m_foundList, 1);
    layout->addLayout(buttons);

    setTabOrder(m_findHistory, m_wholeWords);
    setTabOrder(m_wholeWords, m_ignoreAccents);
    setTabOrder(m_ignoreAccents, m_wordForms);
    setTabOrder(m_wordForms, m_bestFirst);
    setTabOrder(m_bestFirst, m_suggestionLine);
    setTabOrder(m_suggestionLine, m_foundList);
    setTabOrder(m_foundList, m_goToButton);
    setTabOrder(m_goToButton, m_closeButton);
}

void FindAllWindow::prefill(const FindRequest &request)
{
    // Setting the text and the check box would each start a search through their signals. The flag
    // holds those back, so that one search runs below with both values in place.
    m_prefilling = true;
    const QString text = FindText::stripBlanks(request.text);
    if (!text.isEmpty())
        m_findBox->setText(text);
    m_wholeWords->setChecked(request.wholeWord);
    m_prefilling = false;
    // Called outright, because neither control may have changed: the same text opened again sends
    // no signal, yet hiding the window ended its search.
    search();
    m_findBox->selectAll();
}

bool FindAllWindow::isSearching() const
{
    return m_search->isRunning();
}

// Words the line for each stage of a search. A count of 0 means "Looking for" while the search
// runs and "No sections" once it is over. Other counts are built up in pieces: 1 hit in a query,
// unfinished, gives "1 section of your query so far…".
QString FindAllWindow::countText(int count, const QString &text, bool inQuery, bool finished)
{
    if (!finished && count == 0)
        return inQuery ? tr("Looking for %1 in the sections of your query\u2026").arg(quoted(text))
                       : tr("Looking for %1\u2026").arg(quoted(text));
    if (count == 0)
        return inQuery ? tr("No sections of your query contain %1.").arg(quoted(text))
                       : tr("No sections contain %1.").arg(quoted(text));
    QString line = count == 1 ? tr("1 section") : tr("%1 sections").arg(count);
    if (inQuery)
        line += tr(" of your query");
    if (!finished)
        line += tr(" so far\u2026");
    return line;
}

void FindAllWindow::search()
{
    if (m_prefilling)
        return;
    // Comes before the list is emptied: results of the old search still waiting in the event queue
    // are then dropped and cannot land in the new list.
    m_search->stop();
    m_model->clear();
    // A stopped search sends no finished signal, so its timer and bar are put away here.
    m_progressDelay.stop();
    m_progress->hide();
    m_progress->setValue(0);
    m_goToButton->setEnabled(false);
    m_suggestionLine->hide();
    m_suggestionLine->clear();
    const ShownSections shown = m_room.book.shownSections();
    // Noted even when the text turns out to be empty, so that onPageChanged() compares with the
    // sections this message was written for.
    m_searchedSource = shown.source;
    m_searchedInQuery = !shown.source.isWholeTable();
    m_searchedText = FindText::stripBlanks(m_findBox->text());
    if (m_searchedText.isEmpty()) {
        m_countLine->setText(m_searchedInQuery ? tr("Type the text to look for in the sections of your query.")
                                              : tr("Type the text to look for."));
        return;
    }
    // The find's own pattern: the text anywhere, with blanks around it for whole words.
    m_searchedFind = FindText(m_searchedText, m_wholeWords->isChecked());
    // A pattern with an error is explained on the count line and no search is started; the list
    // stays empty.
    if (const QString error = m_searchedFind.patternError(); !error.isEmpty()) {
        m_countLine->setText(tr("Lumivane cannot look for %1: %2 To look for a [ itself, write [[].")
                                .arg(quoted(m_searchedText), error));
        return;
    }
    m_countLine->setText(countText(0, m_searchedText, m_searchedInQuery, false));
    m_searchedForgiving = m_ignoreAccents->isChecked() || m_wordForms->isChecked();
    // The values fill FindAllRequest by position. Its three flags are all bools, so changing their
    // order there would still compile and swap the choices here. The pattern goes in as the text
    // to find, and the text without its outer blanks as the typed text.
    m_search->start({shown.bookPath, m_searchedSource, m_searchedFind.pattern(), m_ignoreAccents->isChecked(),
                     m_wordForms->isChecked(), m_bestFirst->isChecked(), m_searchedText});
    // Starting the timer again begins the full wait anew, so the bar stays away while the reader
    // types quickly.
    m_progressDelay.start();
}

void FindAllWindow::onFound(int total)
{
    m_countLine->setText(countText(total, m_searchedText, m_searchedInQuery, false));
    // Only the first batch selects a line; later ones leave the reader's choice alone.
    if (!m_foundList->currentIndex().isValid())
        m_foundList->setCurrentIndex(m_model->index(0, 0));
    m_goToButton->setEnabled(true);
}

void FindAllWindow::onFinished(int count)
{
    m_progressDelay.stop();
    m_progress->hide();
    // The same wording without "so far", now with the search's own final count.
    m_countLine->setText(countText(count, m_searchedText, m_searchedInQuery, true));
    emit searchFinished(count);
}

void FindAllWindow::onFailed(const QString &message)
{
    m_progressDelay.stop();
    m_progress->hide();
    // Lines found before the failure stay in the list and can still be gone to.
    m_countLine->setText(tr("Lumivane could not look through the book: %1").arg(message));
}

void FindAllWindow::onSuggested(const QStringList &words)
{
    QStringList links;
    // Each word is escaped for the link and for the text shown, so a quote or & in it cannot break
    // the markup. Both go into one arg() call, so a % sign in the first is not taken for a place
    // to fill.
    for (const QString &word : words)
        links << QStringLiteral("<a href=\"%1\">%2</a>").arg(word.toHtmlEscaped(), quoted(word).toHtmlEscaped());
    m_suggestionLine->setText(tr("Did you mean: %1?").arg(links.join(QStringLiteral(", "))));
    // Screen readers get the words alone, without the link markup.
    m_suggestionLine->setAccessibleName(tr("Did you mean: %1?").arg(words.join(QStringLiteral(", "))));
    m_suggestionLine->show();
}

void FindAllWindow::choicesChanged()
{
    // Word forms read words, so whole words and patterns do not apply to them.
    m_wholeWords->setEnabled(!m_wordForms->isChecked());
    // An empty text saves the check boxes and leaves the history in its order.
    remember(QString());
    search();
}

// Saves the check boxes and the history, with the given text moved to the top. A history of a, b,
// c becomes b, a, c after b is looked for: b goes in first, and the loop skips it when it meets it
// again. The loop also stops at historySize, so a new text pushes the oldest out of a full
// history.
void FindAllWindow::remember(const QString &text)
{
    FindAllChoices choices;
    choices.ignoreAccents = m_ignoreAccents->isChecked();
    choices.wordForms = m_wordForms->isChecked();
    choices.bestFirst = m_bestFirst->isChecked();
    if (!text.isEmpty())
        choices.history << text;
    for (int i = 0; i < m_findHistory->count() && choices.history.size() < FindAllChoices::historySize; ++i) {
        if (!choices.history.contains(m_findHistory->itemText(i)))
            choices.history << m_findHistory->itemText(i);
    }
    // The drop-down is rebuilt only when its top changes. An empty one gives an empty first text,
    // which differs from any text that gets this far.
    if (!text.isEmpty() && m_findHistory->itemText(0) != text) {
        const QString shown = m_findBox->text();
        // Clearing and refilling change the box's text. Without the blocker, each change would
        // start a search and empty the list the reader is choosing from.
        const QSignalBlocker quiet(m_findBox);
        m_findHistory->clear();
        m_findHistory->addItems(choices.history);
        m_findHistory->setCurrentIndex(-1);
        // Clearing the drop-down blanked the box, so the text it showed is put back while signals
        // are still blocked.
        m_findBox->setText(shown);
    }
    if (const StoreResult saved = SaveFindAllChoices(m_room.session.settings, choices); !saved)
        m_countLine->setText(tr("Lumivane could not keep this choice for the next start: %1").arg(saved.message()));
}

void FindAllWindow::showProgressIfStillSearching()
{
    // A search that ends within the delay never shows the bar.
    if (m_search->isRunning())
        m_progress->show();
}

// The list belongs to the sections shown: a query, UnQuery or a query shown as the whole book again
// makes it stale, so it is found again.
void FindAllWindow::onPageChanged()
{
    // Turning pages within the same sections keeps the list. A hidden window does nothing, since
    // prefill() searches afresh at the next opening.
    if (isVisible() && m_room.book.shownSections().source != m_searchedSource)
        search();
}

void FindAllWindow::goToSelected()
{
    QModelIndex current = m_foundList->currentIndex();
    if (!current.isValid())
        current = m_model->index(0, 0);
    goTo(current);
}

void FindAllWindow::goTo(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    // A copy, not a reference: if the move below changes the sections shown, onPageChanged()
    // empties the model while the hit is still in use.
    const FindAllHit hit = m_model->hit(index.row());
    // A text joins the history when one of its lines is gone to, not at every letter typed.
    remember(m_searchedText);
    ReadingSession &reading = m_room.reading;
    // The section begins the page, and the session marks the match in it as the find's hit; a search that
    // forgave accents or word forms hands it the match it found.
    const TextSpan found = m_searchedForgiving ? TextSpan{hit.match.start, hit.match.length} : TextSpan{};
    // A section without a numeral is named by its id in the message.
    const QString section = hit.numeral.isEmpty() ? QString::number(hit.id) : hit.numeral;
    reading.goToMatch(hit.id, m_searchedFind,
                      MoveNotice::saying(tr("Lumivane could not show section %1:\r\n\r\n").arg(section),
                                         MoveNotice::Tone::Information)
                          .missingFailing(),
                      found);
}

void FindAllWindow::hideEvent(QHideEvent *event)
{
    // Closing ends the search; the next opening looks again.
    m_search->stop();
    // No finished signal follows stop(), so the timer and bar must be ended here; a timer left
    // running would fire for a hidden window.
    m_progressDelay.stop();
    m_progress->hide();
    QDialog::hideEvent(event);
}
