/*
 * Lists the book's notes and highlights in one tree that can be filtered and sorted, goes to the
 * place of a chosen row, exports the list and restores emptied notes. Reading and showing are kept
 * apart: reload, noteSaved and readEmptied bring data from the book into m_list, m_dates and
 * m_emptied, and fill builds the rows anew from these, so a new filter or colour needs no reading.
 * Each row carries its IDs and sort keys as item data, which sorting, jumping and restoring go by.
 * Saving, restoring and moving are left to the reading session.
 */
#include "notes/noteswindow.h"

#include "common/centerform.h"
#include "common/numeralcolumn.h"
#include "common/readershell.h"
#include "common/session.h"
#include "common/twips.h"
#include "common/ui.h"
#include "notes/notesexport.h"
#include "notes/notesfile.h"
#include "notes/notesmarkdown.h"
#include "reading/bookreader.h"
#include "reading/readingsession.h"
#include "settings/highlightcolournames.h"
#include "store/booklocator.h"
#include "store/plainfold.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using Column = NotesWindow::Column;
constexpr Column SectionColumn = NotesWindow::SectionColumn;
constexpr Column PageColumn = NotesWindow::PageColumn;
constexpr Column NoteColumn = NotesWindow::NoteColumn;
constexpr Column FirstWrittenColumn = NotesWindow::FirstWrittenColumn;
constexpr Column LastChangedColumn = NotesWindow::LastChangedColumn;
constexpr Column ColourColumn = NotesWindow::ColourColumn;
constexpr Column PassageColumn = NotesWindow::PassageColumn;

// The section's ID, on the Section column of every row; a highlight's row holds that of the
// section it is listed under.
constexpr int idRole = Qt::UserRole;
// What a column sorts by, where its text does not tell: book order, a page number, a time, a folded text.
constexpr int sortRole = Qt::UserRole + 1;
// A row of a section whose note is empty now, showing the last text it held.
constexpr int emptiedRole = Qt::UserRole + 2;
constexpr int highlightRole = Qt::UserRole + 3; // the highlight's ID; -1 on a section's note
constexpr int orderRole = Qt::UserRole + 4;     // the row's place as listed, for rows of one section

// A row that sorts by its columns' keys, rows of one key in book order; a row without keys by its text.
class NoteItem : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    // The tree calls this to sort. It compares the keys of the sorted column first, then the
    // section IDs, then the places as listed, so that rows with equal keys still have a fixed
    // order.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        // A row that is in no tree yet has no sorted column to ask for and is compared by section.
        const int column = treeWidget() ? treeWidget()->sortColumn() : int(SectionColumn);
        const QVariant mine = data(column, sortRole);
        const QVariant theirs = other.data(column, sortRole);
        // Notes have no key for Colour and Passage, so there a note and a highlight are compared
        // by the text of their cells.
        if (!mine.isValid() || !theirs.isValid())
            return QTreeWidgetItem::operator<(other);
        int order = 0;
        // Text keys were folded when the row was made, so a plain comparison will do. The other
        // keys are whole numbers, which puts page 9 before page 10.
        if (mine.typeId() == QMetaType::QString)
            order = mine.toString().compare(theirs.toString());
        else
            order = mine.toLongLong() < theirs.toLongLong() ? -1 : (mine.toLongLong() > theirs.toLongLong() ? 1 : 0);
        if (order != 0)
            return order < 0;
        const qint64 section = data(SectionColumn, idRole).toLongLong();
        const qint64 otherSection = other.data(SectionColumn, idRole).toLongLong();
        if (section != otherSection)
            return section < otherSection;
        // Rows of one section in the order they were listed: its note, then its highlights in book order.
        return data(SectionColumn, orderRole).toLongLong() < other.data(SectionColumn, orderRole).toLongLong();
    }
};

// A time as its column sorts it: a note older than the history is older than any time it knows.
qint64 timeKey(const QDateTime &time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() : -1;
}

QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    // Enter belongs to the list and the filter: it goes to a section, it never presses a button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

NotesWindow::NotesWindow(const RoomContext &room, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint),
      m_room(room)
{
    setObjectName(QStringLiteral("frmAllNotes"));
    setWindowTitle(QStringLiteral("All Notes"));
    setModal(false);
    // Sized first: the Section column takes up to a third of this width.
    const double dpi = logicalDpiY() > 0 ? logicalDpiY() : 96.0;
    // A twip is a 1440th of an inch, so at 96 dpi this makes 560 by 400 pixels.
    resize(Twips::toPixels(8400, dpi), Twips::toPixels(6000, dpi));
    // Comes before the connections, which need the widgets. It also means that filling the combo
    // boxes sets off no sorting or listing yet.
    buildControls();
    CenterForm(*this);

    connect(m_filterBox, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_list.setFilter(text);
        fill();
    });
    connect(m_filterBox, &QLineEdit::returnPressed, this, &NotesWindow::jumpToCurrent);
    connect(m_notesView, &QTreeWidget::itemDoubleClicked, this, &NotesWindow::jumpToItem);
    connect(m_colourChoice, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Entry 0 stands for all notes and highlights, so the colours are one further down: entry
        // 1 is colour 0.
        m_list.setColour(index > 0 ? std::optional<int>(index - 1) : std::nullopt);
        fill();
    });
    connect(m_exportButton, &QPushButton::clicked, this, &NotesWindow::exportNotes);
    connect(m_restoreButton, &QPushButton::clicked, this, &NotesWindow::restoreEmptied);
    connect(m_notesView, &QTreeWidget::currentItemChanged, this, &NotesWindow::showChosenRow);
    // Sorting can start from the header or from the boxes below the list. Either way the header's
    // indicator changes and followSortIndicator brings the boxes into line, with their signals
    // blocked so that it does not go round again.
    connect(m_notesView->header(), &QHeaderView::sortIndicatorChanged, this, &NotesWindow::followSortIndicator);
    connect(m_sortBox, &QComboBox::currentIndexChanged, this, [this](int column) {
        sortBy(column, m_descendingBox->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    connect(m_descendingBox, &QCheckBox::toggled, this, [this](bool descending) {
        sortBy(m_sortBox->currentIndex(), descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    });
    // The emptied notes are read before the rows are built; when the box is cleared, readEmptied
    // only drops them.
    connect(m_emptiedBox, &QCheckBox::toggled, this, [this](bool shown) {
        m_restoreButton->setVisible(shown);
        readEmptied();
        fill();
    });
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::close);
    connect(&m_room.reading, &ReadingSession::pageChanged, this, &NotesWindow::showQueryState);
    showQueryState();
}

NotesWindow::~NotesWindow() = default;

// Makes the widgets, lays them out and sets the Tab order. The list must be made before the Sort
// by box, which takes its entries from the list's headings, and before followColourNames, which
// looks at the list's rows.
void NotesWindow::buildControls()
{
    m_filterLabel = new QLabel(QStringLiteral("&Filter:"), this);
    m_filterLabel->setObjectName(QStringLiteral("lblFilter"));
    m_filterBox = new QLineEdit(this);
    m_filterBox->setObjectName(QStringLiteral("txtFilter"));
    m_filterBox->setAccessibleName(QStringLiteral("Filter"));
    m_filterBox->setAccessibleDescription(QStringLiteral("Only the notes that hold this text are listed"));
    m_filterBox->setClearButtonEnabled(true);
    m_filterLabel->setBuddy(m_filterBox);
    m_filterBox->installEventFilter(this);

    m_countLabel = new QLabel(this);
    m_countLabel->setObjectName(QStringLiteral("lblCount"));
    m_queryLabel = new QLabel(QStringLiteral("A query is shown in the main window; all your notes are listed here all the "
                                           "same."),
                            this);
    m_queryLabel->setObjectName(QStringLiteral("lblQuery"));
    m_queryLabel->setWordWrap(true);

    m_notesView = new QTreeWidget(this);
    m_notesView->setObjectName(QStringLiteral("lstNotes"));
    m_notesView->setAccessibleName(QStringLiteral("Your notes"));
    m_notesView->setColumnCount(ColumnCount);
    m_notesView->setHeaderLabels({QStringLiteral("Section"), QStringLiteral("Page"), QStringLiteral("Note"),
                                  QStringLiteral("First written"), QStringLiteral("Last changed"), QStringLiteral("Colour"),
                                  QStringLiteral("Passage")});
    m_notesView->setRootIsDecorated(false);
    m_notesView->setUniformRowHeights(true);
    m_notesView->setAllColumnsShowFocus(true);
    m_notesView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_notesView->header()->setStretchLastSection(true);
    m_notesView->header()->setSectionsMovable(false);
    // The note's column stays last, where it takes the width that is left; the dates stand before it.
    m_notesView->header()->moveSection(NoteColumn, LastChangedColumn);
    // A highlight's colour and quoted words stand after its section and page.
    m_notesView->header()->moveSection(m_notesView->header()->visualIndex(ColourColumn), 2);
    m_notesView->header()->moveSection(m_notesView->header()->visualIndex(PassageColumn), 3);
    // The columns now show as Section, Page, Colour, Passage, First written, Last changed, Note.
    // moveSection works with places on the screen, hence visualIndex; the column numbers that
    // rows, sort keys and the Sort by box use are not changed by it.
    m_notesView->header()->moveSection(m_notesView->header()->visualIndex(NoteColumn), ColumnCount - 1);
    // Room for a whole date and time, and below never less than the heading needs.
    const int timeWidth = m_notesView->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + 16;
    for (const Column column : {FirstWrittenColumn, LastChangedColumn})
        m_notesView->header()->resizeSection(column, qMax(timeWidth, m_notesView->header()->sectionSizeHint(column)));
    // Set before sorting is turned on, because turning it on sorts at once by whatever the
    // indicator shows.
    m_notesView->header()->setSortIndicator(SectionColumn, Qt::AscendingOrder);
    m_notesView->setSortingEnabled(true);
    m_notesView->installEventFilter(this);
    const BookOutline &outline = m_room.reading.outline();
    NumeralColumn::fit(*m_notesView, SectionColumn, outline.allRoman() ? QString() : outline.longestNumeral());
    m_countLabel->setBuddy(m_notesView);

    m_colourLabel = new QLabel(QStringLiteral("C&olour:"), this);
    m_colourLabel->setObjectName(QStringLiteral("lblColour"));
    m_colourChoice = new QComboBox(this);
    m_colourChoice->setObjectName(QStringLiteral("cboColour"));
    m_colourChoice->setAccessibleName(QStringLiteral("Colour"));
    m_colourChoice->setAccessibleDescription(QStringLiteral("Only the highlights of this colour are listed"));
    m_colourLabel->setBuddy(m_colourChoice);
    // The list has no rows yet, so this fills the combo box without calling fill.
    followColourNames();

    m_sortLabel = new QLabel(QStringLiteral("Sort &by:"), this);
    m_sortLabel->setObjectName(QStringLiteral("lblSortBy"));
    m_sortBox = new QComboBox(this);
    m_sortBox->setObjectName(QStringLiteral("cboSortBy"));
    m_sortBox->setAccessibleName(QStringLiteral("Sort by"));
    // Taken in order of column number, not of place on the screen, so that an entry's index is the
    // column sortBy expects.
    for (int column = 0; column < ColumnCount; ++column)
        m_sortBox->addItem(m_notesView->headerItem()->text(column));
    m_sortLabel->setBuddy(m_sortBox);
    m_descendingBox = new QCheckBox(QStringLiteral("&Descending"), this);
    m_descendingBox->setObjectName(QStringLiteral("chkDescending"));
    m_emptiedBox = new QCheckBox(QStringLiteral("Show &emptied notes"), this);
    m_emptiedBox->setObjectName(QStringLiteral("chkEmptied"));
    m_emptiedBox->setAccessibleDescription(QStringLiteral("Also list the sections whose note is empty now, with the "
                                                          "last text each held"));
    m_restoreButton = button(QStringLiteral("&Restore"), "cmdRestore", this);
    m_restoreButton->setAccessibleDescription(QStringLiteral("Makes the chosen emptied note's last text its note "
                                                             "again"));
    // Shown only while emptied notes are listed, and enabled only when one of them is chosen.
    m_restoreButton->setVisible(false);
    m_restoreButton->setEnabled(false);
    m_exportButton = button(QStringLiteral("&Export..."), "cmdExport", this);
    m_closeButton = button(QStringLiteral("&Close"), "cmdClose", this);

    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(m_filterLabel);
    filterRow->addWidget(m_filterBox, 1);
    filterRow->addWidget(m_colourLabel);
    filterRow->addWidget(m_colourChoice);
    auto *viewRow = new QHBoxLayout;
    viewRow->addWidget(m_sortLabel);
    viewRow->addWidget(m_sortBox);
    viewRow->addWidget(m_descendingBox);
    viewRow->addSpacing(12);
    viewRow->addWidget(m_emptiedBox);
    viewRow->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_restoreButton);
    buttons->addStretch(1);
    buttons->addWidget(m_exportButton);
    buttons->addWidget(m_closeButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(m_countLabel);
    layout->addWidget(m_queryLabel);
    layout->addWidget(m_notesView, 1);
    layout->addLayout(viewRow);
    layout->addLayout(buttons);

    // Each call puts the second widget right after the first, so the calls form one chain from top
    // to bottom. Left alone, Tab would follow the order in which the widgets were made, with the
    // list before the colour choice.
    setTabOrder(m_filterBox, m_colourChoice);
    setTabOrder(m_colourChoice, m_notesView);
    setTabOrder(m_notesView, m_sortBox);
    setTabOrder(m_sortBox, m_descendingBox);
    setTabOrder(m_descendingBox, m_emptiedBox);
    setTabOrder(m_emptiedBox, m_restoreButton);
    setTabOrder(m_restoreButton, m_exportButton);
    setTabOrder(m_exportButton, m_closeButton);
    m_filterBox->setFocus();
}

// Reads everything afresh, then builds the rows. A read that fails is told, and the window goes on
// with whatever it has, so that one fault does not keep the rest from being listed.
void NotesWindow::reload()
{
    std::vector<NoteRecord> notes;
    if (const StoreResult read = m_room.book.readNotes(notes); !read)
        tellReadFailure(read.message());
    m_list.setNotes(std::move(notes));
    std::vector<HighlightRecord> records;
    std::map<qint64, NoteRecord> sections;
    if (const StoreResult read = m_room.book.readHighlights(records, sections); !read)
        tellReadFailure(read.message());
    std::vector<ListedHighlight> highlights;
    highlights.reserve(records.size());
    for (HighlightRecord &record : records) {
        const auto section = sections.find(record.firstSection());
        const NoteRecord place = section != sections.end() ? section->second : NoteRecord{record.firstSection(), {}, 0, {}};
        highlights.push_back({std::move(record), place});
    }
    m_list.setHighlights(std::move(highlights));
    readDates();
    readEmptied();
    followColourNames();
    fill();
}

// Fills the colour choice with the names as they are set now. The choice is kept by place, not by
// name, so a renamed colour stays chosen.
void NotesWindow::followColourNames()
{
    const HighlightColourNames::Names names = HighlightColourNames::load(m_room.session.settings);
    // An empty combo box gives -1, which becomes entry 0, all notes and highlights.
    const int chosen = std::max(m_colourChoice->currentIndex(), 0);
    // Clearing and refilling change the current entry. Without this each change would reach m_list
    // as a new colour filter and rebuild the rows.
    const QSignalBlocker quiet(m_colourChoice);
    m_colourChoice->clear();
    m_colourChoice->addItem(QStringLiteral("All notes and highlights"));
    for (const QString &name : names)
        m_colourChoice->addItem(name);
    m_colourChoice->setCurrentIndex(chosen);
    if (m_notesView->topLevelItemCount() > 0)
        fill(); // the rows show the names too
}

void NotesWindow::readDates()
{
    if (const StoreResult read = m_room.book.readNoteDates(m_dates); !read)
        tellReadFailure(read.message());
}

// Looks up the sections whose note is empty now, if the reader has asked for them. Clearing comes
// first, so that turning the box off leaves no old rows; after a failed read the rows gathered so
// far stay.
void NotesWindow::readEmptied()
{
    m_emptied.clear();
    if (!m_emptiedBox->isChecked())
        return;
    std::vector<EmptiedNote> emptied;
    if (const StoreResult read = m_room.book.readEmptiedNotes(emptied); !read) {
        tellReadFailure(read.message());
        return;
    }
    for (const EmptiedNote &note : emptied) {
        std::optional<NoteRecord> record;
        if (const StoreResult read = m_room.book.readNote(note.sectionId, record); !read) {
            tellReadFailure(read.message());
            return;
        }
        // The history can name a section for which the book gives no record, and there is then
        // nothing to restore to.
        if (!record)
            continue;
        // The row keeps the note as it stands now in `current`, which the restore needs, while its
        // record takes the last text. The filter, the first line and the sort key then work on the
        // text the reader sees.
        EmptiedRow row{*record, record->note};
        row.record.note = note.lastText.text;
        m_emptied.push_back(std::move(row));
    }
}

// Reads only the saved section again and leaves the highlights alone. If that read fails, the list
// stays as it was.
void NotesWindow::noteSaved(qint64 sectionId)
{
    std::optional<NoteRecord> record;
    if (const StoreResult read = m_room.book.readNote(sectionId, record); !read) {
        tellReadFailure(read.message());
        return;
    }
    m_list.update(sectionId, record);
    // A save can change the dates and can also empty a note or fill an emptied one, so both are
    // read again before the rows are built.
    readDates();
    readEmptied();
    fill();
}

// A list that cannot be read is said once, not at every save while the reader types.
void NotesWindow::tellReadFailure(const QString &message)
{
    // One flag serves notes, highlights, dates and emptied notes alike: after the first failure
    // the later ones are silent, whatever they concern.
    if (m_readFailureTold)
        return;
    m_readFailureTold = true;
    m_room.ui.warn(message);
}

// Builds all rows anew from what has been read, then puts back the chosen row and the scroll
// position. The colour choice has to be filled by then, since the highlights take their colour
// names from it.
void NotesWindow::fill()
{
    const QTreeWidgetItem *current = m_notesView->currentItem();
    // Both IDs are taken now because clear() deletes the rows, and `current` with them. A
    // section's note and its highlights share the section's ID, so the highlight's ID is needed to
    // tell which row was chosen.
    const qint64 kept = current ? current->data(SectionColumn, idRole).toLongLong() : -1;
    const qint64 keptHighlight = current ? current->data(SectionColumn, highlightRole).toLongLong() : -1;
    // A note saved while the reader looks further down the list leaves the list where it was.
    const int scrolled = m_notesView->verticalScrollBar()->value();
    m_notesView->clear();
    // The rows are gathered here and go into the tree together; until then the length of this list
    // gives each new row its place as listed.
    QList<QTreeWidgetItem *> items;
    QTreeWidgetItem *again = nullptr;
    const auto add = [&](const NoteRecord &record, bool emptied) {
        const QString line = NotesList::firstLine(record.note.toString());
        const auto dated = m_dates.find(record.id);
        const NoteDates dates = dated != m_dates.end() ? dated->second : NoteDates{};
        // Only five texts: Colour and Passage stay blank for a note, and get no sort key either.
        auto *item = new NoteItem(QStringList{NotesMarkdown::numeralOf(record.roman), QString::number(record.page),
                                              emptied ? QStringLiteral("(emptied) ") + line : line,
                                              NotesExport::shownTime(dates.firstWritten),
                                              NotesExport::shownTime(dates.lastChanged)});
        item->setData(SectionColumn, idRole, QVariant::fromValue(record.id));
        item->setData(SectionColumn, sortRole, QVariant::fromValue(record.id));
        item->setData(PageColumn, sortRole, QVariant::fromValue(record.page));
        // The key leaves out the "(emptied)" mark, so emptied notes stand among the others by
        // their own text.
        item->setData(NoteColumn, sortRole, PlainFold::folded(line));
        item->setData(FirstWrittenColumn, sortRole, QVariant::fromValue(timeKey(dates.firstWritten)));
        item->setData(LastChangedColumn, sortRole, QVariant::fromValue(timeKey(dates.lastChanged)));
        item->setToolTip(SectionColumn, item->text(SectionColumn));
        item->setTextAlignment(PageColumn, Qt::AlignRight | Qt::AlignVCenter);
        if (emptied) {
            item->setData(SectionColumn, emptiedRole, true);
            QFont font = m_notesView->font();
            font.setItalic(true);
            for (int column = 0; column < ColumnCount; ++column)
                item->setFont(column, font);
            item->setToolTip(NoteColumn, QStringLiteral("This note is empty now; this is the last text it held. "
                                                        "Restore makes it the note again."));
        }
        item->setData(SectionColumn, highlightRole, QVariant::fromValue(qint64(-1)));
        item->setData(SectionColumn, orderRole, QVariant::fromValue(qint64(items.size())));
        // Without the second condition a section's note would be chosen where one of its
        // highlights had been.
        if (record.id == kept && keptHighlight < 0)
            again = item;
        items.append(item);
    };
    // A highlight's row: its section's place, its passage note, when it was made and last changed. Rows
    // of one section keep the order they are added in, the note first, then its highlights in book order.
    const auto addHighlight = [&](const ListedHighlight &listed) {
        const HighlightRecord &record = listed.record;
        const QString line = NotesList::firstLine(record.note.toString());
        // Line breaks become blanks first, so that the cell shows the quote on one line and not
        // just its first line.
        const QString quote = NotesList::firstLine(record.quote().replace(u'\n', u' '));
        // The colour's name comes from the combo box, one entry further down than its number
        // because of the entry for all.
        auto *item = new NoteItem(QStringList{NotesMarkdown::numeralOf(listed.section.roman), QString::number(listed.section.page),
                                              line, NotesExport::shownTime(record.made),
                                              NotesExport::shownTime(record.changed),
                                              m_colourChoice->itemText(record.colour + 1),
                                              record.found() ? quote : QStringLiteral("(not found in the text) ") + quote});
        item->setData(SectionColumn, idRole, QVariant::fromValue(listed.section.id));
        item->setData(SectionColumn, highlightRole, QVariant::fromValue(record.id));
        item->setData(SectionColumn, orderRole, QVariant::fromValue(qint64(items.size())));
        item->setData(SectionColumn, sortRole, QVariant::fromValue(listed.section.id));
        item->setData(PageColumn, sortRole, QVariant::fromValue(listed.section.page));
        item->setData(NoteColumn, sortRole, PlainFold::folded(line));
        item->setData(FirstWrittenColumn, sortRole, QVariant::fromValue(timeKey(record.made)));
        item->setData(LastChangedColumn, sortRole, QVariant::fromValue(timeKey(record.changed)));
        // Colours sort by number, not name, so renaming one does not move its rows.
        item->setData(ColourColumn, sortRole, QVariant::fromValue(qint64(record.colour)));
        // As with emptied notes, the "(not found in the text)" mark is left out of the key.
        item->setData(PassageColumn, sortRole, PlainFold::folded(quote));
        item->setToolTip(PassageColumn, record.quote());
        item->setTextAlignment(PageColumn, Qt::AlignRight | Qt::AlignVCenter);
        if (listed.section.id == kept && record.id == keptHighlight)
            again = item;
        items.append(item);
    };
    for (const NoteRecord &record : m_list.shown())
        add(record, false);
    qsizetype emptiedShown = 0;
    for (const EmptiedRow &row : m_emptied) {
        // Emptied notes are not part of m_list, so the filter is applied to them here, against the
        // last text they held.
        if (m_list.matches(row.record)) {
            add(row.record, true);
            ++emptiedShown;
        }
    }
    // Highlights go in after the notes, which gives them the higher places that keep them below
    // their section's note when all else is equal.
    for (const ListedHighlight &listed : m_list.shownHighlights())
        addHighlight(listed);
    m_notesView->addTopLevelItems(items);
    // When the row chosen before is no longer listed, none is chosen in its place.
    if (again)
        m_notesView->setCurrentItem(again);
    // Comes after the row is chosen, because choosing a row can scroll the list to it.
    m_notesView->verticalScrollBar()->setValue(scrolled);
    m_countLabel->setText(m_emptiedBox->isChecked()
                              ? QStringLiteral("%1, %2 emptied").arg(m_list.countLine()).arg(emptiedShown)
                              : m_list.countLine());
    // If no row was chosen again, Restore must not stay enabled for the one that has gone.
    showChosenRow();
}

void NotesWindow::showChosenRow()
{
    const QTreeWidgetItem *item = m_notesView->currentItem();
    m_restoreButton->setEnabled(item && item->data(SectionColumn, emptiedRole).toBool());
}

// The choice from the boxes arrives here; a combo box without a current entry gives -1, which is
// no column.
void NotesWindow::sortBy(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= ColumnCount)
        return;
    m_notesView->sortByColumn(column, order);
}

// A click on a header sorts the list; Sort by and Descending say so, and go on from there.
void NotesWindow::followSortIndicator(int column, Qt::SortOrder order)
{
    // Unblocked, the new column would call sortBy while Descending still showed its former state,
    // and the list would be sorted by a mixture of the old choice and the new.
    const QSignalBlocker sortBlocked(m_sortBox);
    const QSignalBlocker descendingBlocked(m_descendingBox);
    m_sortBox->setCurrentIndex(column);
    m_descendingBox->setChecked(order == Qt::DescendingOrder);
}

// Makes the last text of the chosen emptied note its note again. The current note goes along with
// it, so that the session can tell whether the note has changed since the row was listed.
void NotesWindow::restoreEmptied()
{
    const QTreeWidgetItem *item = m_notesView->currentItem();
    if (!item || !item->data(SectionColumn, emptiedRole).toBool())
        return;
    const qint64 id = item->data(SectionColumn, idRole).toLongLong();
    const auto emptied = std::find_if(m_emptied.begin(), m_emptied.end(),
                                      [id](const EmptiedRow &row) { return row.record.id == id; });
    if (emptied == m_emptied.end())
        return;
    // A copy, because saving can bring noteSaved here, which clears m_emptied and rebuilds the
    // rows; after that neither `emptied` nor `item` may be used.
    const EmptiedRow row = *emptied;
    ReadingSession &reading = m_room.reading;
    // The note being typed is written first; when it cannot be, the main window has said so. A note
    // changed since the row was listed is joined with the restored text, as any note written meanwhile is.
    if (!reading.saveNote())
        return;
    if (const StoreResult restored = reading.restoreNote(id, row.current, row.record.note); !restored)
        m_room.ui.warn(restored.message());
}

void NotesWindow::showQueryState()
{
    m_queryLabel->setVisible(m_room.reading.isQueryActive());
}

// One entry for each row, in the order shown and so in step with shownIds; a section's note gives
// -1.
QList<qint64> NotesWindow::shownHighlightIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_notesView->topLevelItemCount(); ++i)
        ids << m_notesView->topLevelItem(i)->data(SectionColumn, highlightRole).toLongLong();
    return ids;
}

// A section's ID occurs once for its note and again for each of its highlights listed.
QList<qint64> NotesWindow::shownIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < m_notesView->topLevelItemCount(); ++i)
        ids << m_notesView->topLevelItem(i)->data(SectionColumn, idRole).toLongLong();
    return ids;
}

// From the filter, Enter takes the row chosen in the list, or the first row when none is.
void NotesWindow::jumpToCurrent()
{
    QTreeWidgetItem *item = m_notesView->currentItem();
    if (!item)
        item = m_notesView->topLevelItem(0);
    // In an empty list there is no first row either; jumpToItem takes the null and does nothing.
    jumpToItem(item);
}

void NotesWindow::jumpToItem(const QTreeWidgetItem *item)
{
    if (!item)
        return;
    // Highlight rows carry an ID of 0 or more, section notes -1.
    if (const qint64 highlight = item->data(SectionColumn, highlightRole).toLongLong(); highlight >= 0)
        jumpToHighlight(highlight);
    else
        jumpTo(item->data(SectionColumn, idRole).toLongLong());
}

// Goes to the page of the passage's first section and selects the passage there. The move has to
// come first, since the positions are those of the page as it is then shown.
void NotesWindow::jumpToHighlight(qint64 highlightId)
{
    const auto listed = std::find_if(m_list.highlights().begin(), m_list.highlights().end(),
                                     [highlightId](const ListedHighlight &h) { return h.record.id == highlightId; });
    if (listed == m_list.highlights().end() || !jumpTo(listed->record.firstSection()))
        return;
    // The passage as the page marks it; a quote no longer in the text marks nothing, and the page is shown.
    int start = -1;
    int end = -1;
    // A highlight can lie on the page in several runs. The selection goes from the first start to
    // the last end: runs from 10 to 20 and from 35 to 50 select 40 characters from 10 on, those
    // between them included.
    for (const PageHighlight &run : m_room.reading.page().highlights) {
        if (run.kind != PageHighlight::Kind::Reader || run.id != highlightId)
            continue;
        start = start < 0 ? run.start : std::min(start, run.start);
        end = std::max(end, run.end());
    }
    if (start >= 0)
        m_room.shell.selectInPage({start, end - start});
}

// Returns whether the reader was moved, which jumpToHighlight needs before it selects anything. A
// section that the query hides is explained in a message, and the page stays as it is.
bool NotesWindow::jumpTo(qint64 sectionId)
{
    ReadingSession &reading = m_room.reading;
    if (reading.isQueryActive() && !m_room.book.isShown(sectionId)) {
        // Looks through all the notes read, not only those the filter leaves. A section that has
        // highlights but no note need not be among them, hence the general wording.
        const auto note = std::find_if(m_list.all().begin(), m_list.all().end(),
                                       [sectionId](const NoteRecord &record) { return record.id == sectionId; });
        const QString section = note != m_list.all().end() ? NotesMarkdown::headingOf(*note)
                                                           : QStringLiteral("This section");
        m_room.ui.inform(QStringLiteral("%1 is not among the sections the query shows. Choose UnQuery to see the "
                                        "whole book again, then go to it from here.")
                             .arg(section));
        return false;
    }
    // The page is drawn again at the section, as a bookmark draws it.
    return reading.goTo(sectionId, ReadingSession::Moved::ByReader, MoveNotice::missingSaid()).moved();
}

// Writes the notes and highlights that the filter and colour leave in the list. Emptied notes are
// not written, even while they are shown, as they come from m_emptied and not from m_list.
void NotesWindow::exportNotes()
{
    UiServices &ui = m_room.ui;
    // The note being typed goes into the book first, so the file holds it as it stands; if it cannot be
    // saved the main window has said so, and nothing is exported without it.
    if (!m_room.reading.saveNote())
        return;
    // Taken after the save, so that a note just saved is here with its new text.
    const std::vector<NoteRecord> notes = m_list.shown();
    const std::vector<ListedHighlight> highlights = m_list.shownHighlights();
    if (notes.empty() && highlights.empty()) {
        ui.inform(m_list.isFiltered() ? QStringLiteral("No note holds the text of the filter, so there is nothing to "
                                                       "export.")
                                      : QStringLiteral("There are no notes in the book to export yet."));
        return;
    }
    SaveFileRequest request;
    request.title = QStringLiteral("Export your notes");
    request.filter = NotesExport::saveFilter();
    request.folder = QDir::homePath();
    request.fileName = m_exportName.isEmpty() ? QDir::home().filePath(QStringLiteral("notes.md")) : m_exportName;
    QString path = ui.askSaveFileName(request);
    // An empty path means that the reader gave no name.
    if (path.isEmpty())
        return;
    // Markdown is the form a name without an extension gets; the others go by theirs (NotesExport).
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".md");
    // The full name, extension added, is offered the next time, even if the reader now declines to
    // overwrite the file. It is settled before the check below, so that "notes" asks about
    // notes.md, the file that would be written.
    m_exportName = path;
    if (FileExists(path) && !ui.ask(QStringLiteral("File Exists. Overwrite it?")))
        return;
    const QString title = m_room.reading.bookTitle();
    std::map<qint64, NoteDates> dates;
    if (const StoreResult read = m_room.book.readNoteDates(dates); !read)
        tellReadFailure(read.message()); // the notes go out all the same, without their dates
    NotesMarkdown::Highlights marked;
    marked.listed = highlights;
    marked.names = HighlightColourNames::load(m_room.session.settings);
    // The order of the whole book and not just of the sections exported, because a piece's
    // distance from the first section counts the sections between them too.
    marked.bookOrder = m_room.reading.outline().sectionIds();
    // Made only once the reader has answered the questions.
    BusyPointer busy(ui);
    if (const StoreResult written = NotesExport::write(path, title, notes, dates, marked); !written)
        ui.warn(written.message());
}

void NotesWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The window's frame is known only once it is shown; the first showing centres it again with it.
    if (!m_placed) {
        m_placed = true;
        CenterForm(*this);
    }
}

// ActivationChange comes when the window loses activation as well as when it gains it; only
// gaining it reads the names again.
void NotesWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Coming back from the main window, where the colours may have been renamed.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        followColourNames();
}

// Handles keys for the list and the filter box before they do. Returning true ends the key's way
// here; other keys and events go on as usual.
bool NotesWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    // Enter is taken here for the list and goes by the same path as Enter in the filter box.
    if (watched == m_notesView && enter) {
        jumpToCurrent();
        return true;
    }
    // Down from the filter goes on into the list, as it does in a search box.
    if (watched == m_filterBox && key->key() == Qt::Key_Down && m_notesView->topLevelItemCount() > 0) {
        // A row chosen earlier stays chosen; only a list without one starts at the top.
        if (!m_notesView->currentItem())
            m_notesView->setCurrentItem(m_notesView->topLevelItem(0));
        m_notesView->setFocus();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
