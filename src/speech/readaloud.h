#pragma once

#include "speech/spokentext.h"

#include <QObject>
#include <QString>
#include <optional>
#include <vector>

class ReadingSession;
class SpeechOutput;
struct Page;
struct VoiceChoice;

// Reading the book aloud off the reading session: the page shown, one sentence at a time, the next
// sentence when the engine is done with one, the next page when the page is done, until the end of the
// sections shown. A move the reader makes stops it where they went.
class ReadAloud : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReadAloud)

public:
    enum class State { Stopped, Starting, Reading, Paused };

    ReadAloud(ReadingSession &reading, SpeechOutput &output, QObject *parent = nullptr);
    ~ReadAloud() override;

    // From `offset` in the page text (the start of the word there); the engine of `voice` is made ready
    // first when it is not.
    void start(int offset, const VoiceChoice &voice);
    void stop();
    // Silence, keeping the word the engine reached; resume() reads on from that word (from the sentence's
    // start with an engine that does not tell its words).
    void pause();
    void resume();

    State state() const { return m_state; }
    bool isActive() const { return m_state != State::Stopped; }
    // The sentence being read, in the page text; nothing while stopped.
    std::optional<SpokenText::Span> sentence() const;
    // What is said of that sentence from the word the engine reached, as resume() says it.
    QString fromWordReached() const;

signals:
    void stateChanged(ReadAloud::State state);
    // The sentence being read moved, or there is none any more.
    void sentenceChanged();
    // The engine could not start or stopped speaking; reading has stopped.
    void failed(const QString &message);
    // Reading reached the end of the sections shown.
    void finished();

private:
    struct Utterance
    {
        SpokenText::Span span;
        QString text;
    };

    void setState(State state);
    void readPage(int offset);
    void sayCurrent();
    void onPrepared();
    void onSpoken();
    void onWordReached(int offset);
    void onFailed(const QString &message);
    void onPageChanged(const Page &page);
    void end();

    ReadingSession &m_reading;
    SpeechOutput &m_output;
    State m_state = State::Stopped;
    std::vector<Utterance> m_utterances; // of the page being read
    std::size_t m_next = 0;              // the one being read
    int m_saidFrom = 0;                  // where in its text the engine was told to begin
    int m_wordReached = 0;               // the start of the word the engine reached there
    int m_startOffset = 0;
    qint64 m_pageSection = -1; // the page read: its first section and its text
    QString m_pageText;
    bool m_turning = false;
};
