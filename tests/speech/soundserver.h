#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A sound server and a speech server of the test's own: PulseAudio with one null sink ("quiet") in a
// runtime folder and home of its own, speech-dispatcher on a socket there speaking into it, and parec
// recording the sink's monitor. The test process is pointed at them; both servers are stopped by their
// process ids at the end.
class SoundServer
{
public:
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer &) = delete;
    SoundServer &operator=(const SoundServer &) = delete;

    // speech-dispatcher of the server's own, or none: the first client starts one, as on a reader's
    // machine where it is not running yet (that one is stopped at the end by its pid file).
    enum class Speech { Own, OnDemand };

    // Starts the servers and the recording; why not, when they could not be started.
    QString start(Speech speech = Speech::Own);
    // Ends speech-dispatcher as a crash would, to see reading fail without it.
    void killSpeechServer();
    // The address of a speech server that is not there.
    QString nowhere() const;

    // The loudest sample recorded since mark() (0 to 32768), and how many samples of silence were recorded
    // last, one after another (a voice pauses between words for less than a second).
    void mark();
    int peakSinceMark() const { return m_peakSinceMark; }
    qint64 silentSamples() const { return m_silentRun; }
    // Samples recorded since mark(): 16000 a second.
    qint64 samplesSinceMark() const { return m_samplesSinceMark; }

    // Far above what a null sink gives with nothing playing (0), far below a voice (tens of thousands).
    static constexpr int speechLevel = 2000;
    static constexpr int silenceLevel = 100;
    static constexpr qint64 samplesPerSecond = 16000;

private:
    void startProcess(QProcess &process, const QString &program, const QStringList &arguments);
    QString startRecorder();
    void readSamples();

    QTemporaryDir m_dir;
    QString m_runtime;
    QProcess m_pulse;
    QProcess m_speech;
    QProcess m_recorder;
    QByteArray m_pending;
    int m_peakSinceMark = 0;
    qint64 m_silentRun = 0;
    qint64 m_samplesSinceMark = 0;
};
