#pragma once

#include "common/roomcontext.h"
#include "reading/findtext.h"
#include "store/criteria.h"

#include <QDialog>
#include <QString>
#include <QTimer>

class FindAllModel;
class FindAllSearch;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QProgressBar;
class QPushButton;
class QTreeView;
struct FindRequest;

// frmFindAll: every section that holds a text, in book order, with the words around its first match.
// The list fills while the book is read on another thread; typing again starts over. Choosing a line
// shows that section's page in the main window with the match selected, and the window stays open.
// While a query is shown, only the query's sections are looked through.
class FindAllWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindAllWindow)

public:
    // After this long a search shows how far it has come.
    static constexpr int progressDelayMs = 500;

    explicit FindAllWindow(const RoomContext &room, QWidget *parent = nullptr);
    ~FindAllWindow() override;

    // The find box's text and its Whole Word choice, as the window is opened from the menu. An empty
    // find box leaves the text the window had.
    void prefill(const FindRequest &request);

    QLineEdit *findBox() const { return m_findBox; }
    QCheckBox *wholeWordsBox() const { return m_wholeWords; }
    QCheckBox *ignoreAccentsBox() const { return m_ignoreAccents; }
    QCheckBox *wordFormsBox() const { return m_wordForms; }
    QCheckBox *bestFirstBox() const { return m_bestFirst; }
    QComboBox *historyBox() const { return m_findHistory; }
    // "Did you mean: «faith», «faint»?" when nothing was found, each word a link that looks for it.
    QLabel *suggestionLine() const { return m_suggestionLine; }
    QLabel *countLine() const { return m_countLine; }
    QProgressBar *progressBar() const { return m_progress; }
    QTreeView *list() const { return m_foundList; }
    FindAllModel &model() const { return *m_model; }
    QPushButton *goButton() const { return m_goToButton; }
    QPushButton *closeButton() const { return m_closeButton; }
    bool isSearching() const;

    // Shows the page of the list's current line (the first when none is current) with its match selected.
    void goToSelected();

    // The line above the list: "37 sections", "No sections contain «love».", and the same for a query.
    static QString countText(int count, const QString &text, bool inQuery, bool finished);

signals:
    // The search for the text in the box is over; the list holds all it found.
    void searchFinished(int count);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void buildControls();
    void search();
    void onFound(int total);
    void onFinished(int count);
    void onFailed(const QString &message);
    void onPageChanged();
    void goTo(const QModelIndex &index);
    void showProgressIfStillSearching();
    void onSuggested(const QStringList &words);
    void choicesChanged();
    // The text looked for joins the top of the history (kept in the settings file).
    void remember(const QString &text);

    RoomContext m_room;
    QComboBox *m_findHistory = nullptr;
    QLineEdit *m_findBox = nullptr; // the history box's own text box
    QCheckBox *m_wholeWords = nullptr;
    QCheckBox *m_ignoreAccents = nullptr;
    QCheckBox *m_wordForms = nullptr;
    QCheckBox *m_bestFirst = nullptr;
    QLabel *m_suggestionLine = nullptr;
    QLabel *m_countLine = nullptr;
    QProgressBar *m_progress = nullptr;
    QTreeView *m_foundList = nullptr;
    QPushButton *m_goToButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    FindAllModel *m_model = nullptr;
    FindAllSearch *m_search = nullptr;
    QTimer m_progressDelay;
    RecordSource m_searchedSource; // the sections the list was found in
    QString m_searchedText;        // as the reader typed it, for the line above the list
    FindText m_searchedFind;       // what the list was found with, marked on the page Go to shows
    bool m_searchedInQuery = false;
    bool m_searchedForgiving = false; // the hits' matches are the finder's, not the exact find's
    bool m_prefilling = false;
};
