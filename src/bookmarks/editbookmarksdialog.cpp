/*
 * Shows the bookmark table as nine editable rows and writes it back only on Ok. The constructor
 * builds the widgets, then SetupScreen() fills or hides each row from its slot; from then on the
 * rows are a working copy that Clear and typing change while the table stays as it is. A bookmark
 * added meanwhile reaches the window through bookmarkAdded(), which gives it a row or queues it in
 * m_waiting until Clear frees one. On Ok the rows are read with row(), packed into the table and
 * announced with tableWritten. Whenever a row's numeral changes, fitSectionColumn() sets the
 * column widths again for all rows.
 */
#include "bookmarks/editbookmarksdialog.h"

#include "common/centerform.h"
#include "common/numeralcolumn.h"
#include "common/twips.h"
#include "common/ui.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <limits>

namespace {

// In twips, like the other measures here. The ninth box starts at 525 + 420 * 8 = 3885 and ends at
// 4215, inside the frame's height of 4425.
constexpr int rowPitch = 420;
constexpr int labelHeight = 255;
constexpr int headingTop = 315;

int labelTop(int k)
{
    // 45 twips below the top of the row's box, because the label is lower in height than the box
    // and its text should stand beside the box's text.
    return 570 + rowPitch * k;
}

int boxTop(int k)
{
    return 525 + rowPitch * k;
}

// The columns' design places in twips: section, page, description.
constexpr int sectionLeft = 105;
// The section column ends at 855 and the page column starts at 945, so a numeral can outgrow its
// width by 60 twips, leaving columnGap, before anything has to move.
constexpr int sectionWidth = 750;
constexpr int pageLeft = 945;
constexpr int pageWidth = 675;
constexpr int descriptionLeft = 1680;
constexpr int descriptionWidth = 4900;
// Between a widened section label and the page column.
constexpr int columnGap = 30;
// The most the description boxes give up to a long numeral; they keep 2900 twips.
constexpr int widestShift = 2000;

std::size_t at(int k)
{
    return static_cast<std::size_t>(k);
}

QLabel *plainLabel(QWidget *parent, const QString &name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // Without this QLabel guesses the format, and a text that looks like markup would be rendered
    // instead of shown as it stands.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// A label is spoken by its text, which changes with the row; it is given no fixed accessible name.
void setLabelText(QLabel *label, const QString &text)
{
    label->setText(text);
}

} // namespace

// The table is held by reference and must outlive the dialog. The dialog reads it at opening and
// in bookmarkAdded(), and replaces it on Ok.
EditBookmarksDialog::EditBookmarksDialog(BookmarkTable &table, UiServices &ui, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                          | Qt::WindowCloseButtonHint),
      m_table(table),
      m_ui(ui),
      m_famBookMark(new QGroupBox(QStringLiteral("Edit/Remove your bookmark"), this)),
      m_ok(new QPushButton(QStringLiteral("&Ok"), this)),
      m_cancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("frmBookMark"));
    setWindowTitle(QStringLiteral("Bookmarks"));
    // Closing destroys the dialog, and with it any edits not taken over by Ok.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    const double dpi = logicalDpiY();
    setFixedSize(Twips::toPixels(7740, dpi), Twips::toPixels(5130, dpi));

    m_famBookMark->setObjectName(QStringLiteral("famBookMark"));
    m_famBookMark->setGeometry(Twips::toPixels(QRect(105, 105, 7575, 4425), dpi));
    QPalette ground = m_famBookMark->palette();
    ground.setColor(QPalette::Window, QColor(192, 192, 192));
    m_famBookMark->setPalette(ground);
    // The palette colour shows only with this on; a child widget otherwise lets its parent's
    // background through.
    m_famBookMark->setAutoFillBackground(true);

    const QString headings[3] = {QStringLiteral("Section"), QStringLiteral("Page"), QStringLiteral("Description:")};
    const int headingLeft[3] = {sectionLeft, pageLeft, descriptionLeft};
    const int headingWidth[3] = {sectionWidth, pageWidth, descriptionWidth};
    for (int i = 0; i < 3; ++i) {
        QLabel *heading = plainLabel(m_famBookMark, QStringLiteral("lblTitleSection_%1").arg(i));
        setLabelText(heading, headings[i]);
        heading->setGeometry(Twips::toPixels(QRect(headingLeft[i], headingTop, headingWidth[i], labelHeight), dpi));
        m_headings[at(i)] = heading;
    }

    // All nine rows must exist before SetupScreen() runs, because filling even one row measures
    // and places the labels of all of them.
    for (int k = 0; k < BookmarkSlots::bookmarkCount; ++k)
        buildRow(k, dpi);

    m_ok->setObjectName(QStringLiteral("cmdBookmark_1"));
    m_ok->setGeometry(Twips::toPixels(QRect(5460, 4620, 1065, 435), dpi));
    m_ok->setDefault(true);
    m_cancel->setObjectName(QStringLiteral("cmdBookmark_0"));
    m_cancel->setGeometry(Twips::toPixels(QRect(6615, 4620, 1065, 435), dpi));
    connect(m_ok, &QPushButton::clicked, this, [this] { cmdBookmarkClicked(1); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cmdBookmarkClicked(0); });

    CenterForm(*this);
    SetupScreen();
    // The editing starts at the first bookmark shown, not at the default button below the rows.
    for (const Row &row : m_rows) {
        // isHidden() and not isVisible(): the dialog itself is not on screen yet, so isVisible()
        // would be false for every row.
        if (!row.description->isHidden()) {
            row.description->setFocus();
            break;
        }
    }
}

void EditBookmarksDialog::buildRow(int k, double dpi)
{
    Row &row = m_rows[at(k)];

    row.sectionLabel = plainLabel(m_famBookMark, QStringLiteral("lblSection_%1").arg(k));
    // The numeral is measured with this label's own font, so bold type counts in the column width.
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    row.sectionLabel->setFont(bold);
    QPalette red = row.sectionLabel->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    row.sectionLabel->setPalette(red);
    row.sectionLabel->setGeometry(Twips::toPixels(QRect(sectionLeft, labelTop(k), sectionWidth, labelHeight), dpi));

    row.page = plainLabel(m_famBookMark, QStringLiteral("Label1_%1").arg(k));
    row.page->setGeometry(Twips::toPixels(QRect(pageLeft, labelTop(k), pageWidth, labelHeight), dpi));

    row.description = new QLineEdit(m_famBookMark);
    row.description->setObjectName(QStringLiteral("txtBookmark_%1").arg(k));
    // Spoken numbers start at 1, while k and the object names start at 0.
    row.description->setAccessibleName(tr("Description of bookmark %1").arg(k + 1));
    // With the default limit a longer description would be cut when the row is filled, and Ok
    // would store the cut text.
    row.description->setMaxLength(std::numeric_limits<int>::max());
    row.description->setGeometry(Twips::toPixels(QRect(descriptionLeft, boxTop(k), descriptionWidth, 330), dpi));

    row.clear = new QPushButton(QStringLiteral("Clear"), m_famBookMark);
    row.clear->setObjectName(QStringLiteral("cmdClear_%1").arg(k));
    row.clear->setAccessibleDescription(tr("Removes bookmark %1").arg(k + 1));
    row.clear->setGeometry(Twips::toPixels(QRect(6720, boxTop(k), 750, 330), dpi));
    connect(row.clear, &QPushButton::clicked, this, [this, k] { cmdClearClicked(k); });

    // Carries the record's ID along with the row. It stays hidden, and row() reads it back for Ok.
    row.id = plainLabel(this, QStringLiteral("txtID_%1").arg(k));
    row.id->setGeometry(Twips::toPixels(QRect(105 + 585 * k, 4620, 555, labelHeight), dpi));
    row.id->hide();
}

void EditBookmarksDialog::fillRow(int k, const BookmarkSlot &slot)
{
    const Row &row = m_rows[at(k)];
    row.description->setText(slot.text);
    showSection(k, slot.section);
    setLabelText(row.page, slot.page);
    row.id->setText(slot.id);
    for (QWidget *w : {static_cast<QWidget *>(row.sectionLabel), static_cast<QWidget *>(row.page),
                       static_cast<QWidget *>(row.description), static_cast<QWidget *>(row.clear)})
        w->show();
    // Comes after the numeral is set, since the widest of all rows decides the columns. It also
    // cuts this row's numeral anew for the final width.
    fitSectionColumn();
}

void EditBookmarksDialog::hideRow(int k)
{
    const Row &row = m_rows[at(k)];
    // The widgets are emptied as well as hidden, because Ok reads hidden rows too and packed()
    // drops a row by its empty description.
    row.description->clear();
    showSection(k, QString());
    setLabelText(row.page, QString());
    row.id->clear();
    for (QWidget *w : {static_cast<QWidget *>(row.sectionLabel), static_cast<QWidget *>(row.page),
                       static_cast<QWidget *>(row.description), static_cast<QWidget *>(row.clear)})
        w->hide();
}

void EditBookmarksDialog::showSection(int k, const QString &numeral)
{
    Row &row = m_rows[at(k)];
    // The whole numeral is kept apart from the label, which may show a cut one. row() and the
    // width measurement use this field, so a cut text never reaches the table.
    row.section = numeral;
    QLabel *label = row.sectionLabel;
    // The cut depends on the label's present width, so the geometry has to be set before this is
    // called.
    const QString shown = NumeralColumn::cut(numeral, label->fontMetrics(), label->width());
    label->setText(shown);
    // Shown whole, the label is spoken as shown; cut, it says and shows on pointing the whole numeral.
    label->setAccessibleName(shown == numeral ? QString() : numeral);
    label->setToolTip(shown == numeral ? QString() : numeral);
}

void EditBookmarksDialog::fitSectionColumn()
{
    const double dpi = logicalDpiY();
    int widest = 0;
    // Measures the whole numerals, not the labels' texts: a numeral already cut would seem to fit
    // and the column would never widen.
    for (const Row &row : m_rows)
        widest = std::max(widest, row.sectionLabel->fontMetrics().horizontalAdvance(row.section));
    // A numeral the design's width holds changes nothing; a longer one takes the gap before the page
    // column, then moves it and the description boxes over as far as they can give.
    const int wanted = std::max(sectionWidth, Twips::fromPixels(widest + 1, dpi));
    // At 96 dpi a numeral 60 pixels wide wants 61 pixels, or 915 twips: 105 + 915 + 30 - 945 moves
    // the other columns by 105. A wanted width of 800 gives -10, which becomes no shift.
    const int shift = std::clamp(sectionLeft + wanted + columnGap - pageLeft, 0, widestShift);
    // Matters once the shift has reached its limit: the label then gets at most 945 + 2000 - 30 -
    // 105 = 2810 twips, and a longer numeral is cut.
    const int width = std::min(wanted, pageLeft + shift - columnGap - sectionLeft);
    // Places are worked out from the design values, not from where the widgets are now, so the
    // columns move back when a long numeral is cleared.
    m_headings[0]->setGeometry(Twips::toPixels(QRect(sectionLeft, headingTop, sectionWidth, labelHeight), dpi));
    m_headings[1]->setGeometry(Twips::toPixels(QRect(pageLeft + shift, headingTop, pageWidth, labelHeight), dpi));
    m_headings[2]->setGeometry(
        Twips::toPixels(QRect(descriptionLeft + shift, headingTop, descriptionWidth - shift, labelHeight), dpi));
    for (int k = 0; k < BookmarkSlots::bookmarkCount; ++k) {
        Row &row = m_rows[at(k)];
        row.sectionLabel->setGeometry(Twips::toPixels(QRect(sectionLeft, labelTop(k), width, labelHeight), dpi));
        row.page->setGeometry(Twips::toPixels(QRect(pageLeft + shift, labelTop(k), pageWidth, labelHeight), dpi));
        row.description->setGeometry(
            Twips::toPixels(QRect(descriptionLeft + shift, boxTop(k), descriptionWidth - shift, 330), dpi));
        // The label has its new width only now, so the numeral is cut again, or shown whole if it
        // has come to fit.
        showSection(k, row.section);
    }
}

QString EditBookmarksDialog::noBookmarksMessage()
{
    return QStringLiteral(" There are no Bookmarks to edit/remove. Please add at least one.");
}

void EditBookmarksDialog::SetupScreen()
{
    bool anyShown = false;
    for (int k = 0; k < BookmarkSlots::bookmarkCount; ++k) {
        const BookmarkSlot slot = BookmarkSlots::slotAt(m_table, k);
        // Shown by the ID, not by the description: a slot emptied here carries ID -1.
        if (BookmarkSlots::idValue(slot.id) > 0) {
            // At opening row k holds slot k. Later additions may land in another row, so a row's
            // number must not be taken for a slot's.
            fillRow(k, slot);
            anyShown = true;
        } else {
            hideRow(k);
        }
    }
    if (!anyShown)
        m_ui.inform(noBookmarksMessage(), QString());
}

void EditBookmarksDialog::cmdClearClicked(int k)
{
    const Row &row = m_rows[at(k)];
    row.description->clear();
    // A hidden description is the mark of a free row for rowForAddition() and isRowShown(). The
    // two labels stay visible but empty.
    row.description->hide();
    row.clear->hide();
    showSection(k, QString());
    setLabelText(row.page, QString());
    row.id->clear();
    if (!m_waiting.empty()) {
        // The bookmark that has waited longest takes the freed row, and fillRow() shows the hidden
        // widgets again.
        fillRow(k, m_waiting.front());
        m_waiting.pop_front();
    }
    // The cleared numeral may have been the widest, so the columns are fitted again even when
    // nothing was waiting.
    fitSectionColumn();
}

void EditBookmarksDialog::cmdBookmarkClicked(int index)
{
    // 1 is Ok and 0 is Cancel here, the other way round from the add dialog. Cancel leaves the
    // table alone, including bookmarks added while the window was open.
    if (index == 1) {
        std::array<BookmarkSlot, BookmarkSlots::bookmarkCount> rows;
        for (int k = 0; k < BookmarkSlots::bookmarkCount; ++k)
            rows[at(k)] = row(k);
        // Rows move up over the gaps, and only rows count: a bookmark still in m_waiting is
        // overwritten with the rest of the table.
        m_table = BookmarkSlots::packed(m_table, rows);
        // Sent once the table is complete, because the receiver rebuilds the menu and saves from
        // the table.
        emit tableWritten();
    }
    close();
}

int EditBookmarksDialog::rowForAddition() const
{
    // A cleared row first; failing that, one whose description is empty, which Ok would drop anyway.
    for (int k = 0; k < BookmarkSlots::bookmarkCount; ++k) {
        if (m_rows[at(k)].description->isHidden())
            return k;
    }
    for (int k = 0; k < BookmarkSlots::bookmarkCount; ++k) {
        // The same test as in packed(), without trimming, so only a row that Ok would drop is
        // reused.
        if (m_rows[at(k)].description->text().isEmpty())
            return k;
    }
    return -1;
}

void EditBookmarksDialog::bookmarkAdded(int slot)
{
    // The bookmark is already in the table; only the window has to catch up. With slots 0 to 2
    // used and row 0 cleared, a new bookmark sits in slot 3 but appears in row 0, and Ok then
    // stores it in slot 0.
    const BookmarkSlot added = BookmarkSlots::slotAt(m_table, slot);
    if (const int k = rowForAddition(); k >= 0) {
        fillRow(k, added);
        return;
    }
    // Waits here until cmdClearClicked() frees a row.
    m_waiting.push_back(added);
    m_ui.inform(QStringLiteral("The bookmark \"") + BookmarkSlots::menuCaption(added)
                + QStringLiteral("\" was added while this window was open, and all nine rows here are taken. "
                                 "Clear a row to make room for it.\r\n\r\nOk keeps only the rows shown here; "
                                 "Cancel keeps your bookmarks as they are now, the new one with them."));
}

BookmarkSlot EditBookmarksDialog::row(int k) const
{
    const Row &r = m_rows[at(k)];
    // The section comes from the field with the whole numeral; the label's text may be shortened.
    return {r.description->text(), r.section, r.page->text(), r.id->text()};
}

bool EditBookmarksDialog::isRowShown(int k) const
{
    // Tells whether the row itself was hidden, so the answer holds even while the dialog is not on
    // screen.
    return !m_rows[at(k)].description->isHidden();
}

void EditBookmarksDialog::keyPressEvent(QKeyEvent *event)
{
    // No button answers to Esc here: the edits would be thrown away by a stray key.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
