#pragma once

#include "speech/speechoutput.h"

#include <QStringList>

// A speech output the test drives: it records what it is asked to say and answers when told to, as an
// engine does when a text has been spoken or has failed.
class ScriptedSpeech : public SpeechOutput
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScriptedSpeech)

public:
    explicit ScriptedSpeech(QObject *parent = nullptr) : SpeechOutput(parent) {}

    void prepare(const VoiceChoice &choice, Voices voices) override
    {
        prepares << choice;
        listings << (voices == Voices::Listed);
        m_prepared = false;
    }
    bool isPrepared() const override { return m_prepared; }
    void say(const QString &text) override
    {
        said << text;
        m_speaking = true;
    }
    void stop() override
    {
        ++stops;
        m_speaking = false;
    }

    // What the engine would answer.
    void finishPreparing()
    {
        m_prepared = true;
        VoiceCatalog catalog;
        catalog.engines = {QStringLiteral("speechd")};
        catalog.locales = {QLocale(QStringLiteral("en_GB")), QLocale(QStringLiteral("de_DE"))};
        catalog.voices = {{QStringLiteral("en_GB"), {QStringLiteral("English (Great Britain)"), QStringLiteral("English (Scotland)")}},
                          {QStringLiteral("de_DE"), {QStringLiteral("German")}}};
        catalog.listed = true;
        catalog.inForce = prepares.isEmpty() ? VoiceChoice{} : prepares.last();
        catalog.inForce.engine = QStringLiteral("speechd");
        if (catalog.inForce.locale.isEmpty())
            catalog.inForce.locale = QStringLiteral("en_GB");
        if (catalog.inForce.voice.isEmpty())
            catalog.inForce.voice = QStringLiteral("English (Great Britain)");
        emit prepared(catalog);
    }
    void finishSpeaking()
    {
        m_speaking = false;
        emit spoken();
    }
    // The engine reached the word at `offset` of the text it was last given.
    void reach(int offset) { emit wordReached(offset); }
    void fail(const QString &message)
    {
        m_speaking = false;
        m_prepared = false;
        emit failed(message);
    }
    bool isSpeaking() const { return m_speaking; }

    QList<VoiceChoice> prepares;
    QList<bool> listings; // each prepare asked for every voice
    QStringList said;
    int stops = 0;

private:
    bool m_prepared = false;
    bool m_speaking = false;
};
