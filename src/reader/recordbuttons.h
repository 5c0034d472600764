#pragma once

#include <QWidget>

class QLabel;
class QToolButton;
class ReadingSession;

// The data control's face: first, previous, next and last record around its caption. The buttons stop
// at the ends of the set; every move they make is one step of the reading session.
class RecordButtons : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecordButtons)

public:
    explicit RecordButtons(ReadingSession &reading, QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    QString caption() const;

    QToolButton *firstButton() const { return m_first; }
    QToolButton *previousButton() const { return m_previous; }
    QToolButton *nextButton() const { return m_next; }
    QToolButton *lastButton() const { return m_last; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ReadingSession &m_reading;
    QToolButton *m_first;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_last;
    QLabel *m_caption;
};
