#pragma once

#include "common/readershell.h"
#include "common/roomcontext.h"
#include "settings/highlightcolournames.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <optional>

class ColourNamesDialog;
class NoteHistoryWindow;
class PassageNoteDialog;
class QAction;
class QMenu;
struct HighlightRecord;

// Edit, Highlight and Highlight Colour, Note on This Passage, and in the page's own menu Change Colour
// and Remove Highlight: marking what is selected on the page in one of eight named colours, the note on
// a passage, and a highlight's colour changed or taken away. The items follow the selection: without one
// (or with the note pane in use) marking is disabled, and outside a highlight so are its own items.
class HighlightTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(HighlightTools)

public:
    explicit HighlightTools(const RoomContext &room, QObject *parent = nullptr);
    ~HighlightTools() override;

    // Marks the page's selection in `colour`, which becomes the colour used last.
    void highlight(int colour);
    void highlightInLastColour() { highlight(m_lastColour); }
    // The note on the highlight at the place the reader works on, or on the selection made a highlight
    // in the colour used last when its note is written.
    void noteOnPassage();
    void changeColour(int colour);
    void removeHighlight();
    void nameColours();

    int lastColour() const { return m_lastColour; }
    const HighlightColourNames::Names &colourNames() const { return m_names; }
    PassageNoteDialog *passageWindow() const;
    ColourNamesDialog *namesWindow() const;
    NoteHistoryWindow *historyWindow() const;

signals:
    // The reader renamed the colours; lists that show their names follow.
    void colourNamesChanged();

private:
    // The page's selection, when there is one with text and the note pane is not in use.
    std::optional<TextSelection> markable() const;
    // The highlight the items act on: at the place the page's menu opened for, else at the selection's
    // start (or the caret).
    const HighlightRecord *target() const;
    void updateItems();
    void nameItems();
    void tell(const QString &failure);
    void showPassageHistory(qint64 id, int colour, qint64 sectionId, const QString &heading);

    RoomContext m_room;
    HighlightColourNames::Names m_names;
    int m_lastColour = 0;
    std::optional<int> m_menuOffset;
    QAction *m_highlight;
    QAction *m_colourItem;
    QAction *m_passageNote;
    QAction *m_changeItem;
    QAction *m_remove;
    QAction *m_nameColours = nullptr;
    std::array<QAction *, HighlightColourNames::count> m_colours{};
    std::array<QAction *, HighlightColourNames::count> m_changes{};
    QPointer<PassageNoteDialog> m_passageWindow;
    QPointer<ColourNamesDialog> m_namesWindow;
    QPointer<NoteHistoryWindow> m_historyWindow;
};
