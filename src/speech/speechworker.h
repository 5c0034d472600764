#pragma once

#include "speech/speechoutput.h"

#include <QObject>
#include <QPointer>
#include <QTextToSpeech>
#include <memory>

class SpeechDispatcher;

// The engine itself, on the speech thread: speech-dispatcher through its own library, any other through
// Qt's text to speech; opening one with the reader's choice, one utterance at a time, and why it cannot
// speak in the reader's words with the Debian package that would mend it.
class SpeechWorker : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpeechWorker)

public:
    explicit SpeechWorker(QObject *parent = nullptr);
    ~SpeechWorker() override;

    // With every voice of every language for the voice dialog when `listVoices`.
    void open(const VoiceChoice &choice, bool listVoices);
    void say(quint64 utterance, const QString &text);
    void stop();
    void close();

    // speech-dispatcher where it is installed (or an address of one is given), which this program speaks
    // to itself, and Qt's engines.
    static QStringList availableEngines();
    static bool speechDispatcherInstalled();
    // The engine to open when the reader chose none, or one no longer installed: speech-dispatcher, which
    // speaks through any sound server, before the others.
    static QString preferredEngine(const QStringList &installed, const QString &chosen);
    // The language to speak in: the one chosen, else the system's, else one of its language, else English.
    static QLocale preferredLocale(const QList<QLocale> &offered, const QString &chosen, const QLocale &system);

    static QString noEngineMessage();
    static QString openFailedMessage(const QString &engine, const QString &reason);
    static QString noVoiceMessage(const QString &engine);
    static QString speakingFailedMessage(const QString &engine, const QString &reason);
    static QString noAnswerMessage(const QString &engine);

signals:
    void opened(const VoiceCatalog &catalog);
    void openFailed(const QString &message);
    void spoken(quint64 utterance);
    void wordReached(quint64 utterance, int offset);
    void speakingFailed(quint64 utterance, const QString &message);

private:
    void onStateChanged(QTextToSpeech::State state);
    void onError(QTextToSpeech::ErrorReason reason, const QString &text);
    VoiceCatalog catalog(bool listVoices) const;
    void openDispatcher(const VoiceChoice &choice, bool listVoices);

    std::unique_ptr<SpeechDispatcher> m_dispatcher;
    QPointer<QTextToSpeech> m_speech;
    quint64 m_utterance = 0;
};
