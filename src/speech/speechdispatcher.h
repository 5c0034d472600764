#pragma once

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <libspeechd.h>

struct VoiceChoice;

// speech-dispatcher through its own client library: opening the connection takes milliseconds (listing
// its voices, which only the voice dialog needs, takes seconds), and each word carries an index mark, so
// the engine tells which word it has reached. Lives on the speech thread; the library's answers come on a
// thread of its own and are handed over here.
class SpeechDispatcher : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpeechDispatcher)

public:
    explicit SpeechDispatcher(QObject *parent = nullptr);
    ~SpeechDispatcher() override;

    // Connects (speech-dispatcher starts by itself when it is not running) and uses `choice`; why not,
    // which is noVoice() when it has no voice to speak with.
    QString open(const VoiceChoice &choice);
    static QString noVoice() { return QStringLiteral("no voice"); }
    void close();
    bool isOpen() const { return m_connection != nullptr; }

    // Speaks `text`; false when speech-dispatcher would not take it.
    bool say(const QString &text);
    void stop();

    // Every voice of every language; takes seconds with espeak-ng's thousands of voices.
    QList<QLocale> locales() const;
    QHash<QString, QStringList> voices() const;
    VoiceChoice inForce() const;

    // The language to ask for: the one chosen, else the system's, else English.
    static QString languageTag(const QString &chosenLocale, const QLocale &system);

signals:
    // The engine has reached the word at `offset` in the text being said.
    void wordReached(int offset);
    void finished();

private:
    QString connectToServer();
    void listVoices() const;
    void onEvent(int message, int type, const QString &mark);
    friend struct SpeechDispatcherEvents;

    SPDConnection *m_connection = nullptr;
    size_t m_clientId = 0;
    int m_message = -1; // the message being spoken
    QString m_locale;
    QString m_voice;
    double m_rate = 0;
    double m_pitch = 0;
    mutable bool m_listed = false;
    mutable QList<QLocale> m_locales;
    mutable QHash<QString, QStringList> m_voices;
};
