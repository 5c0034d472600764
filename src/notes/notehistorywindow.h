#pragma once

#include "common/roomcontext.h"
#include "store/notehistory.h"
#include "base/storeresult.h"

#include <QDialog>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class TextBox;

// Whose history the window shows, and how a version becomes that note again: a section's own note
// goes through the reading session; a note on a passage brings its own key, reader and writer.
struct NoteHistorySource
{
    NoteKey key;
    QString heading;                    // "Section XII, page 34", over the list
    std::function<QVariant()> current;  // the note as it stands
    // Writes `text` as the note again over `current`, kept in the history as restored; the failure is
    // the sentence to show.
    std::function<StoreResult(const QVariant &current, const QVariant &text)> restore;
};

// frmNoteHistory: every kept version of one note, newest first, with when it was saved and its first
// line; the version chosen is shown whole below, read-only, and Restore makes it the note again (the
// note it replaces is kept as a version too). Modal to the main window, so the note cannot change under it.
class NoteHistoryWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteHistoryWindow)

public:
    explicit NoteHistoryWindow(const RoomContext &room, QWidget *parent = nullptr);
    ~NoteHistoryWindow() override;

    // Shows `source`'s versions, read afresh, the newest chosen.
    void showHistory(NoteHistorySource source);
    void reload();
    // Restore for the version chosen; a failure is told and changes nothing.
    void restoreChosen();

    // "2026-12-01 09:30" in the reader's own time; "Before the history" for a text older than it.
    static QString whenSaved(const NoteVersion &version);

    const std::vector<NoteVersion> &versions() const { return m_versions; }
    QTreeWidget *versionsView() const { return m_lstVersions; }
    TextBox *versionText() const { return m_txtVersion; }
    QPushButton *restoreButton() const { return m_cmdRestore; }
    QPushButton *closeButton() const { return m_cmdClose; }
    QLabel *headingLabel() const { return m_lblHeading; }

private:
    void buildControls();
    void showChosen();

    RoomContext m_room;
    NoteHistorySource m_source;
    std::vector<NoteVersion> m_versions;
    QLabel *m_lblHeading;
    QTreeWidget *m_lstVersions;
    QLabel *m_lblVersion;
    TextBox *m_txtVersion;
    QPushButton *m_cmdRestore;
    QPushButton *m_cmdClose;
};
