/*
 * Runs one speech engine at a time for the reader: open() picks it and makes it ready, say() gives
 * it one numbered utterance, and signals tell how that ended. Speech-dispatcher is driven through
 * m_dispatcher and Qt's engines through m_speech; opening one kind lets go of the other, and the
 * later calls go to whichever is held. m_utterance ties them together: say() sets it, and it
 * returns to 0 when the utterance ends, fails or is stopped, so late signals from an engine find 0
 * and are dropped. An open() that succeeded has to come before say(). Failures leave as finished
 * messages that name the engine and what to install.
 */
#include "speech/speechworker.h"

#include "speech/speechdispatcher.h"

#include <QStandardPaths>
#include <QVoice>
#include <algorithm>

namespace {

const QString speechDispatcher = QStringLiteral("speechd");
const QString flite = QStringLiteral("flite");

// The name a reader knows an engine by.
QString engineName(const QString &engine)
{
    if (engine == speechDispatcher)
        return QStringLiteral("speech-dispatcher");
    return engine;
}

// What to install for an engine that is there but cannot speak.
QString mendFor(const QString &engine)
{
    // The advice depends on the engine that failed: speech-dispatcher lacks its voices or a sound
    // server, while with another engine the way out is to change to speech-dispatcher.
    if (engine == speechDispatcher)
        return QStringLiteral("Install the Debian packages speech-dispatcher and speech-dispatcher-espeak-ng "
                              "(speech-dispatcher starts by itself when it is wanted), and a sound server "
                              "such as pulseaudio.");
    return QStringLiteral("Choose speech-dispatcher in Tools, Read Aloud Voice (Debian packages "
                          "speech-dispatcher and speech-dispatcher-espeak-ng).");
}

} // namespace

// Starts with no engine. Engines are made in open(), so they belong to the thread that open() runs
// on.
SpeechWorker::SpeechWorker(QObject *parent) : QObject(parent) {}

// Defined here, where SpeechDispatcher is a complete type: the header only declares it, and
// unique_ptr cannot delete an incomplete one.
SpeechWorker::~SpeechWorker() = default;

bool SpeechWorker::speechDispatcherInstalled()
{
    // A variable that is set but empty counts as not set, and then the program must be found on
    // the path.
    return !qEnvironmentVariableIsEmpty("SPEECHD_ADDRESS")
           || !QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty();
}

QStringList SpeechWorker::availableEngines()
{
    QStringList engines;
    if (speechDispatcherInstalled())
        engines << speechDispatcher;
    // Qt may list speech-dispatcher among its own engines under the same name. Leaving that one
    // out keeps the name from appearing twice, and from appearing at all where
    // speechDispatcherInstalled() says no.
    for (const QString &engine : QTextToSpeech::availableEngines()) {
        if (engine != speechDispatcher)
            engines << engine;
    }
    return engines;
}

// With "flite" and "mock" installed and nothing chosen, the answer is "mock"; with "flite" alone
// the loop finds nothing and the last line gives "flite". An empty list gives an empty name, which
// open() takes as no engine.
QString SpeechWorker::preferredEngine(const QStringList &installed, const QString &chosen)
{
    if (!chosen.isEmpty() && installed.contains(chosen))
        return chosen;
    if (installed.contains(speechDispatcher))
        return speechDispatcher;
    // flite is kept for a machine without speech-dispatcher: it fails on some sound servers.
    for (const QString &engine : installed) {
        if (engine != flite)
            return engine;
    }
    return installed.isEmpty() ? QString() : installed.front();
}

// Each step is tried only when the one before found nothing. For a system set to de_AT, an engine
// offering en_GB and de_DE gets de_DE by language; one offering fr_FR and en_GB has no German and
// gets en_GB, by the English step.
QLocale SpeechWorker::preferredLocale(const QList<QLocale> &offered, const QString &chosen, const QLocale &system)
{
    auto named = [&](const QString &name) {
        return std::find_if(offered.begin(), offered.end(), [&](const QLocale &l) { return l.name() == name; });
    };
    auto ofLanguage = [&](QLocale::Language language) {
        return std::find_if(offered.begin(), offered.end(), [&](const QLocale &l) { return l.language() == language; });
    };
    if (auto it = named(chosen); !chosen.isEmpty() && it != offered.end())
        return *it;
    if (auto it = named(system.name()); it != offered.end())
        return *it;
    // The C locale stands for no language, so such a system goes on to the English steps.
    if (auto it = ofLanguage(system.language()); system.language() != QLocale::C && it != offered.end())
        return *it;
    if (auto it = named(QStringLiteral("en_US")); it != offered.end())
        return *it;
    if (auto it = ofLanguage(QLocale::English); it != offered.end())
        return *it;
    return offered.isEmpty() ? QLocale::c() : offered.front();
}

QString SpeechWorker::noEngineMessage()
{
    return QStringLiteral("Read Aloud has nothing to speak with: no speech engine is installed.\r\n\r\n"
                          "Install the Debian packages speech-dispatcher and speech-dispatcher-espeak-ng "
                          "(or, without speech-dispatcher, qt6-speech-flite-plugin).");
}

QString SpeechWorker::openFailedMessage(const QString &engine, const QString &reason)
{
    // One arg() call fills all three places at once, so a "%3" inside the engine's own reason
    // stays text and is not filled in.
    return QStringLiteral("Read Aloud could not start the speech engine %1: %2\r\n\r\n%3")
        .arg(engineName(engine), reason.isEmpty() ? QStringLiteral("it gave no reason.") : reason, mendFor(engine));
}

QString SpeechWorker::noVoiceMessage(const QString &engine)
{
    // Speech-dispatcher is already running when this is told, so only the package with the voices
    // is named.
    if (engine == speechDispatcher)
        return QStringLiteral("Read Aloud has no voice to speak with: speech-dispatcher offers none.\r\n\r\n"
                              "Install the Debian package speech-dispatcher-espeak-ng, which brings its voices.");
    return QStringLiteral("Read Aloud has no voice to speak with: the speech engine %1 offers none.\r\n\r\n%2")
        .arg(engineName(engine), mendFor(engine));
}

QString SpeechWorker::speakingFailedMessage(const QString &engine, const QString &reason)
{
    return QStringLiteral("Reading aloud has stopped: the speech engine %1 failed (%2).\r\n\r\n%3")
        .arg(engineName(engine), reason, mendFor(engine));
}

QString SpeechWorker::noAnswerMessage(const QString &engine)
{
    return QStringLiteral("Reading aloud has stopped: the speech engine %1 stopped answering.\r\n\r\n"
                          "It may have no sound output (speech-dispatcher speaks through a sound server such as "
                          "pulseaudio), or it may have ended. Read Aloud tries it again when you next start it.")
        .arg(engineName(engine));
}

// What is being said goes on: another voice takes over from the next utterance.
void SpeechWorker::open(const VoiceChoice &choice, bool listVoices)
{
    // A chosen engine that is no longer installed is replaced here without a failure; the catalog
    // sent with opened() tells which one is in force.
    const QString engine = preferredEngine(availableEngines(), choice.engine);
    if (engine.isEmpty()) {
        close();
        emit openFailed(noEngineMessage());
        return;
    }
    if (engine == speechDispatcher) {
        openDispatcher(choice, listVoices);
        return;
    }
    // say() and catalog() look at m_dispatcher first, so it has to go before a Qt engine can be
    // used.
    m_dispatcher.reset();
    // Another voice, rate or pitch in the engine already open takes no new start of it.
    if (!m_speech || m_speech->engine() != engine || m_speech->state() == QTextToSpeech::Error) {
        close();
        // Connected only when newly made: an engine that is kept already has its connections, and
        // a second set would tell everything twice.
        m_speech = new QTextToSpeech(engine, this);
        if (m_speech->state() == QTextToSpeech::Error) {
            // Read before close(), which deletes the engine that holds the text.
            const QString reason = m_speech->errorString();
            close();
            emit openFailed(openFailedMessage(engine, reason));
            return;
        }
        connect(m_speech, &QTextToSpeech::stateChanged, this, &SpeechWorker::onStateChanged);
        connect(m_speech, &QTextToSpeech::errorOccurred, this, &SpeechWorker::onError);
    }
    // The language is set before the voices are asked for, since Qt lists only the voices of the
    // current language.
    const QList<QLocale> locales = m_speech->availableLocales();
    if (!locales.isEmpty())
        m_speech->setLocale(preferredLocale(locales, choice.locale, QLocale::system()));
    const QList<QVoice> voices = m_speech->availableVoices();
    // Closing leaves m_speech null, so a later say() fails at once rather than speaking through an
    // engine without a voice.
    if (locales.isEmpty() || voices.isEmpty()) {
        close();
        emit openFailed(noVoiceMessage(engine));
        return;
    }
    // A voice name that is empty or not in this language leaves the voice the engine took with the
    // language.
    if (auto it = std::find_if(voices.begin(), voices.end(), [&](const QVoice &v) { return v.name() == choice.voice; });
        it != voices.end())
        m_speech->setVoice(*it);
    // Qt takes rate and pitch from -1 to 1, so a stored choice of 1.5 is opened as 1.
    m_speech->setRate(std::clamp(choice.rate, -1.0, 1.0));
    m_speech->setPitch(std::clamp(choice.pitch, -1.0, 1.0));
    emit opened(catalog(listVoices));
}

void SpeechWorker::openDispatcher(const VoiceChoice &choice, bool listVoices)
{
    // The QPointer turns null with the deletion, and deleting null does nothing when no Qt engine
    // was open.
    delete m_speech.data();
    // The object is kept from one open to the next, so these connections are made once.
    if (!m_dispatcher) {
        m_dispatcher = std::make_unique<SpeechDispatcher>();
        connect(m_dispatcher.get(), &SpeechDispatcher::wordReached, this, [this](int offset) {
            if (m_utterance != 0)
                emit wordReached(m_utterance, offset);
        });
        connect(m_dispatcher.get(), &SpeechDispatcher::finished, this, [this] {
            // The number is taken and cleared before the signal goes out, so a second finish for
            // the same utterance finds 0 and is not told.
            if (m_utterance != 0)
                emit spoken(std::exchange(m_utterance, 0));
        });
    }
    // The answer is empty on success, the noVoice() text when there are no voices, and otherwise
    // the reason to show. The noVoice() text is compared first because it has a message of its
    // own.
    const QString problem = m_dispatcher->open(choice);
    if (problem == SpeechDispatcher::noVoice()) {
        emit openFailed(noVoiceMessage(speechDispatcher));
        return;
    }
    if (!problem.isEmpty()) {
        emit openFailed(openFailedMessage(speechDispatcher, problem));
        return;
    }
    emit opened(catalog(listVoices));
}

// Called once an engine is open. For a Qt engine it is const in name only: it walks the engine
// through every language to list the voices, then puts the language and voice back.
VoiceCatalog SpeechWorker::catalog(bool listVoices) const
{
    VoiceCatalog catalog;
    catalog.engines = availableEngines();
    if (m_dispatcher && m_dispatcher->isOpen()) {
        catalog.inForce = m_dispatcher->inForce();
        if (listVoices) {
            catalog.locales = m_dispatcher->locales();
            catalog.voices = m_dispatcher->voices();
            catalog.listed = true;
        }
        return catalog;
    }
    catalog.listed = true; // Qt's engines list their voices as they open
    catalog.locales = m_speech->availableLocales();
    const QLocale inForce = m_speech->locale();
    const QVoice voice = m_speech->voice();
    // Every language's voices, for the dialog; listing them takes milliseconds once the engine is open.
    for (const QLocale &locale : catalog.locales) {
        m_speech->setLocale(locale);
        QStringList names;
        for (const QVoice &v : m_speech->availableVoices())
            names << v.name();
        catalog.voices.insert(locale.name(), names);
    }
    // Language first, then voice: setting the language can change the voice, which would undo the
    // other order.
    m_speech->setLocale(inForce);
    m_speech->setVoice(voice);
    // Read back from the engine, so the dialog shows what it really took and not what was asked
    // for.
    catalog.inForce = {m_speech->engine(), inForce.name(), m_speech->voice().name(), m_speech->rate(),
                       m_speech->pitch()};
    return catalog;
}

void SpeechWorker::say(quint64 utterance, const QString &text)
{
    if (m_dispatcher && m_dispatcher->isOpen()) {
        // Set before the call, so that a word or an end told from within say() is already matched
        // to this utterance.
        m_utterance = utterance;
        if (!m_dispatcher->say(text)) {
            m_utterance = 0;
            emit speakingFailed(utterance, speakingFailedMessage(speechDispatcher, QStringLiteral("it would not take the text")));
        }
        return;
    }
    if (!m_speech) {
        emit speakingFailed(utterance, noAnswerMessage(QString()));
        return;
    }
    // The Speaking state that follows is ignored by onStateChanged(); the next Ready ends the
    // utterance.
    m_utterance = utterance;
    m_speech->say(text);
}

void SpeechWorker::stop()
{
    // Cleared before the engines are stopped: stopping brings a Qt engine back to Ready, which
    // onStateChanged() would otherwise tell as spoken.
    m_utterance = 0;
    if (m_dispatcher)
        m_dispatcher->stop();
    if (m_speech)
        m_speech->stop();
}

// The dispatcher is closed but its object stays for the next open, while the Qt engine is deleted.
// An utterance under way ends without a signal.
void SpeechWorker::close()
{
    m_utterance = 0;
    if (m_dispatcher)
        m_dispatcher->close();
    if (m_speech)
        m_speech->stop();
    delete m_speech.data();
}

// Qt reports states and not utterances, so Ready means "spoken" only while an utterance is set.
void SpeechWorker::onStateChanged(QTextToSpeech::State state)
{
    if (m_utterance == 0)
        return;
    if (state == QTextToSpeech::Ready) {
        const quint64 done = std::exchange(m_utterance, 0);
        emit spoken(done);
    } else if (state == QTextToSpeech::Error) {
        const quint64 failed = std::exchange(m_utterance, 0);
        emit speakingFailed(failed, speakingFailedMessage(m_speech->engine(), m_speech->errorString()));
    }
}

// Qt can report one failure both here and as the Error state. Whichever comes first clears the
// number, so the reader is told once.
void SpeechWorker::onError(QTextToSpeech::ErrorReason, const QString &text)
{
    if (m_utterance == 0)
        return;
    const quint64 failed = std::exchange(m_utterance, 0);
    emit speakingFailed(failed, speakingFailedMessage(m_speech->engine(), text));
}
