// Reading aloud through the real window with the real engine: speech-dispatcher speaking into a
// PulseAudio null sink that the test starts and records.
#include "common/textbox.h"
#include "reader/readerfixture.h"
#include "speech/readaloud.h"
#include "speech/readaloudtools.h"
#include "speech/voicedialog.h"
#include "soundserver.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

namespace {

// Short sentences but the first, two sections a page, so the marked sentence and the page move soon; the
// first is long enough to pause in.
std::vector<TestRow> book()
{
    return {
        {1, QStringLiteral("I"), 3, QStringLiteral("Peace be with you, and with all who dwell in this house, at morning and at evening. Grace is given freely."), QVariant()},
        {2, QStringLiteral("II"), 3, QStringLiteral("Light comes in the morning."), QVariant()},
        {3, QStringLiteral("III"), 4, QStringLiteral("Bread is broken and shared. The table is set."), QVariant()},
        {4, QStringLiteral("IV"), 4, QStringLiteral("Night falls softly."), QVariant()},
    };
}

constexpr int speechBoundMs = 30000; // how long the engine may take to begin or to go on, at most

} // namespace

class TestReadAloudEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void speaksAndMarksOneSentenceAfterAnother();
    void turnsThePageAndReadsOn();
    void escapeGivesSilence();
    void aSecondStartSpeaksSooner();
    void pausesAndResumesAtTheWordReached();
    void aVoiceChosenWhileReadingReadsOn();
    void nothingToSpeakWith_data();
    void nothingToSpeakWith();
    void anEngineThatEndsMidReadingStopsWithAMessage();

private:
    // The sentence the page pane shows marked: the one run drawn underlined.
    QString marked() const
    {
        QStringList runs;
        for (const QTextEdit::ExtraSelection &run : m_reader->window->pagePane()->extraSelections()) {
            if (run.format.fontUnderline())
                runs << run.cursor.selectedText();
        }
        return runs.join(QLatin1Char('|'));
    }
    void pressCtrlR() { QTest::keyClick(m_reader->window.get(), Qt::Key_R, Qt::ControlModifier); }
    void speakingHeard()
    {
        m_sound.mark();
        QTRY_VERIFY_WITH_TIMEOUT(m_sound.peakSinceMark() > SoundServer::speechLevel, speechBoundMs);
    }

    SoundServer m_sound;
    std::unique_ptr<Reader> m_reader;
    std::unique_ptr<ReadAloudTools> m_tools;
};

void TestReadAloudEngine::initTestCase()
{
    const QString problem = m_sound.start();
    if (!problem.isEmpty())
        QFAIL(qPrintable(problem));
}

void TestReadAloudEngine::init()
{
    m_reader = std::make_unique<Reader>(book(), 2);
    QVERIFY(m_reader->start());
    m_tools = std::make_unique<ReadAloudTools>(m_reader->room());
    m_reader->window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_reader->window.get()));
}

void TestReadAloudEngine::cleanup()
{
    m_tools.reset();
    m_reader.reset();
}

void TestReadAloudEngine::speaksAndMarksOneSentenceAfterAnother()
{
    QElapsedTimer sinceKey;
    m_sound.mark();
    sinceKey.start();
    pressCtrlR();
    QVERIFY(m_reader->item("mnuView_12")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(m_sound.peakSinceMark() > SoundServer::speechLevel, speechBoundMs);
    // A figure, not a pass mark (bench/ has them): speech-dispatcher, started by the test a moment before,
    // may still be starting its voices.
    qInfo("speaking was heard %lld ms after the first Ctrl+R", static_cast<long long>(sinceKey.elapsed()));
    QCOMPARE(m_tools->readAloud().state(), ReadAloud::State::Reading);
    QCOMPARE(marked(), QStringLiteral("Peace be with you, and with all who dwell in this house, at morning and at evening."));
    QTRY_COMPARE_WITH_TIMEOUT(marked(), QStringLiteral("Grace is given freely."), speechBoundMs);
    speakingHeard();
    QVERIFY(m_reader->ui.messages.isEmpty());
}

void TestReadAloudEngine::turnsThePageAndReadsOn()
{
    const QString firstCaption = m_reader->window->windowTitle();
    // From the last sentence of the page, so the turn comes soon.
    const int lastSentence = static_cast<int>(m_reader->reading.page().text.indexOf(QStringLiteral("Light comes")));
    m_reader->window->pagePane()->setSelection(lastSentence, 0);
    pressCtrlR();
    QTRY_COMPARE_WITH_TIMEOUT(marked(), QStringLiteral("Light comes in the morning."), speechBoundMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->currentId(), 3, speechBoundMs);
    QVERIFY(m_reader->window->windowTitle() != firstCaption);
    QCOMPARE(m_reader->window->windowTitle(), m_reader->reading.page().caption);
    QCOMPARE(m_tools->readAloud().state(), ReadAloud::State::Reading);
    speakingHeard();
    QCOMPARE(marked(), QStringLiteral("Bread is broken and shared."));
}

void TestReadAloudEngine::escapeGivesSilence()
{
    pressCtrlR();
    speakingHeard();
    const QString caption = m_reader->window->windowTitle();
    QTest::keyClick(m_reader->window.get(), Qt::Key_Escape);
    QCOMPARE(m_tools->readAloud().state(), ReadAloud::State::Stopped);
    QVERIFY(!m_reader->item("mnuView_12")->isChecked());
    QTRY_VERIFY_WITH_TIMEOUT(m_sound.silentSamples() >= SoundServer::samplesPerSecond, speechBoundMs);
    // A second of silence, and two more recorded after it, counted in samples: silence all through, and
    // nothing changed.
    m_sound.mark();
    QTRY_VERIFY_WITH_TIMEOUT(m_sound.samplesSinceMark() >= 2 * SoundServer::samplesPerSecond, speechBoundMs);
    QVERIFY2(m_sound.peakSinceMark() < SoundServer::silenceLevel, qPrintable(QString::number(m_sound.peakSinceMark())));
    QCOMPARE(m_tools->readAloud().state(), ReadAloud::State::Stopped);
    QCOMPARE(m_reader->window->windowTitle(), caption);
    QCOMPARE(marked(), QString());
    QVERIFY(m_reader->ui.messages.isEmpty());
}

void TestReadAloudEngine::aSecondStartSpeaksSooner()
{
    pressCtrlR();
    speakingHeard();
    QTest::keyClick(m_reader->window.get(), Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(m_sound.silentSamples() >= SoundServer::samplesPerSecond, speechBoundMs);
    QElapsedTimer sinceKey;
    m_sound.mark();
    sinceKey.start();
    pressCtrlR();
    QTRY_VERIFY_WITH_TIMEOUT(m_sound.peakSinceMark() > SoundServer::speechLevel, speechBoundMs);
    // The figure with the engine ready, as at every start after the first reading.
    qInfo("speaking was heard %lld ms after Ctrl+R with the engine ready", static_cast<long long>(sinceKey.elapsed()));
    QCOMPARE(marked(), QStringLiteral("Peace be with you, and with all who dwell in this house, at morning and at evening."));
}

void TestReadAloudEngine::pausesAndResumesAtTheWordReached()
{
    pressCtrlR();
    ReadAloud &reading = m_tools->readAloud();
    const QString whole = QStringLiteral("Section one. Peace be with you, and with all who dwell in this house, at morning and at evening.");
    // The engine tells each word as it speaks it; pause once it is past the first three, long before the end.
    QTRY_VERIFY_WITH_TIMEOUT(reading.state() == ReadAloud::State::Reading
                                 && reading.fromWordReached().size() < whole.size() - 14,
                             speechBoundMs);
    QTest::keyClick(m_reader->window.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(reading.state(), ReadAloud::State::Paused);
    const QString rest = reading.fromWordReached();
    QVERIFY2(whole.endsWith(rest) && !rest.isEmpty() && rest.front().isLetter(), qPrintable(rest));
    // Paused is silent: a second of silence, then a second more recorded all silent.
    QTRY_VERIFY_WITH_TIMEOUT(m_sound.silentSamples() >= SoundServer::samplesPerSecond, speechBoundMs);
    m_sound.mark();
    QTRY_VERIFY_WITH_TIMEOUT(m_sound.samplesSinceMark() >= SoundServer::samplesPerSecond, speechBoundMs);
    QVERIFY2(m_sound.peakSinceMark() < SoundServer::silenceLevel, qPrintable(QString::number(m_sound.peakSinceMark())));
    QCOMPARE(reading.fromWordReached(), rest);
    QCOMPARE(marked(), QStringLiteral("Peace be with you, and with all who dwell in this house, at morning and at evening."));
    // Resumed, the rest of the sentence is heard and the engine says when it is done, so reading goes on.
    QTest::keyClick(m_reader->window.get(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(reading.state(), ReadAloud::State::Reading);
    speakingHeard();
    QTRY_COMPARE_WITH_TIMEOUT(marked(), QStringLiteral("Grace is given freely."), speechBoundMs);
    QVERIFY(m_reader->ui.messages.isEmpty());
}

void TestReadAloudEngine::aVoiceChosenWhileReadingReadsOn()
{
    pressCtrlR();
    speakingHeard();
    m_reader->item("mnuTools_9")->trigger();
    VoiceDialog *dialog = m_tools->voiceDialog();
    QVERIFY(dialog);
    // Once every voice is listed (seconds, on the speech thread), OK while the first sentence is spoken.
    QTRY_VERIFY_WITH_TIMEOUT(dialog->findChild<QPushButton *>(QStringLiteral("cmdTry"))->isEnabled(), speechBoundMs);
    dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    // The engine made ready again with the choice still tells the end of the sentence, so reading goes on.
    QTRY_COMPARE_WITH_TIMEOUT(marked(), QStringLiteral("Grace is given freely."), speechBoundMs);
    QCOMPARE(m_tools->readAloud().state(), ReadAloud::State::Reading);
    QVERIFY(m_reader->ui.messages.isEmpty());
}

void TestReadAloudEngine::nothingToSpeakWith_data()
{
    QTest::addColumn<QString>("naming");
    QTest::newRow("no speech-dispatcher to reach") << "Debian packages speech-dispatcher";
}

void TestReadAloudEngine::nothingToSpeakWith()
{
    QFETCH(QString, naming);
    // From the window's start on, as the engine is opened as soon as the window is up.
    m_tools.reset();
    const QByteArray address = qgetenv("SPEECHD_ADDRESS");
    const auto restore = qScopeGuard([&] { qputenv("SPEECHD_ADDRESS", address); });
    qputenv("SPEECHD_ADDRESS", m_sound.nowhere().toUtf8());
    m_tools = std::make_unique<ReadAloudTools>(m_reader->room());
    const qint64 firstId = m_reader->currentId();
    pressCtrlR();
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->ui.messages.size(), 1, speechBoundMs);
    QVERIFY2(m_reader->ui.messages.first().text.contains(naming), qPrintable(m_reader->ui.messages.first().text));
    QCOMPARE(m_tools->readAloud().state(), ReadAloud::State::Stopped);
    QVERIFY(!m_reader->item("mnuView_12")->isChecked());
    // Nothing else changed, and the program goes on.
    QCOMPARE(m_reader->currentId(), firstId);
    QVERIFY(m_reader->step(ReadingSession::Direction::Last));
    QCOMPARE(m_reader->currentId(), 4);
}

void TestReadAloudEngine::anEngineThatEndsMidReadingStopsWithAMessage()
{
    pressCtrlR();
    speakingHeard();
    m_sound.killSpeechServer();
    // The window answers all the while: the message comes through its event loop.
    QTRY_COMPARE_WITH_TIMEOUT(m_reader->ui.messages.size(), 1, speechBoundMs + 60000);
    QVERIFY2(m_reader->ui.messages.first().text.contains(QStringLiteral("stopped")),
             qPrintable(m_reader->ui.messages.first().text));
    QCOMPARE(m_tools->readAloud().state(), ReadAloud::State::Stopped);
    QVERIFY(!m_reader->item("mnuView_12")->isChecked());
}

QTEST_MAIN(TestReadAloudEngine)
#include "test_readaloudengine.moc"
