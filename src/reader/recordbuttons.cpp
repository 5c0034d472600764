/*
 * Lays four arrow buttons around a caption and turns a click into a step of the reading session.
 * The buttons hold no position and are not greyed out here; the session is asked at the click
 * whether the step is possible. The caption is set from outside, and a step does not change it in
 * this class. Geometry is worked out by hand on each resize, with no layout object.
 */
#include "reader/recordbuttons.h"

#include "reading/readingsession.h"

#include <QLabel>
#include <QToolButton>

namespace {

QToolButton *makeButton(QWidget *parent, const char *name, const QString &glyph, const QString &accessible)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(glyph);
    button->setAccessibleName(accessible);
    button->setToolTip(accessible);
    button->setAutoRaise(false);
    // Reached with Tab but not focused by a click, so using the mouse leaves the keyboard focus
    // where it was.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

} // namespace

RecordButtons::RecordButtons(ReadingSession &reading, QWidget *parent)
    : QWidget(parent),
      m_reading(reading),
      m_first(makeButton(this, "datMain_first", QStringLiteral("|◀"), tr("First record"))),
      m_previous(makeButton(this, "datMain_previous", QStringLiteral("◀"), tr("Previous record"))),
      m_next(makeButton(this, "datMain_next", QStringLiteral("▶"), tr("Next record"))),
      m_last(makeButton(this, "datMain_last", QStringLiteral("▶|"), tr("Last record"))),
      m_caption(new QLabel(this))
{
    m_caption->setAlignment(Qt::AlignCenter);
    QFont small = m_caption->font();
    small.setPointSizeF(small.pointSizeF() * 0.8); // the caption must fit between the four buttons
    m_caption->setFont(small);
    m_caption->setFrameShape(QFrame::StyledPanel);
    m_caption->setAutoFillBackground(true);
    setFocusPolicy(Qt::NoFocus);

    using Direction = ReadingSession::Direction;
    const auto stepOn = [this](QToolButton *button, Direction direction) {
        connect(button, &QToolButton::clicked, this, [this, direction] {
            if (m_reading.canStep(direction))
                m_reading.step(direction);
        });
    };
    stepOn(m_first, Direction::First);
    stepOn(m_previous, Direction::Previous);
    stepOn(m_next, Direction::Next);
    stepOn(m_last, Direction::Last);
}

void RecordButtons::setCaption(const QString &caption)
{
    m_caption->setText(caption);
    setAccessibleName(caption);
}

QString RecordButtons::caption() const
{
    return m_caption->text();
}

void RecordButtons::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int h = height();
    const int w = qMin(h, 20); // narrow buttons leave the caption room to be read whole
    // At 200 by 24 pixels w is 20: the buttons start at 0, 20, 160 and 180, and the caption gets
    // the 120 between. In a widget narrower than 4 * w the caption's width is held at 0 rather
    // than going negative.
    m_first->setGeometry(0, 0, w, h);
    m_previous->setGeometry(w, 0, w, h);
    m_last->setGeometry(width() - w, 0, w, h);
    m_next->setGeometry(width() - 2 * w, 0, w, h);
    m_caption->setGeometry(2 * w, 0, qMax(0, width() - 4 * w), h);
}
