#pragma once

#include "speech/speechoutput.h"

#include <QThread>
#include <QTimer>

class SpeechWorker;

// speech-dispatcher first, else Qt's text to speech. The engine lives on a thread of its own: listing its
// voices takes seconds, and an engine that stops answering must not hold the window.
// An utterance that is not done within a time its length allows is told as a failure, since an engine
// that lost its sound output or its server stays "speaking" for ever.
class SpeechEngine : public SpeechOutput
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpeechEngine)

public:
    explicit SpeechEngine(QObject *parent = nullptr);
    ~SpeechEngine() override;

    void prepare(const VoiceChoice &choice, Voices voices) override;
    bool isPrepared() const override { return m_prepared; }
    void say(const QString &text) override;
    void stop() override;

    // The longest an utterance of `characters` may take before the engine counts as stopped.
    static int answerLimitMs(qsizetype characters);

private:
    void onOpened(const VoiceCatalog &catalog);
    void onOpenFailed(const QString &message);
    void onSpoken(quint64 utterance);
    void onWordReached(quint64 utterance, int offset);
    void onSpeakingFailed(quint64 utterance, const QString &message);
    void onNoAnswer();

    QThread m_thread;
    SpeechWorker *m_worker;
    QTimer m_answerLimit;
    quint64 m_utterance = 0; // the one being spoken; 0 for none
    bool m_prepared = false;
    bool m_opening = false;
    QString m_engine;
};
