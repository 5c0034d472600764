#pragma once

#include <QHash>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>

// The voice the reader chose: the engine, the language and voice in it, the rate and the pitch (each from
// -1, slowest or lowest, to 1). Empty names leave the choice to the engine.
struct VoiceChoice
{
    QString engine;
    QString locale; // as QLocale::name() writes it: "en_GB"
    QString voice;
    double rate = 0;
    double pitch = 0;
    friend bool operator==(const VoiceChoice &, const VoiceChoice &) = default;
};

// What the engines installed offer, as the voice dialog lists it: the engines, the languages of the one
// in use and the voices of each language (when they were asked for), and the choice in force.
struct VoiceCatalog
{
    QStringList engines;
    QList<QLocale> locales;
    QHash<QString, QStringList> voices; // by QLocale::name()
    VoiceChoice inForce;
    bool listed = false; // locales and voices are there
};

// Something that speaks one text at a time: the speech engine, or a scripted one in tests. Every answer
// comes later as a signal, so the window never waits on an engine.
class SpeechOutput : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SpeechOutput)

public:
    explicit SpeechOutput(QObject *parent = nullptr) : QObject(parent) {}

    // Reading needs only the voice chosen; the voice dialog lists them all, which can take seconds.
    enum class Voices { Chosen, Listed };

    // Makes the engine of `choice` ready to speak; prepared() or failed() follows.
    virtual void prepare(const VoiceChoice &choice, Voices voices) = 0;
    virtual bool isPrepared() const = 0;
    // Speaks `text` (never empty) after the engine is prepared; spoken() or failed() follows, unless stop()
    // comes first.
    virtual void say(const QString &text) = 0;
    // Silence now; nothing more is told of the text being spoken.
    virtual void stop() = 0;

signals:
    void prepared(const VoiceCatalog &catalog);
    void spoken();
    // The engine has reached the word at `offset` of the text being said; one that cannot tell never says.
    void wordReached(int offset);
    // Why there is nothing to speak with, or why speaking stopped, in the reader's words.
    void failed(const QString &message);
};
