#pragma once

#include <QObject>
#include <QString>

class QAction;
class QWidget;

// The main window's menu items that the rooms serve. A room serves the items it answers and connects them.
enum class MenuAction {
    Print,
    ExportText,
    Copy,
    NewWindow,
    HeadersIndex,
    Options,
    FindNote,
    FeastWizard,
    AddBookmark,
    EditBookmarks,
    Bookmark, // one of the nine bookmark items, by its slot
    OtherTitles,
    About,
    AllNotes,
    PrintPreview,
    CopyWithReference,
    FindAll,
    Back,
    Forward,
    ReopenAtLastPage, // a check item
    ReadAloud,        // a check item while reading
    PauseReading,     // a check item while paused
    ReadAloudVoice,
    NoteHistory,
    OpenBook,
    RecentBooks, // the submenu's own item; its menu() holds the books
    NewBookFromFile,
    Highlight,       // the page's selection marked in the colour used last
    HighlightColour, // the submenu's own item; its menu() holds the colours, filled by the room
    PassageNote,
    ChangeColour,    // in the page's own menu only; a submenu the room fills
    RemoveHighlight, // in the page's own menu only
    NumeralsInText, // a check item, kept per book
    Count // not an item: how many there are; MainMenus keeps a row for each
};

// The main window's tool buttons that the rooms serve; Find stands for the four buttons of the find frame.
enum class ToolButton { Find, Query, UnQuery, Headers };

// The buttons of the "Text to look for" frame, in their index order.
enum class FindButton { Next = 0, Previous = 1, First = 2, Last = 3 };

// A run of characters in a text pane, counted in the page's own CR LF text.
struct TextSelection
{
    int start = 0;
    int length = 0;
    friend bool operator==(const TextSelection &, const TextSelection &) = default;
};

// What the find frame holds: the text as typed and whether Whole Word is chosen.
struct FindRequest
{
    QString text;
    bool wholeWord = false;
};

// The narrow face the main window shows the rooms (search, bookmarks, output, feast, about, options): its
// menu items, its panes' selections and the presses of its own tool buttons. Rooms read the book and move
// through it with the reading session; they reach the window only through this.
class ReaderShell : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReaderShell)

public:
    explicit ReaderShell(QObject *parent = nullptr);
    ~ReaderShell() override;

    // The window the rooms' own windows belong to.
    virtual QWidget *dialogParent() = 0;
    // A menu item; for MenuAction::Bookmark the slot 0 to 8 picks one of the nine.
    virtual QAction *menuAction(MenuAction item, int slot = 0) = 0;

    // What a room answers it serves, and only then is it enabled: the item, handed back to be connected,
    // or the tool button, whose presses come as the signals below.
    QAction *serve(MenuAction item, int slot = 0);
    void serve(ToolButton button) { enableToolButton(button); }

    virtual FindRequest findRequest() const = 0;

    // The page pane's selection (what Copy takes, and where a find goes on from); focusPage() gives the
    // page pane the focus. What the page marks is the reading session's to say, and the window draws it.
    virtual TextSelection pageSelection() const = 0;
    virtual void focusPage() = 0;
    // Selects the run on the page shown, with the focus, scrolled into view.
    virtual void selectInPage(const TextSelection &selection) = 0;
    // Whether the note pane has the focus (what is selected on the page is then not what the reader works on).
    virtual bool noteHasFocus() const = 0;

    // The note pane: its text, a selection in it (with the focus), and showing it when it is hidden.
    virtual QString noteText() const = 0;
    virtual void selectInNote(const TextSelection &selection) = 0;
    virtual void showNotePane() = 0;

protected:
    virtual void enableToolButton(ToolButton button) = 0;

signals:
    void findPressed(FindButton button);
    void queryPressed();
    void unqueryPressed();
    void headersPressed();
    // The page's selection changed, or the focus went to or from the note pane.
    void pageSelectionChanged();
    // The page's own menu is about to open at this offset of the page text (under the mouse, or at the
    // caret from the keyboard), and has closed again: the rooms set their items for that place meanwhile.
    void pageMenuOpening(int offset);
    void pageMenuClosed();
    // A file was dropped onto the window: opened as a book, as File, Open Book opens one.
    void bookDropped(const QString &path);
    // The window is closing, or the session is ending without it: what a room keeps in the settings
    // file is to be written now, without questions.
    void closing();
};
