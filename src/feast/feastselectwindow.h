#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QGroupBox;
class QListWidget;
class QPushButton;
class UiServices;

// The lines the selection window offers: one per section the topic search found, with its ID.
struct FeastLines
{
    QList<qint64> ids;
    QStringList texts;
    bool cut = false; // more sections were found than a list may show
};

// frmFeastSelect: the sections the wizard's topic search found, one line each, from which the reader
// picks the writings for the feast. It only says what was picked; the wizard makes the writings of them.
class FeastSelectWindow : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FeastSelectWindow)

public:
    static constexpr int maxLines = 500;

    explicit FeastSelectWindow(UiServices &ui, const FeastLines &lines, QWidget *parent = nullptr);

    // Fills the list; run at load and again when the wizard searches anew.
    void SetupFeastSelect(const FeastLines &lines);
    void cmdFeastSelectClicked(int index);

    QListWidget *list() const { return m_lstFeast; }
    const QList<qint64> &lineIds() const { return m_ids; }

signals:
    // Ok: the IDs of the lines picked, in list order; none when nothing is picked (the window then stays).
    void chosen(const QList<qint64> &ids);
    // Cancel or Esc; the window closes.
    void cancelled();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    UiServices &m_ui;
    QGroupBox *m_famFeast;
    QListWidget *m_lstFeast;
    QPushButton *m_cancel;
    QPushButton *m_ok;
    QList<qint64> m_ids; // the ID of the record on each line
};
