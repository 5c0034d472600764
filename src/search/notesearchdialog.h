#pragma once

#include "common/roomcontext.h"

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

// frmNoteSearch: finds the sections whose note holds a text, first, next and previous, within the
// sections shown, and selects the text in the note pane. It stays open beside the main window.
class NoteSearchDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NoteSearchDialog)

public:
    enum Button { FindFirst = 0, Close = 1, FindNext = 2, FindPrevious = 3 };

    explicit NoteSearchDialog(const RoomContext &room, QWidget *parent = nullptr);

    QLineEdit *searchBox() const { return m_searchBox; }
    QPushButton *button(int index) const { return m_buttons.at(static_cast<size_t>(index)); }

    // A press of cmdNoteSearch(index), exactly as a click gives it.
    void press(int index);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void placeAtTopRight();
    bool patternAccepted(const QString &text);
    void selectInNote(const QString &text);

    RoomContext m_room;
    std::array<QPushButton *, 4> m_buttons{};
    QLabel *m_prompt = nullptr;
    QLineEdit *m_searchBox = nullptr;
    bool m_placed = false;
};
