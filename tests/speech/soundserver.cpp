/*
 * Runs a sound server, a speech server and a recorder as child processes under one temporary
 * folder, and measures how loud the recorded sound is. start() brings up the sound server first,
 * since the others connect to its socket, and sets this process's environment, so it has to run
 * before a speech client is opened here. Recorded bytes reach readSamples() through a QProcess
 * signal, so the caller must keep the event loop turning for the figures to move. The destructor
 * stops the sound server last.
 */
#include "soundserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <signal.h>

namespace {

// Waits, within a bound, for something the servers make; never decides a result by the time itself.
template <typename Ready>
bool waitFor(Ready ready, int boundMs = 20000)
{
    const QDeadlineTimer deadline(boundMs);
    while (!ready()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

// m_dir is declared before m_runtime, so its path exists when this reads it; the other order would
// read an unconstructed member.
SoundServer::SoundServer() : m_runtime(m_dir.path() + QStringLiteral("/run")) {}

SoundServer::~SoundServer()
{
    m_recorder.kill();
    m_recorder.waitForFinished(5000);
    // One a client started, by the pid it wrote.
    QFile spawned(m_runtime + QStringLiteral("/speech-dispatcher/pid/speech-dispatcher.pid"));
    if (spawned.open(QIODevice::ReadOnly)) {
        const pid_t pid = static_cast<pid_t>(spawned.readAll().trimmed().toLongLong());
        // Text that is no number becomes 0, and kill() with 0 or less would signal a group of
        // processes instead of one.
        if (pid > 0)
            ::kill(pid, SIGTERM);
    }
    // The speech server goes first because it plays into the other; one that never ran or has
    // ended is skipped.
    for (QProcess *server : {&m_speech, &m_pulse}) {
        if (server->state() != QProcess::NotRunning) {
            ::kill(static_cast<pid_t>(server->processId()), SIGTERM);
            if (!server->waitForFinished(10000)) {
                ::kill(static_cast<pid_t>(server->processId()), SIGKILL);
                server->waitForFinished(5000);
            }
        }
    }
}

void SoundServer::startProcess(QProcess &process, const QString &program, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path() + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/home/.config"));
    env.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:") + m_runtime + QStringLiteral("/pulse/native"));
    env.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    process.setProcessEnvironment(env);
    // The servers' own words go to a log beside them; the recorder's output is the sound.
    if (&process != &m_recorder) {
        // Both settings count only for a start still to come. The recorder is left out because a
        // redirected output would leave readSamples() nothing to read.
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setStandardOutputFile(m_dir.path() + QLatin1Char('/') + program + QStringLiteral(".log"));
    }
    process.start(program, arguments);
}

// Returns an empty string on success, otherwise the first thing that failed; what is already
// running then is left to the destructor.
QString SoundServer::start(Speech speech)
{
    if (!m_dir.isValid())
        return QStringLiteral("no temporary folder");
    for (const char *tool : {"pulseaudio", "parec", "speech-dispatcher"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/setup.sh installs it)").arg(QLatin1String(tool));
    }
    QDir().mkpath(m_dir.path() + QStringLiteral("/home/.config"));
    QDir().mkpath(m_runtime);
    QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // -n skips the default script, so just the two modules named are loaded. --daemonize=no keeps
    // the server a direct child, so m_pulse holds its pid.
    startProcess(m_pulse, QStringLiteral("pulseaudio"),
                 {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--exit-idle-time=-1"),
                  QStringLiteral("--disallow-exit"), QStringLiteral("-L"),
                  QStringLiteral("module-null-sink sink_name=quiet"), QStringLiteral("-L"),
                  QStringLiteral("module-native-protocol-unix")});
    const QString pulseSocket = m_runtime + QStringLiteral("/pulse/native");
    if (!waitFor([&] { return QFileInfo::exists(pulseSocket) || m_pulse.state() == QProcess::NotRunning; })
        || m_pulse.state() == QProcess::NotRunning)
        return QStringLiteral("pulseaudio did not start");

    // startProcess() sets the environment of the children alone; a speech client inside this
    // process reads these.
    qputenv("XDG_RUNTIME_DIR", m_runtime.toUtf8());
    qputenv("PULSE_SERVER", (QStringLiteral("unix:") + pulseSocket).toUtf8());
    if (speech == Speech::OnDemand) {
        // The one the client starts finds its socket, its settings and the sound server here.
        qunsetenv("SPEECHD_ADDRESS");
        qputenv("HOME", (m_dir.path() + QStringLiteral("/home")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/home/.config")).toUtf8());
        return startRecorder();
    }

    const QString speechSocket = m_runtime + QStringLiteral("/speechd.sock");
    // Runs in the foreground, so that m_speech holds the server's pid, and with a timeout of 0, so
    // that it stays up with no client connected.
    startProcess(m_speech, QStringLiteral("speech-dispatcher"),
                 {QStringLiteral("--run-single"), QStringLiteral("--timeout"), QStringLiteral("0"),
                  QStringLiteral("--communication-method"), QStringLiteral("unix_socket"),
                  QStringLiteral("--socket-path"), speechSocket, QStringLiteral("--pid-file"),
                  m_runtime + QStringLiteral("/speechd.pid"), QStringLiteral("--log-dir"), m_dir.path()});
    if (!waitFor([&] { return QFileInfo::exists(speechSocket) || m_speech.state() == QProcess::NotRunning; })
        || m_speech.state() == QProcess::NotRunning)
        return QStringLiteral("speech-dispatcher did not start");

    // The engine in this process speaks to these servers and to no other.
    qputenv("SPEECHD_ADDRESS", (QStringLiteral("unix_socket:") + speechSocket).toUtf8());
    return startRecorder();
}

QString SoundServer::startRecorder()
{
    QObject::connect(&m_recorder, &QProcess::readyReadStandardOutput, [this] { readSamples(); });
    startProcess(m_recorder, QStringLiteral("parec"),
                 {QStringLiteral("-d"), QStringLiteral("quiet.monitor"), QStringLiteral("--format=s16le"),
                  QStringLiteral("--rate=%1").arg(samplesPerSecond), QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=20")});
    if (!m_recorder.waitForStarted(10000))
        return QStringLiteral("parec did not start");
    return {};
}

// Needs a start with Speech::Own, since the pid comes from m_speech.
void SoundServer::killSpeechServer()
{
    ::kill(static_cast<pid_t>(m_speech.processId()), SIGKILL);
    m_speech.waitForFinished(10000);
}

QString SoundServer::nowhere() const
{
    return QStringLiteral("unix_socket:") + m_runtime + QStringLiteral("/nobody.sock");
}

// m_silentRun is left alone: a silence that began before the mark keeps counting.
void SoundServer::mark()
{
    m_peakSinceMark = 0;
    m_samplesSinceMark = 0;
}

void SoundServer::readSamples()
{
    m_pending += m_recorder.readAllStandardOutput();
    // A read may end halfway through a sample: of 5 bytes, 4 make two samples and the last waits
    // in m_pending for its other half.
    const qsizetype whole = m_pending.size() / 2 * 2;
    for (qsizetype i = 0; i < whole; i += 2) {
        qint16 sample = 0;
        std::memcpy(&sample, m_pending.constData() + i, sizeof sample);
        // Widened first, because -32768 has no positive qint16; its level is 32768.
        const int level = std::abs(int(sample));
        m_peakSinceMark = std::max(m_peakSinceMark, level);
        m_silentRun = level < silenceLevel ? m_silentRun + 1 : 0;
    }
    m_samplesSinceMark += whole / 2;
    m_pending.remove(0, whole);
}
