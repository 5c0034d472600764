/*
 * Runs a SpeechWorker on its own thread, so that slow engine calls do not block the caller.
 * Requests go out as queued calls and answers come back as signals. Each say() takes a new number,
 * and answers carrying an older one are dropped; a timer turns a missing answer into a failure.
 */
#include "speech/speechengine.h"

#include "speech/speechworker.h"

SpeechEngine::SpeechEngine(QObject *parent) : SpeechOutput(parent), m_worker(new SpeechWorker)
{
    m_thread.setObjectName(QStringLiteral("speech"));
    m_worker->moveToThread(&m_thread);
    // The worker has no parent, since an object with one cannot change threads; this is what
    // deletes it.
    connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    connect(m_worker, &SpeechWorker::opened, this, &SpeechEngine::onOpened);
    connect(m_worker, &SpeechWorker::openFailed, this, &SpeechEngine::onOpenFailed);
    connect(m_worker, &SpeechWorker::spoken, this, &SpeechEngine::onSpoken);
    connect(m_worker, &SpeechWorker::wordReached, this, &SpeechEngine::onWordReached);
    connect(m_worker, &SpeechWorker::speakingFailed, this, &SpeechEngine::onSpeakingFailed);
    m_answerLimit.setSingleShot(true);
    connect(&m_answerLimit, &QTimer::timeout, this, &SpeechEngine::onNoAnswer);
    m_thread.start();
}

// The blocking call waits for requests queued earlier, then for close(). It needs the thread's
// event loop still running, so quit() comes after it.
SpeechEngine::~SpeechEngine()
{
    // Silence before the engine goes: speech-dispatcher would finish a text its client left behind.
    QMetaObject::invokeMethod(m_worker, &SpeechWorker::close, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

// A text of 100 characters gets 5000 + 100 * 300 = 35000 ms. The cap comes before the cast and
// keeps the product within an int.
int SpeechEngine::answerLimitMs(qsizetype characters)
{
    // Far beyond the slowest rate of any voice (about 7 characters a second), and time to begin.
    return 5000 + static_cast<int>(std::min<qsizetype>(characters, 100000)) * 300;
}

void SpeechEngine::prepare(const VoiceChoice &choice, Voices voices)
{
    m_prepared = false;
    m_opening = true;
    m_engine = choice.engine;
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, choice, voices] { worker->open(choice, voices == Voices::Listed); }, Qt::QueuedConnection);
}

void SpeechEngine::say(const QString &text)
{
    // If 4 was current, this text is 5 and late answers for 4 no longer count.
    const quint64 utterance = ++m_utterance;
    m_answerLimit.start(answerLimitMs(text.size()));
    QMetaObject::invokeMethod(m_worker, [worker = m_worker, utterance, text] { worker->say(utterance, text); },
                              Qt::QueuedConnection);
}

void SpeechEngine::stop()
{
    m_answerLimit.stop();
    ++m_utterance; // what the engine says of the one stopped is no longer heard
    QMetaObject::invokeMethod(m_worker, &SpeechWorker::stop, Qt::QueuedConnection);
}

void SpeechEngine::onOpened(const VoiceCatalog &catalog)
{
    m_opening = false;
    m_prepared = true;
    // The engine opened may differ from the one asked for; onNoAnswer() names this one.
    m_engine = catalog.inForce.engine;
    emit prepared(catalog);
}

void SpeechEngine::onOpenFailed(const QString &message)
{
    m_opening = false;
    m_prepared = false;
    emit failed(message);
}

void SpeechEngine::onSpoken(quint64 utterance)
{
    if (utterance != m_utterance)
        return;
    m_answerLimit.stop();
    emit spoken();
}

// A word reached does not restart the timer: the limit covers the whole text.
void SpeechEngine::onWordReached(quint64 utterance, int offset)
{
    if (utterance == m_utterance)
        emit wordReached(offset);
}

void SpeechEngine::onSpeakingFailed(quint64 utterance, const QString &message)
{
    if (utterance != m_utterance)
        return;
    m_answerLimit.stop();
    ++m_utterance;
    m_prepared = false; // opened again at the next start, which finds a server started since
    emit failed(message);
}

void SpeechEngine::onNoAnswer()
{
    ++m_utterance;
    m_prepared = false;
    // Queued, not blocking: the worker may be stuck in the very call that gave no answer.
    QMetaObject::invokeMethod(m_worker, &SpeechWorker::close, Qt::QueuedConnection);
    emit failed(SpeechWorker::noAnswerMessage(m_engine));
}
