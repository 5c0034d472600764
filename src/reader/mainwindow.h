#pragma once

#include "reader/mainformlayout.h"
#include "reading/page.h"
#include "settings/displaysettings.h"

#include "base/storeresult.h"

#include <QMainWindow>
#include <QTimer>
#include <QVariant>
#include <array>
#include <memory>
#include <optional>

class MainMenus;
class MainWindowShell;
class NoteKeeper;
class PageNavigation;
class QComboBox;
class QContextMenuEvent;
class QHelpEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class ReaderShell;
class ReadingSession;
class RecordButtons;
class SplashWindow;
class SplitterBar;
class TextBox;
class UiServices;
struct Page;
struct Session;

// frmMain: a view of the reading session. It draws the page, the caption and the note the session composes,
// lays out its panes and tools, and hands the rooms its narrow face (shell()). It does not move through the
// book itself, nor search, print or keep bookmarks.
class MainWindow : public QMainWindow
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(Session &session, UiServices &ui, ReadingSession &reading, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The window's load, once the book is found: section list, note height, check marks, size, fonts.
    void load(SplashWindow *splash = nullptr);

    ReaderShell &shell() const;
    Session &session() { return m_session; }
    UiServices &ui() { return m_ui; }
    ReadingSession &reading() { return m_reading; }

    TextBox *pagePane() const { return m_pagePane; }
    TextBox *notePane() const { return m_notePane; }
    QLineEdit *findBox() const { return m_findBox; }
    QPushButton *findButton(int index) const { return m_findButtons.at(static_cast<size_t>(index)); }
    QRadioButton *findOption(int index) const { return m_findOptions.at(static_cast<size_t>(index)); }
    QPushButton *queryButton(int index) const { return m_queryButtons.at(static_cast<size_t>(index)); }
    QPushButton *headersButton() const { return m_headersButton; }
    QScrollBar *pageScrollBar() const { return m_pageScrollBar; }
    QPushButton *pageTip() const { return m_pageTip; }
    QComboBox *sectionList() const { return m_sectionList; }
    MainMenus &menus() const { return *m_menus; }
    PageNavigation &navigation() const { return *m_navigation; }

    // The width the section list would take to show its widest numeral whole, in pixels; 0 keeps the
    // design width. The list never grows past a third of the window's width.
    void setSectionListWidth(int pixels);

    // Lays the window out from its size, the note height and the note switch (the resize handler).
    void layOut();
    MainFormLayout::Geometry geometryInTwips() const { return m_geometry; }
    // The frame "Moving between pages", in twips of the client area.
    QRect moveFrameInTwips() const;
    void toggleNoteWindow();
    bool isNoteWindowChecked() const;

    // The session ends without a word from the reader (a signal, the desktop logging out): the note being
    // written and the settings go to their files now, without questions. False when one could not.
    bool saveBeforeTheEnd();

    // Fonts and colours on both panes, then the page composed again; the display settings' changes call it.
    void ApplyDisplaySettings();
    void chooseSectionsPerPage(int n);
    void chooseFontSize(int index);

signals:
    // The window is closing after its pending note was dealt with; the settings are saved next.
    void unloading();

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followDisplaySettings();
    void buildPanes();
    void buildFindFrame();
    void buildMoveFrame();
    void buildQueryAndGoToFrames();
    void setTabOrders();
    void connectMenus();
    void buildStatusLine();
    void showStatusLine();
    bool findBoxKeyPressed(int key);
    void showPageMenu(QContextMenuEvent *event);
    bool showHighlightTip(QHelpEvent *event);

    void onPageChanged(const Page &page);
    void drawHighlights(const Page &page);
    void findTextTyped();
    StoreResult saveSettings();
    void onBarMoved(int y, Qt::MouseButtons buttons);
    void onBarReleased(Qt::MouseButton button);
    void applyGeometry();
    void applyFontAndColours(TextBox *pane);

    double dpi() const;
    int toPixels(int twips) const;
    int toTwips(int pixels) const;

    Session &m_session;
    UiServices &m_ui;
    ReadingSession &m_reading;
    MainFormLayout::Geometry m_geometry;
    DisplaySettings m_shownDisplay; // the display settings the panes and check marks show

    QWidget *m_client = nullptr;
    QGroupBox *m_paneFrame = nullptr;
    TextBox *m_pagePane = nullptr;
    std::optional<PageHighlight> m_findHitShown; // the hit the page pane selected last
    TextBox *m_notePane = nullptr;
    SplitterBar *m_splitterBar = nullptr;
    QGroupBox *m_findFrame = nullptr;
    QLineEdit *m_findBox = nullptr;
    std::array<QPushButton *, 4> m_findButtons{};
    std::array<QRadioButton *, 2> m_findOptions{};
    QGroupBox *m_moveFrame = nullptr;
    QScrollBar *m_pageScrollBar = nullptr;
    RecordButtons *m_recordButtons = nullptr;
    QGroupBox *m_queryFrame = nullptr;
    std::array<QPushButton *, 2> m_queryButtons{};
    QGroupBox *m_goToFrame = nullptr;
    QComboBox *m_sectionList = nullptr;
    QPushButton *m_headersButton = nullptr;
    int m_sectionListWidth = 0; // wanted, in pixels; 0 for the design width
    QPushButton *m_pageTip = nullptr;

    std::unique_ptr<MainMenus> m_menus;
    MainWindowShell *m_shell = nullptr;
    NoteKeeper *m_notes = nullptr;
    QLabel *m_indexStatus = nullptr;
    QTimer m_indexWait;
    bool m_indexBuilding = false;
    bool m_noteUnsavedShown = false;
    PageNavigation *m_navigation = nullptr;
};
