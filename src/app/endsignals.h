#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT as an event: the signal handler only writes the signal's number to a pipe,
// and the event loop reads it and says so with received(), so that ending is done by ordinary code
// (the note and the settings written first) rather than inside a handler.
class EndSignals : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EndSignals)

public:
    explicit EndSignals(QObject *parent = nullptr);
    ~EndSignals() override;

    bool isWatching() const { return m_notifier != nullptr; }

signals:
    void received(int signal);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
};
