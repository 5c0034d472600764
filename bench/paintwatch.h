#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QPixmap>
#include <QWidget>

#include <cstdio>

// Says "first page" on standard output and ends the event loop once the watched widget has been
// painted holding text: the moment the reader sees the page, not only the moment it was composed.
class PaintWatch : public QObject
{
public:
    using HasText = bool (*)(QObject *watched);
    PaintWatch(QObject *watched, HasText hasText) : m_hasText(hasText) { watched->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_said && m_hasText(watched)) {
            m_said = true;
            // After this paint has ended: the quit comes from the next turn of the event loop.
            QMetaObject::invokeMethod(this, [watched] {
                std::fputs("first page\n", stdout);
                std::fflush(stdout);
                // BENCH_SMAPS=FILE: what the process maps at the painted page, for a look item by item.
                if (const QByteArray to = qgetenv("BENCH_SMAPS"); !to.isEmpty()) {
                    QFile maps(QStringLiteral("/proc/self/smaps"));
                    QFile out(QString::fromLocal8Bit(to));
                    if (maps.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                        out.write(maps.readAll());
                }
                // BENCH_GRAB=FILE.png: the whole window as painted, to be set beside another's by eye.
                if (const QByteArray to = qgetenv("BENCH_GRAB"); !to.isEmpty()) {
                    if (auto *widget = qobject_cast<QWidget *>(watched))
                        widget->window()->grab().save(QString::fromLocal8Bit(to));
                }
                QCoreApplication::exit(0);
            }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    HasText m_hasText;
    bool m_said = false;
};
