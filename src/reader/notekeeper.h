#pragma once

#include <QObject>
#include <QVariant>

#include <map>

class QAction;
class QStatusBar;
class QTextDocument;
class ReadingSession;
class TextBox;
class UiServices;

// Keeps the note pane and the book's note in step: it shows the note of the page's first section, hands
// the reader's edits to the reading session, saves when the reader leaves the pane, says under the window
// when a note is not in the book, tells the reader about a failed or joined write, and asks before a
// close would give an unsaved note up. In a book open for reading only the pane shows the notes and
// takes no typing, and the line under the window says why, so that nothing is typed only to be lost.
class NoteKeeper : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteKeeper)

public:
    NoteKeeper(TextBox &pane, QStatusBar &status, ReadingSession &reading, UiServices &ui, QObject *parent = nullptr);

    // The note of the page just composed, section `sectionId`'s. Each section's note has a document of
    // its own while the program runs, so undo and redo reach back over saves and over going elsewhere
    // and coming back; a note changed in the book meanwhile comes in as one more edit to undo.
    void bind(qint64 sectionId, const QVariant &note);

    // Before the window closes: the note is written, or the reader is asked (try again, or give it up).
    // False keeps the window open.
    bool writeBeforeClose();
    // The pane's right-click menu gets `item` (Note History) after the usual editing items.
    void addToContextMenu(QAction *item) { m_contextItem = item; }

    // At an end no one can answer questions at: the note is written if it can be. False when it was not.
    bool writeWithoutAsking();

signals:
    // The line under the window now tells of an unsaved note, or no longer does.
    void statusShown(bool shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void changing(int position, int removed, int added);
    void edited();
    void replacePlaceholder(int position, int added);
    void blankEmptyNote();
    void writeFailed(const QString &message);
    void unsaved(const QString &message);
    void saved();
    void showUnsaved(bool unsaved);
    void followBook();

    TextBox &m_pane;
    QStatusBar &m_status;
    ReadingSession &m_reading;
    UiServices &m_ui;
    QAction *m_contextItem = nullptr;
    std::map<qint64, QTextDocument *> m_documents; // by section, children of the keeper
    QString m_documentsBook;                       // the book whose sections m_documents are
    qint64 m_sectionId = -1;
    bool m_binding = false;
    bool m_bound = false;
    bool m_closing = false;
    bool m_placeholder = false; // the pane shows only the blank an empty note is given
    struct Insertion
    {
        int position = 0;
        int added = 0;
    };
    Insertion m_insertion; // what was just put in beside that blank, to take its place
    bool m_showingUnsaved = false;
    bool m_unsavedTold = false; // a failed write the reader did not ask for is told once, until one works
    bool m_readOnly = false;
};
