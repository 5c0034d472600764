#pragma once

#include "common/roomcontext.h"
#include "speech/speechoutput.h"
#include "speech/voicedialog.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>

class QAction;
class QShortcut;
class ReadAloud;

// View, Read Aloud (a check item while reading) and Pause Reading, Esc to stop, and Tools, Read Aloud
// Voice: the book read aloud from the page shown, the voice kept in the settings file.
class ReadAloudTools : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ReadAloudTools)

public:
    // With Qt's speech engines, or with another output (tests script one).
    explicit ReadAloudTools(const RoomContext &room, QObject *parent = nullptr);
    ReadAloudTools(const RoomContext &room, std::unique_ptr<SpeechOutput> output, QObject *parent = nullptr);
    ~ReadAloudTools() override;

    ReadAloud &readAloud() const { return *m_readAloud; }
    const VoiceChoice &voice() const { return m_voice; }
    VoiceDialog *voiceDialog() const { return m_dialog; }

    // The line "Try" speaks.
    static QString trialLine();

private:
    void readAloudChosen(bool on);
    void pauseChosen();
    void updateItems();
    void showVoiceDialog();
    void onPrepared(const VoiceCatalog &catalog);
    void onOutputFailed(const QString &message);
    void tryVoice(const VoiceChoice &choice);
    void acceptVoice(const VoiceChoice &choice);
    void voiceDialogClosed();

    RoomContext m_room;
    std::unique_ptr<SpeechOutput> m_output;
    std::unique_ptr<ReadAloud> m_readAloud;
    VoiceChoice m_voice;
    std::optional<VoiceCatalog> m_catalog;
    QAction *m_readItem;
    QAction *m_pauseItem;
    QAction *m_voiceItem;
    QShortcut *m_escape;
    QPointer<VoiceDialog> m_dialog;
    bool m_trying = false; // a "Try" waits for its engine or is being spoken
};
