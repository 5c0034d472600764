/*
 * Speaks text through libspeechd on one connection and turns the library's callbacks into Qt
 * signals. open() connects when needed and applies language, voice, rate and pitch; say() then
 * sends one message and keeps its id. Callbacks look up the client id under a mutex and queue the
 * event to the object's own thread. There onEvent() drops events whose id is not m_message, so
 * stop() and close() silence late answers by resetting it to -1.
 */
#include "speech/speechdispatcher.h"

#include "speech/speechoutput.h"
#include "speech/spokentext.h"

#include <QHash>
#include <QMutex>
#include <algorithm>
#include <libspeechd.h>

// The library calls back with the client's id and no pointer of ours, on its own thread: the connections
// open are found here, and each answer is handed to its connection's thread.
struct SpeechDispatcherEvents
{
    static QMutex &lock()
    {
        static QMutex mutex;
        return mutex;
    }
    // Maps client id to object for the connections now open. More than one thread reaches it, so
    // callers hold lock() for every access.
    static QHash<size_t, SpeechDispatcher *> &open()
    {
        static QHash<size_t, SpeechDispatcher *> connections;
        return connections;
    }
    static void post(size_t message, size_t client, SPDNotificationType type, const char *mark)
    {
        // Held until the call is queued: close() needs the same lock to remove the entry, so the
        // destructor cannot finish between the lookup and the post.
        const QMutexLocker locked(&lock());
        SpeechDispatcher *to = open().value(client);
        if (!to)
            return;
        const QString name = mark ? QString::fromUtf8(mark) : QString();
        QMetaObject::invokeMethod(
            to, [to, message, type, name] { to->onEvent(static_cast<int>(message), type, name); },
            Qt::QueuedConnection);
    }
    static void event(size_t message, size_t client, SPDNotificationType type) { post(message, client, type, nullptr); }
    static void mark(size_t message, size_t client, SPDNotificationType type, char *name)
    {
        post(message, client, type, name);
    }
};

SpeechDispatcher::SpeechDispatcher(QObject *parent) : QObject(parent) {}

SpeechDispatcher::~SpeechDispatcher()
{
    close();
}

// Gives the tag with hyphens: de_DE becomes de-DE, and an empty choice under a C system locale
// becomes en-US.
QString SpeechDispatcher::languageTag(const QString &chosenLocale, const QLocale &system)
{
    QString name = chosenLocale.isEmpty() ? system.name() : chosenLocale;
    // Under the C locale there is no language to follow.
    if (name.isEmpty() || name == QLatin1String("C") || QLocale(name).language() == QLocale::C)
        name = QStringLiteral("en_US");
    return name.replace(QLatin1Char('_'), QLatin1Char('-'));
}

QString SpeechDispatcher::connectToServer()
{
    char *error = nullptr;
    // speech-dispatcher's own address (SPEECHD_ADDRESS, else the user's socket), started when wanted.
    m_connection = spd_open2("lumivane", "read-aloud", nullptr, SPD_MODE_THREADED, nullptr, 1, &error);
    QString reason = error ? QString::fromUtf8(error).trimmed() : QString();
    free(error);
    if (!m_connection)
        return reason.isEmpty() ? QStringLiteral("it could not be reached.") : reason;
    m_clientId = static_cast<size_t>(std::max(0, spd_get_client_id(m_connection)));
    {
        // Registered before notifications are switched on, so that the first event already finds
        // its object.
        const QMutexLocker locked(&SpeechDispatcherEvents::lock());
        SpeechDispatcherEvents::open().insert(m_clientId, this);
    }
    m_connection->callback_end = &SpeechDispatcherEvents::event;
    m_connection->callback_cancel = &SpeechDispatcherEvents::event;
    m_connection->callback_im = &SpeechDispatcherEvents::mark;
    spd_set_notification_on(m_connection, SPD_END);
    spd_set_notification_on(m_connection, SPD_CANCEL);
    spd_set_notification_on(m_connection, SPD_INDEX_MARKS);
    spd_set_data_mode(m_connection, SPD_DATA_SSML);
    // A new connection may offer other voices, so the next listVoices() asks again.
    m_listed = false;
    return {};
}

QString SpeechDispatcher::open(const VoiceChoice &choice)
{
    const bool wasOpen = m_connection != nullptr;
    if (!wasOpen) {
        if (QString problem = connectToServer(); !problem.isEmpty())
            return problem;
    }
    char **modules = spd_list_modules(m_connection);
    // A server that ended since (or was started again) is connected to afresh.
    if (!modules && wasOpen) {
        close();
        if (QString problem = connectToServer(); !problem.isEmpty())
            return problem;
        modules = spd_list_modules(m_connection);
    }
    // Closing on failure leaves isOpen() false, so the next open() connects from the start.
    if (!modules) {
        close();
        return QStringLiteral("it does not answer.");
    }
    // Without an output module there is no voice; "dummy" is the one that says it has none.
    bool speaking = false;
    for (char **module = modules; *module; ++module)
        speaking = speaking || qstrcmp(*module, "dummy") != 0;
    free_spd_modules(modules);
    if (!speaking) {
        close();
        return noVoice();
    }
    // Kept with an underscore, as QLocale names are; the next line turns it back into a hyphen for
    // the server.
    m_locale = languageTag(choice.locale, QLocale::system()).replace(QLatin1Char('-'), QLatin1Char('_'));
    spd_set_language(m_connection, languageTag(m_locale, QLocale::system()).toUtf8().constData());
    m_voice = choice.voice;
    if (!m_voice.isEmpty())
        spd_set_synthesis_voice(m_connection, m_voice.toUtf8().constData());
    // Choices run from -1 to 1 and the server takes -100 to 100: 0.25 is sent as 25, and 1.5 is
    // first cut to 1.
    m_rate = std::clamp(choice.rate, -1.0, 1.0);
    m_pitch = std::clamp(choice.pitch, -1.0, 1.0);
    spd_set_voice_rate(m_connection, static_cast<int>(m_rate * 100));
    spd_set_voice_pitch(m_connection, static_cast<int>(m_pitch * 100));
    return {};
}

void SpeechDispatcher::close()
{
    if (!m_connection)
        return;
    {
        // Out of the table first: from here callbacks find no object to post to, and an event
        // already queued fails the id check in onEvent().
        const QMutexLocker locked(&SpeechDispatcherEvents::lock());
        SpeechDispatcherEvents::open().remove(m_clientId);
    }
    spd_cancel(m_connection);
    spd_close(m_connection);
    m_connection = nullptr;
    m_message = -1;
}

bool SpeechDispatcher::say(const QString &text)
{
    if (!m_connection)
        return false;
    // An end event may arrive before spd_say() returns, but it is queued to this thread and so is
    // handled after m_message holds the id. A refusal leaves a negative id, which onEvent()
    // matches to nothing.
    m_message = spd_say(m_connection, SPD_MESSAGE, SpokenText::withWordMarks(text).toUtf8().constData());
    return m_message >= 0;
}

void SpeechDispatcher::stop()
{
    // Cleared before the cancel, so nothing further of this message is emitted, finished()
    // included.
    m_message = -1;
    if (m_connection)
        spd_cancel(m_connection);
}

void SpeechDispatcher::onEvent(int message, int type, const QString &mark)
{
    if (message != m_message || m_message < 0)
        return;
    switch (type) {
    case SPD_EVENT_INDEX_MARK: {
        bool numbered = false;
        const int offset = mark.toInt(&numbered);
        // speech-dispatcher's own marks are named otherwise.
        if (numbered)
            emit wordReached(offset);
        break;
    }
    case SPD_EVENT_END:
        // Reset before the signal, so that a slot calling say() from it keeps its new id.
        m_message = -1;
        emit finished();
        break;
    default:
        break;
    }
}

// Fills both caches on the first request after a connection is made; without a connection it
// leaves them as they are.
void SpeechDispatcher::listVoices() const
{
    if (m_listed || !m_connection)
        return;
    m_locales.clear();
    m_voices.clear();
    SPDVoice **voices = spd_list_synthesis_voices(m_connection);
    for (SPDVoice **voice = voices; voice && *voice; ++voice) {
        if (!(*voice)->name || !(*voice)->language)
            continue;
        const QLocale locale(QString::fromUtf8((*voice)->language));
        if (locale.language() == QLocale::C)
            continue;
        // name() fills in a territory, so voices for en and en-US both go under en_US, and that
        // locale is listed once.
        if (!m_voices.contains(locale.name()))
            m_locales << locale;
        m_voices[locale.name()] << QString::fromUtf8((*voice)->name);
    }
    free_spd_voices(voices);
    m_listed = true;
}

QList<QLocale> SpeechDispatcher::locales() const
{
    listVoices();
    return m_locales;
}

QHash<QString, QStringList> SpeechDispatcher::voices() const
{
    listVoices();
    return m_voices;
}

VoiceChoice SpeechDispatcher::inForce() const
{
    return {QStringLiteral("speechd"), m_locale, m_voice, m_rate, m_pitch};
}
