#pragma once

#include "base/storeresult.h"

#include <QDialog>
#include <QVariant>
#include <functional>

class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// frmPassageNote: the note on one highlighted passage, the quoted words above the box it is written in.
// OK writes it at once through `save`; when that fails the reason is told and the window stays open with
// the text as typed, so nothing written is lost. Cancel leaves the passage as it was.
class PassageNoteDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PassageNoteDialog)

public:
    // The note written, Null for an empty box; a failure is the sentence to show.
    using Save = std::function<StoreResult(const QVariant &note)>;
    using Tell = std::function<void(const QString &failure)>;

    PassageNoteDialog(const QString &quote, const QVariant &note, Save save, Tell tell, QWidget *parent = nullptr);
    ~PassageNoteDialog() override;

    QPlainTextEdit *noteBox() const { return m_noteBox; }
    QLabel *quoteLabel() const { return m_quote; }
    QDialogButtonBox *buttons() const { return m_buttons; }
    // A History button beside OK, for a passage that has a note's history already: `show` opens it.
    QPushButton *addHistory(std::function<void()> show);
    // The note as the book holds it now, after a version was restored meanwhile.
    void showNote(const QVariant &note);

    // What a quote too long for the window shows: its start and its end around an ellipsis.
    static QString shownQuote(const QString &quote);

    void accept() override;

private:
    Save m_save;
    Tell m_tell;
    QLabel *m_quote;
    QPlainTextEdit *m_noteBox;
    QDialogButtonBox *m_buttons;
};
