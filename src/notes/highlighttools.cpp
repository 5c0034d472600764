/*
 * Marks the page's selection in a colour, changes or removes a highlight, and opens the windows
 * for passage notes, their history and the colour names. The methods that mark or change ask
 * markable() or target() what to work on, write through the ReadingSession and pass a failure to
 * tell(). Signals from the shell and the session lead to updateItems(), which enables the items by
 * the same two questions, so menus and methods agree. While the page's menu is open, m_menuOffset
 * overrides the selection as the place to act on.
 */
#include "notes/highlighttools.h"

#include "common/session.h"
#include "common/ui.h"
#include "notes/colournamesdialog.h"
#include "notes/notehistorywindow.h"
#include "notes/noteslist.h"
#include "notes/notesmarkdown.h"
#include "notes/passagenotedialog.h"
#include "reading/highlightmarks.h"
#include "reading/readingsession.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPixmap>

namespace {

QIcon swatch(int colour)
{
    QPixmap square(16, 16);
    square.fill(QColor::fromRgb(QRgb(HighlightMarks::defaultColours[colour].rgb)));
    return QIcon(square);
}

} // namespace

HighlightTools::HighlightTools(const RoomContext &room, QObject *parent)
    : QObject(parent), m_room(room), m_names(HighlightColourNames::load(room.session.settings)),
      m_lastColour(HighlightColourNames::lastColour(room.session.settings)),
      m_highlight(room.shell.serve(MenuAction::Highlight)), m_colourItem(room.shell.serve(MenuAction::HighlightColour)),
      m_passageNote(room.shell.serve(MenuAction::PassageNote)), m_changeItem(room.shell.serve(MenuAction::ChangeColour)),
      m_remove(room.shell.serve(MenuAction::RemoveHighlight))
{
    connect(m_highlight, &QAction::triggered, this, &HighlightTools::highlightInLastColour);
    connect(m_passageNote, &QAction::triggered, this, &HighlightTools::noteOnPassage);
    connect(m_remove, &QAction::triggered, this, &HighlightTools::removeHighlight);

    // Both submenus get one item per colour, kept by colour index. The items are added without
    // text, because nameItems() captions them, once below and again after a renaming.
    QMenu *colours = m_colourItem->menu();
    QMenu *changes = m_changeItem->menu();
    // Action groups are exclusive by default, so one colour at a time is checked in each: the
    // colour used last in the first group, that of the highlight in hand in the second.
    auto *lastGroup = new QActionGroup(this);
    auto *changeGroup = new QActionGroup(this);
    for (int i = 0; i < HighlightColourNames::count; ++i) {
        QAction *colour = colours->addAction(swatch(i), QString());
        colour->setObjectName(QStringLiteral("mnuColour_%1").arg(i));
        colour->setCheckable(true);
        lastGroup->addAction(colour);
        connect(colour, &QAction::triggered, this, [this, i] { highlight(i); });
        m_colours[std::size_t(i)] = colour;

        QAction *change = changes->addAction(swatch(i), QString());
        change->setObjectName(QStringLiteral("mnuChangeColour_%1").arg(i));
        change->setCheckable(true);
        changeGroup->addAction(change);
        connect(change, &QAction::triggered, this, [this, i] { changeColour(i); });
        m_changes[std::size_t(i)] = change;
    }
    colours->addSeparator();
    m_nameColours = colours->addAction(tr("&Name the Colours..."));
    m_nameColours->setObjectName(QStringLiteral("mnuColourNames"));
    connect(m_nameColours, &QAction::triggered, this, &HighlightTools::nameColours);
    nameItems();

    ReaderShell &shell = m_room.shell;
    connect(&shell, &ReaderShell::pageSelectionChanged, this, &HighlightTools::updateItems);
    // The place is noted before the items are refreshed, so that they are enabled for the
    // highlight under the menu and not for a selection elsewhere on the page.
    connect(&shell, &ReaderShell::pageMenuOpening, this, [this](int offset) {
        m_menuOffset = offset;
        updateItems();
    });
    connect(&shell, &ReaderShell::pageMenuClosed, this, [this] {
        m_menuOffset.reset();
        updateItems();
    });
    connect(&m_room.reading, &ReadingSession::pageChanged, this, &HighlightTools::updateItems);
    connect(&m_room.reading, &ReadingSession::highlightsChanged, this, &HighlightTools::updateItems);
    updateItems();
}

// These windows are children of the shell's dialog parent, not of this object, and their callbacks
// capture this, so they must not outlive it. A window already closed leaves a null pointer, and
// deleting that does nothing.
HighlightTools::~HighlightTools()
{
    delete m_passageWindow.data();
    delete m_namesWindow.data();
}

PassageNoteDialog *HighlightTools::passageWindow() const
{
    return m_passageWindow;
}

ColourNamesDialog *HighlightTools::namesWindow() const
{
    return m_namesWindow;
}

// A third colour named "Law & Order" reads "&3 Law && Order": the doubled sign shows as one and
// makes no second access key. The name is filled in last, so a "%1" within it stays as typed.
void HighlightTools::nameItems()
{
    for (int i = 0; i < HighlightColourNames::count; ++i) {
        // Numbered access keys: the reader's own names may share their first letters.
        const QString caption = QStringLiteral("&%1 %2").arg(i + 1).arg(QString(m_names[std::size_t(i)]).replace(u'&', QLatin1String("&&")));
        m_colours[std::size_t(i)]->setText(caption);
        m_changes[std::size_t(i)]->setText(caption);
    }
    m_colours[std::size_t(m_lastColour)]->setChecked(true);
}

std::optional<TextSelection> HighlightTools::markable() const
{
    if (m_room.shell.noteHasFocus())
        return std::nullopt;
    const TextSelection selection = m_room.shell.pageSelection();
    // The range ends at start plus length: a selection of 15 characters at 120 is asked about as
    // 120 to 135. A caret alone has length 0 and is turned away here.
    if (selection.length <= 0 || !m_room.reading.canHighlight(selection.start, selection.start + selection.length))
        return std::nullopt;
    return selection;
}

// The menu's place is asked first, even with the note pane in use, as that menu belongs to the
// page. The pointer leads into the session's page records, which a write reads again, so callers
// copy what they need before writing.
const HighlightRecord *HighlightTools::target() const
{
    if (m_menuOffset)
        return m_room.reading.highlightAt(*m_menuOffset);
    if (m_room.shell.noteHasFocus())
        return nullptr;
    return m_room.reading.highlightAt(m_room.shell.pageSelection().start);
}

void HighlightTools::updateItems()
{
    const bool selected = markable().has_value();
    const HighlightRecord *record = target();
    m_highlight->setEnabled(selected);
    // The naming item and the submenu that holds it are left alone, so the colours can be renamed
    // with nothing selected.
    for (QAction *colour : m_colours)
        colour->setEnabled(selected);
    m_passageNote->setEnabled(selected || record);
    m_changeItem->setEnabled(record);
    m_remove->setEnabled(record);
    if (record)
        m_changes[std::size_t(record->colour)]->setChecked(true);
}

void HighlightTools::tell(const QString &failure)
{
    m_room.ui.warn(failure);
}

// The menu items are disabled without a markable selection, but this is public, so the selection
// and the colour are checked again; with eight colours, 0 to 7 pass.
void HighlightTools::highlight(int colour)
{
    const std::optional<TextSelection> selection = markable();
    if (!selection || colour < 0 || colour >= HighlightColourNames::count)
        return;
    HighlightRecord made;
    if (StoreResult written = m_room.reading.makeHighlight(selection->start, selection->start + selection->length,
                                                           colour, QVariant(), made);
        !written) {
        tell(written.message());
        return;
    }
    if (colour != m_lastColour) {
        m_lastColour = colour;
        m_colours[std::size_t(colour)]->setChecked(true);
        // A settings file that cannot be written is told when the window saves the rest at its close.
        HighlightColourNames::saveLastColour(m_room.session.settings, colour);
    }
    updateItems();
}

// A highlight already in place wins over the selection: its quote and note fill the window, and
// saving changes that record. Otherwise saving makes the highlight together with its note, so a
// window closed unsaved leaves the page unmarked.
void HighlightTools::noteOnPassage()
{
    ReadingSession &reading = m_room.reading;
    const HighlightRecord *record = target();
    const std::optional<TextSelection> selection = markable();
    if (!record && !selection)
        return;
    PassageNoteDialog::Save save;
    QString quote;
    QVariant note;
    if (record) {
        quote = record->quote();
        note = record->note;
        // The id and colour are copied because the record may be gone by the time the note is
        // saved. The colour goes back unchanged, since the write takes both.
        save = [&reading, id = record->id, colour = record->colour](const QVariant &written) {
            return reading.changeHighlight(id, colour, written);
        };
    } else {
        const int start = selection->start;
        const int end = start + selection->length;
        quote = reading.quoteOf(start, end);
        // The passage is marked when its note is written; a page moved on meanwhile has other offsets.
        save = [this, &reading, start, end, page = reading.page()](const QVariant &written) {
            // Both are compared, because start and end count into this very text: the same section
            // with other text would put the mark on other words.
            if (reading.page().sectionId != page.sectionId || reading.page().text != page.text)
                return StoreResult::failure(tr("The page has changed since the passage was selected. Select it "
                                               "again; your note stays here to copy."));
            HighlightRecord made;
            if (StoreResult marked = reading.makeHighlight(start, end, m_lastColour, written, made); !marked)
                return marked;
            return StoreResult();
        };
    }
    delete m_passageWindow.data();
    m_passageWindow = new PassageNoteDialog(quote, note, std::move(save), [this](const QString &failure) { tell(failure); },
                                            m_room.shell.dialogParent());
    m_passageWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_passageWindow->setModal(true);
    // Only a stored highlight has an id to find versions by, so a fresh selection is offered no
    // history.
    if (record) {
        const QString heading = QStringLiteral("Your note on “%1”").arg(NotesList::firstLine(quote.simplified(), 60));
        m_passageWindow->addHistory([this, id = record->id, colour = record->colour, section = record->firstSection(), heading] {
            showPassageHistory(id, colour, section, heading);
        });
    }
    m_passageWindow->show();
    m_passageWindow->raise();
    m_passageWindow->activateWindow();
}

// The versions of a passage's note: a restored one is written at once and shown in the passage window.
void HighlightTools::showPassageHistory(qint64 id, int colour, qint64 sectionId, const QString &heading)
{
    ReadingSession &reading = m_room.reading;
    // Looks the note up by id at each call, so it gives the new text after a restore. A highlight
    // no longer on the page gives an invalid QVariant, as does one without a note.
    const auto current = [&reading, id] {
        for (const HighlightRecord &record : reading.pageHighlights()) {
            if (record.id == id)
                return record.note;
        }
        return QVariant();
    };
    NoteHistorySource source;
    source.key = NoteKey{sectionId, id};
    source.heading = heading;
    source.current = current;
    source.restore = [&reading, id, colour](const QVariant &, const QVariant &text) {
        return reading.changeHighlight(id, colour, text, VersionCause::Restored);
    };
    auto *history = new NoteHistoryWindow(m_room, m_passageWindow ? static_cast<QWidget *>(m_passageWindow.data())
                                                                  : m_room.shell.dialogParent());
    history->setAttribute(Qt::WA_DeleteOnClose);
    m_historyWindow = history;
    // A restore writes past the passage window, so its text is brought up to date when the history
    // closes. The pointer is null if that window has gone by then.
    connect(history, &QDialog::finished, this, [this, current] {
        if (m_passageWindow)
            m_passageWindow->showNote(current());
    });
    history->showHistory(std::move(source));
    history->show();
    history->raise();
    history->activateWindow();
}

NoteHistoryWindow *HighlightTools::historyWindow() const
{
    return m_historyWindow;
}

void HighlightTools::changeColour(int colour)
{
    const HighlightRecord *record = target();
    if (!record || record->colour == colour)
        return;
    const qint64 id = record->id;
    const QVariant note = record->note; // the page's records are read again by the write
    if (StoreResult written = m_room.reading.changeHighlight(id, colour, note); !written)
        tell(written.message());
}

void HighlightTools::removeHighlight()
{
    const HighlightRecord *record = target();
    if (!record)
        return;
    const qint64 id = record->id;
    if (StoreResult written = m_room.reading.removeHighlight(id); !written)
        tell(written.message());
}

void HighlightTools::nameColours()
{
    delete m_namesWindow.data();
    m_namesWindow = new ColourNamesDialog(m_names, m_room.shell.dialogParent());
    m_namesWindow->setAttribute(Qt::WA_DeleteOnClose);
    m_namesWindow->setModal(true);
    connect(m_namesWindow, &QDialog::accepted, this, [this] {
        // Deletion on close is left to the event loop, so the window can still be read when
        // accepted arrives.
        const HighlightColourNames::Names names = m_namesWindow->names();
        // Names that cannot be saved are told of and still used in this session. m_names is set
        // before the signal, so that a listener asking colourNames() gets the new ones.
        if (StoreResult saved = HighlightColourNames::save(m_room.session.settings, names); !saved)
            tell(saved.message());
        m_names = names;
        nameItems();
        emit colourNamesChanged();
    });
    m_namesWindow->show();
}
