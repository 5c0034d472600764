#pragma once

#include "speech/speechoutput.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

// Tools, Read Aloud Voice: the engine, the language and voice, the rate and the pitch, and "Try" to hear
// them. It lists what the engine in use offers; choosing another engine asks for its voices.
class VoiceDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VoiceDialog)

public:
    explicit VoiceDialog(const VoiceChoice &choice, QWidget *parent = nullptr);
    ~VoiceDialog() override;

    // What the engine offers; the choice shown keeps what it can of the reader's.
    void setCatalog(const VoiceCatalog &catalog);
    // Why the engine chosen cannot speak; the dialog stays open for another choice.
    void setProblem(const QString &message);
    VoiceChoice choice() const;

    static constexpr int levelSteps = 10; // a slider from -10 to 10 for -1 to 1

signals:
    // The reader chose another engine: its voices are wanted.
    void engineChosen(const VoiceChoice &choice);
    void tryWanted(const VoiceChoice &choice);
    void choiceAccepted(const VoiceChoice &choice);

private:
    void fillVoices();
    void chooseEngine();

    VoiceChoice m_choice;
    VoiceCatalog m_catalog;
    QComboBox *m_engine;
    QComboBox *m_language;
    QComboBox *m_voice;
    QSlider *m_rate;
    QSlider *m_pitch;
    QLabel *m_status;
    QPushButton *m_try;
    bool m_filling = false;
};
