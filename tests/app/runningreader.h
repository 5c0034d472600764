#pragma once

// A reader with a book open, as far as the book's lock goes: the lockholder helper claims the book as a
// running reader does and stays until it is ended. The test program defines LOCKHOLDER_PATH.

#include <QByteArray>
#include <QProcess>
#include <QString>

#include <csignal>

class RunningReader
{
public:
    RunningReader(const QString &lockFolder, const QString &book)
    {
        m_process.start(QStringLiteral(LOCKHOLDER_PATH), {lockFolder, book});
    }
    ~RunningReader() { stop(); }
    RunningReader(const RunningReader &) = delete;
    RunningReader &operator=(const RunningReader &) = delete;

    // True once the reader has the book, or has ended without it.
    bool settled()
    {
        m_said += m_process.readAllStandardOutput();
        return m_said.contains("claimed") || m_process.state() == QProcess::NotRunning;
    }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    qint64 pid() const { return m_process.processId(); }
    QByteArray errors() { return m_process.readAllStandardError(); }

    // Ended as a crash ends it: its lock stays behind.
    void kill()
    {
        ::kill(pid_t(m_process.processId()), SIGKILL);
        m_process.waitForFinished();
    }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGTERM);
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
    QByteArray m_said;
};
