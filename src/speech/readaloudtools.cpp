#include "speech/readaloudtools.h"

#include "common/readershell.h"
#include "common/session.h"
#include "common/ui.h"
#include "speech/readaloud.h"
#include "speech/speechengine.h"
#include "speech/voicedialog.h"
#include "speech/voicesettings.h"

#include <QAction>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

ReadAloudTools::ReadAloudTools(const RoomContext &room, QObject *parent)
    : ReadAloudTools(room, std::make_unique<SpeechEngine>(), parent)
{
}

ReadAloudTools::ReadAloudTools(const RoomContext &room, std::unique_ptr<SpeechOutput> output, QObject *parent)
    : QObject(parent),
      m_room(room),
      m_output(std::move(output)),
      m_readAloud(std::make_unique<ReadAloud>(room.reading, *m_output)),
      m_voice(VoiceSettings::load(room.session.settings)),
      m_readItem(room.shell.serve(MenuAction::ReadAloud)),
      m_pauseItem(room.shell.serve(MenuAction::PauseReading)), // enabled only while reading, below
      m_voiceItem(room.shell.serve(MenuAction::ReadAloudVoice)),
      m_escape(new QShortcut(QKeySequence(Qt::Key_Escape), room.shell.dialogParent()))
{
    m_readItem->setCheckable(true);
    m_pauseItem->setCheckable(true);
    m_escape->setObjectName(QStringLiteral("keyStopReading"));
    m_escape->setContext(Qt::WindowShortcut);
    connect(m_readItem, &QAction::triggered, this, &ReadAloudTools::readAloudChosen);
    connect(m_pauseItem, &QAction::triggered, this, &ReadAloudTools::pauseChosen);
    connect(m_voiceItem, &QAction::triggered, this, &ReadAloudTools::showVoiceDialog);
    connect(m_escape, &QShortcut::activated, m_readAloud.get(), &ReadAloud::stop);
    connect(m_readAloud.get(), &ReadAloud::stateChanged, this, &ReadAloudTools::updateItems);
    connect(m_readAloud.get(), &ReadAloud::failed, this, [this](const QString &message) { m_room.ui.warn(message); });
    connect(m_output.get(), &SpeechOutput::prepared, this, &ReadAloudTools::onPrepared);
    connect(m_output.get(), &SpeechOutput::spoken, this, [this] { m_trying = false; });
    connect(m_output.get(), &SpeechOutput::failed, this, &ReadAloudTools::onOutputFailed);
    updateItems();
    // A reader who has read aloud before finds the engine open. Others are not made to start
    // speech-dispatcher at every start: their first Read Aloud opens it, which takes well under a second.
    if (!m_voice.engine.isEmpty())
        QTimer::singleShot(0, this, [this] {
            if (!m_output->isPrepared() && !m_readAloud->isActive())
                m_output->prepare(m_voice, SpeechOutput::Voices::Chosen);
        });
}

ReadAloudTools::~ReadAloudTools()
{
    // The reading stops before the engine it speaks with goes.
    m_readAloud->stop();
    m_readAloud.reset();
}

QString ReadAloudTools::trialLine()
{
    return QStringLiteral("This is the voice that will read the book to you.");
}

void ReadAloudTools::readAloudChosen(bool on)
{
    if (!on) {
        m_readAloud->stop();
        updateItems();
        return;
    }
    m_trying = false;
    // From the selection's start, else the caret; the caret stands at the top of a page just shown.
    const int offset = m_room.shell.pageSelection().start;
    m_readAloud->start(offset, m_voice);
    updateItems();
}

void ReadAloudTools::pauseChosen()
{
    if (m_readAloud->state() == ReadAloud::State::Paused)
        m_readAloud->resume();
    else
        m_readAloud->pause();
    updateItems();
}

void ReadAloudTools::updateItems()
{
    const ReadAloud::State state = m_readAloud->state();
    m_readItem->setChecked(state != ReadAloud::State::Stopped);
    m_pauseItem->setEnabled(state == ReadAloud::State::Reading || state == ReadAloud::State::Paused);
    m_pauseItem->setChecked(state == ReadAloud::State::Paused);
    m_escape->setEnabled(state != ReadAloud::State::Stopped);
}

void ReadAloudTools::onPrepared(const VoiceCatalog &catalog)
{
    m_catalog = catalog;
    // The voice first read with is kept, so that the next start has it ready.
    if (m_voice.engine.isEmpty() && m_readAloud->isActive()) {
        m_voice = catalog.inForce;
        // A settings file that cannot be written is told when the window saves the rest at its close.
        VoiceSettings::save(m_room.session.settings, m_voice);
    }
    if (m_dialog && catalog.listed)
        m_dialog->setCatalog(catalog);
    if (m_trying)
        m_output->say(trialLine());
}

// A failure while reading is the reading's to tell (ReadAloud::failed); the dialog shows its own.
void ReadAloudTools::onOutputFailed(const QString &message)
{
    m_catalog.reset();
    const bool wasTrying = std::exchange(m_trying, false);
    if (m_dialog) {
        m_dialog->setProblem(message);
        return;
    }
    if (wasTrying)
        m_room.ui.warn(message);
}

void ReadAloudTools::showVoiceDialog()
{
    if (!m_dialog) {
        m_dialog = new VoiceDialog(m_voice, m_room.shell.dialogParent());
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_dialog, &VoiceDialog::engineChosen, this, [this](const VoiceChoice &choice) {
            m_output->prepare(choice, SpeechOutput::Voices::Listed);
        });
        connect(m_dialog, &VoiceDialog::tryWanted, this, &ReadAloudTools::tryVoice);
        connect(m_dialog, &VoiceDialog::choiceAccepted, this, &ReadAloudTools::acceptVoice);
        connect(m_dialog, &QDialog::rejected, this, &ReadAloudTools::voiceDialogClosed);
        if (m_catalog && m_catalog->listed && m_output->isPrepared())
            m_dialog->setCatalog(*m_catalog);
        else
            m_output->prepare(m_voice, SpeechOutput::Voices::Listed);
    }
    m_dialog->show();
    m_dialog->raise();
    m_dialog->activateWindow();
}

void ReadAloudTools::tryVoice(const VoiceChoice &choice)
{
    m_readAloud->stop();
    m_output->stop();
    m_trying = true;
    m_output->prepare(choice, SpeechOutput::Voices::Listed);
}

void ReadAloudTools::acceptVoice(const VoiceChoice &choice)
{
    m_voice = choice;
    if (const StoreResult saved = VoiceSettings::save(m_room.session.settings, choice); !saved)
        m_room.ui.warn(QStringLiteral("Lumivane could not keep this voice for the next start:\r\n\r\n")
                       + saved.message());
    // Reading goes on in the new voice from its next sentence.
    if (m_trying) {
        m_output->stop();
        m_trying = false;
    }
    m_output->prepare(m_voice, SpeechOutput::Voices::Chosen);
}

void ReadAloudTools::voiceDialogClosed()
{
    if (m_trying) {
        m_output->stop();
        m_trying = false;
    }
    // A voice tried and not chosen gives way to the reader's own.
    if (!m_readAloud->isActive())
        m_output->prepare(m_voice, SpeechOutput::Voices::Chosen);
}
