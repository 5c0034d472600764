#pragma once

#include "reader/mainformlayout.h"
#include "store/booklocator.h"
#include "store/recordcursor.h"

#include <QMainWindow>
#include <QVariant>
#include <array>

class QAction;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QScrollBar;
class PageNavigation;
class RecordButtons;
class SplitterBar;
class TextBox;
struct Session;
class UiServices;
class SplashWindow;

// frmMain: composes the screen page and lays out its panes and tools. It does not search, print or keep
// bookmarks itself; the windows that do ask it for what they need through the calls below.
class MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(Session &session, UiServices &ui, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The window's load. False when the program must end (no book, or a file that is no book).
    bool load(const BookPlaces &places, SplashWindow *splash = nullptr);
    // After the load: the cursor opens the whole book and its first notification composes page one.
    bool openBook();

    void WriteTextToScreen();
    bool AssignCaption(const QVariant &fromPage, const QString &toPage);
    bool LoadDataBase(const BookPlaces &places);

    RecordCursor &datMain() { return m_datMain; }
    Session &session() { return m_session; }
    UiServices &ui() { return m_ui; }

    TextBox *pagePane() const { return m_txtMain; }
    TextBox *notePane() const { return m_txtNote; }
    QLineEdit *findBox() const { return m_txtFind; }
    QString currentPageText() const;

    // Lays the window out from its size, the note height and the note switch (the resize handler).
    void layOut();
    MainFormLayout::Geometry geometryInTwips() const { return m_geometry; }
    void toggleNoteWindow();

    void ApplyDisplaySettings();
    void chooseSectionsPerPage(int n);
    void chooseFontSize(int index);

    QScrollBar *pageScrollBar() const { return m_hsbMain; }
    QPushButton *pageTip() const { return m_cmdLocate; }
    QComboBox *sectionList() const { return m_cmbGoto; }
    // The frame "Moving between pages", in twips of the client area.
    QRect moveFrameInTwips() const;
    PageNavigation &navigation() const { return *m_navigation; }

    // What the tools of the other rooms attach to. Their menu items start disabled: a room that builds
    // an item enables it and connects its own handler.
    QAction *menuItem(const QString &objectName) const;
    QPushButton *findButton(int index) const { return m_cmdFind.at(static_cast<size_t>(index)); }
    QRadioButton *findOption(int index) const { return m_optFind.at(static_cast<size_t>(index)); }
    QPushButton *queryButton(int index) const { return m_cmdQuery.at(static_cast<size_t>(index)); }
    QPushButton *headersButton() const { return m_cmdGoTo; }
    bool isNoteWindowChecked() const;
    // Moves the "Sections per page" check mark to item n without redrawing.
    void checkSectionsPerPageItem(int n);

signals:
    // The window is closing after its pending note was dealt with; the settings are saved next.
    void unloading();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildMenus();
    QAction *addItem(QMenu *menu, const char *group, int index, const QString &caption,
                     const QKeySequence &shortcut = {});
    void addSeparator(QMenu *menu, const char *group, int index);

    void onRepositioned();
    void bindNote();
    void noteEdited();
    void blankEmptyNote();
    void onNoteWriteFailed(const QString &message);
    void onBarMoved(int y, Qt::MouseButtons buttons);
    void onBarReleased(Qt::MouseButton button);
    void applyGeometry();
    void applyFontAndColours(TextBox *pane);
    bool writePendingNoteBeforeClose();
    bool isMenuShortcut(const QKeyEvent *event) const;

    double dpi() const;
    int toPixels(int twips) const;
    int toTwips(int pixels) const;

    Session &m_session;
    UiServices &m_ui;
    RecordCursor m_datMain;
    MainFormLayout::Geometry m_geometry;

    QWidget *m_client = nullptr;
    QGroupBox *m_famHidden = nullptr;
    TextBox *m_txtMain = nullptr;
    TextBox *m_txtNote = nullptr;
    SplitterBar *m_cmdBar = nullptr;
    QGroupBox *m_famTextToLookFor = nullptr;
    QLineEdit *m_txtFind = nullptr;
    std::array<QPushButton *, 4> m_cmdFind{};
    std::array<QRadioButton *, 2> m_optFind{};
    QGroupBox *m_famMove = nullptr;
    QScrollBar *m_hsbMain = nullptr;
    RecordButtons *m_recordButtons = nullptr;
    QGroupBox *m_famQuery = nullptr;
    std::array<QPushButton *, 2> m_cmdQuery{};
    QGroupBox *m_famGoTo = nullptr;
    QComboBox *m_cmbGoto = nullptr;
    QPushButton *m_cmdGoTo = nullptr;
    QPushButton *m_cmdLocate = nullptr;

    QAction *m_noteWindowItem = nullptr;
    std::array<QAction *, 11> m_paraItems{}; // 1 to 10
    std::array<QAction *, 5> m_fontItems{};
    std::array<QAction *, 12> m_bookmarkItems{};
    QList<QAction *> m_shortcutItems;

    PageNavigation *m_navigation = nullptr;
    bool m_bindingNote = false;
    bool m_closing = false;
    bool m_noteBound = false;
};
