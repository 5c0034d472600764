#include "reader/notekeeper.h"

#include "common/textbox.h"
#include "common/ui.h"
#include "reading/readingsession.h"
#include "store/recordcursor.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <utility>

namespace {

const QString placeholder = QStringLiteral(" ");

} // namespace

#include <memory>

NoteKeeper::NoteKeeper(TextBox &pane, QStatusBar &status, ReadingSession &reading, UiServices &ui, QObject *parent)
    : QObject(parent), m_pane(pane), m_status(status), m_reading(reading), m_ui(ui)
{
    m_pane.viewport()->setMouseTracking(true);
    m_pane.viewport()->installEventFilter(this);
    m_pane.installEventFilter(this);
    connect(&m_pane, &QPlainTextEdit::textChanged, this, &NoteKeeper::edited);
    connect(&m_reading, &ReadingSession::noteWriteFailed, this, &NoteKeeper::writeFailed);
    connect(&m_reading, &ReadingSession::noteUnsaved, this, &NoteKeeper::unsaved);
    connect(&m_reading, &ReadingSession::noteSaved, this, &NoteKeeper::saved);
    connect(&m_reading, &ReadingSession::bookOpened, this, &NoteKeeper::followBook);
    connect(&m_reading, &ReadingSession::noteJoined, this, [this](const QString &section) {
        m_ui.inform(QStringLiteral("The note on section %1 was changed by another program while you were writing "
                                   "it. Both are kept: the other text first, then a line with today's date, then "
                                   "yours.")
                        .arg(section));
    });
}

void NoteKeeper::bind(qint64 sectionId, const QVariant &note)
{
    const QString text = note.isValid() ? note.toString() : QString();
    const QString &book = m_reading.bookPath();
    if (m_bound && book == m_documentsBook && sectionId == m_sectionId && text == m_pane.text())
        return;
    // Another book's sections share these ids: its undo must never write one book's text into another.
    std::map<qint64, QTextDocument *> otherBook;
    if (book != m_documentsBook) {
        otherBook.swap(m_documents);
        m_documentsBook = book;
    }
    m_binding = true;
    QTextDocument *&document = m_documents[sectionId];
    if (!document) {
        document = TextBox::newDocument(text, this);
        connect(document, &QTextDocument::contentsChange, this, &NoteKeeper::changing);
    }
    m_pane.showDocument(document);
    if (m_pane.text() != text)
        m_pane.replaceText(text);
    m_binding = false;
    for (const auto &[section, old] : otherBook)
        delete old; // none is shown now
    m_sectionId = sectionId;
    m_bound = true;
    m_placeholder = text == placeholder;
}

// What is typed, pasted or dropped into a pane that shows only the placeholder takes its place: the
// change is noted here and made over once the document has finished it.
void NoteKeeper::changing(int position, int removed, int added)
{
    if (m_binding || !m_placeholder)
        return;
    m_placeholder = false;
    if (removed == 0 && added > 0)
        m_insertion = {position, added};
}

void NoteKeeper::followBook()
{
    const bool readOnly = !m_reading.cursor().connection().readOnlyMessage().isEmpty();
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    m_pane.setReadOnly(readOnly);
    const QString why = readOnly ? tr("This book is open for reading only: no note can be written in it.") : QString();
    m_pane.setToolTip(why);
    m_pane.setAccessibleDescription(why);
    if (readOnly)
        m_status.showMessage(why);
    else
        m_status.clearMessage();
    emit statusShown(readOnly);
}

void NoteKeeper::edited()
{
    if (m_binding || !m_bound || m_readOnly)
        return;
    if (const auto [position, added] = std::exchange(m_insertion, {}); added > 0)
        replacePlaceholder(position, added);
    m_reading.setNote(m_pane.text());
}

// The insertion is taken back and made again over the blank, so that one undo step holds both and no
// undo ever shows the blank beside what was put in.
void NoteKeeper::replacePlaceholder(int position, int added)
{
    QTextCursor inserted(m_pane.document());
    inserted.setPosition(position);
    inserted.setPosition(position + added, QTextCursor::KeepAnchor);
    const QString text = inserted.selection().toPlainText();
    m_binding = true;
    m_pane.document()->undo();
    QTextCursor blank(m_pane.document());
    blank.setPosition(0);
    blank.setPosition(1, QTextCursor::KeepAnchor);
    blank.insertText(text);
    m_binding = false;
    m_pane.setTextCursor(blank);
}

// An empty note shows one blank once the mouse passes over the pane or the pane is left; the blank is
// written as the note, and counts as no note.
void NoteKeeper::blankEmptyNote()
{
    if (m_bound && m_pane.text().isEmpty()) {
        m_pane.replaceText(placeholder); // a step of its own: undo still reaches what emptied the pane
        m_placeholder = true;
    }
}

bool NoteKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_pane.viewport() && event->type() == QEvent::MouseMove)
        blankEmptyNote();
    if (watched == m_pane.viewport() && event->type() == QEvent::ContextMenu && m_contextItem) {
        const std::unique_ptr<QMenu> menu(m_pane.createStandardContextMenu());
        menu->addSeparator();
        menu->addAction(m_contextItem);
        menu->exec(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    if (watched == &m_pane && event->type() == QEvent::FocusOut) {
        blankEmptyNote();
        // Leaving the note pane is as good a moment to keep the note as moving on.
        if (m_reading.hasUnsavedNote())
            m_reading.saveNoteInBackground();
    }
    return QObject::eventFilter(watched, event);
}

void NoteKeeper::writeFailed(const QString &message)
{
    showUnsaved(true);
    if (m_closing)
        return; // the close asks its own question
    m_ui.warn(QStringLiteral("Your note could not be saved, so Lumivane stays on this section:\r\n\r\n") + message);
}

void NoteKeeper::unsaved(const QString &message)
{
    showUnsaved(true);
    if (m_unsavedTold || m_closing)
        return;
    m_unsavedTold = true;
    m_ui.warn(QStringLiteral("Your note could not be saved yet:\r\n\r\n") + message
              + QStringLiteral("\r\n\r\nIt stays in the note pane, and Lumivane tries again when you move on, "
                               "leave the note or close."));
}

void NoteKeeper::saved()
{
    m_unsavedTold = false;
    showUnsaved(false);
}

// A note that is not in the book says so under the window for as long as it is not.
void NoteKeeper::showUnsaved(bool unsaved)
{
    if (unsaved == m_showingUnsaved)
        return;
    m_showingUnsaved = unsaved;
    if (unsaved)
        m_status.showMessage(tr("Your note is not saved yet."));
    else
        m_status.clearMessage();
    emit statusShown(unsaved);
}

bool NoteKeeper::writeBeforeClose()
{
    if (!m_reading.hasUnsavedNote())
        return true;
    m_closing = true;
    StoreResult written = m_reading.saveNote();
    // The reader may free the disk or the book and try again, as often as it takes.
    while (!written && m_ui.ask(QStringLiteral("Your note could not be saved:\r\n\r\n") + written.message()
                                + QStringLiteral("\r\n\r\nTry to save it again?")))
        written = m_reading.saveNote();
    m_closing = false;
    if (written)
        return true;
    return m_ui.ask(QStringLiteral("Your note could not be saved:\r\n\r\n") + written.message()
                    + QStringLiteral("\r\n\r\nClose Lumivane anyway? The note will be lost."));
}

bool NoteKeeper::writeWithoutAsking()
{
    m_closing = true;
    const bool written = !m_reading.hasUnsavedNote() || m_reading.saveNoteInBackground();
    m_closing = false;
    return written;
}
