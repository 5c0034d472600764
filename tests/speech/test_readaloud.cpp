// Reading aloud off the reading session, with a scripted engine: the sentences in turn, the numerals said
// as reading passes into a section, the page turning at its end, the end of the book or of the query,
// the reader's own moves, pausing, failures, and the voice kept in the settings file.
#include "speech/readaloud.h"
#include "speech/readaloudtools.h"
#include "speech/voicedialog.h"
#include "speech/speechworker.h"
#include "speech/voicesettings.h"
#include "common/textbox.h"
#include "support/readingfixture.h"
#include "scriptedspeech.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

namespace {

// The tests count on these rows: with two sections to a page the pages begin at ids 1, 3 and 5,
// section 4 has no numeral to announce, and "is" stands as a word in sections 3 and 5 alone.
std::vector<TestRow> book()
{
    return {
        {1, QStringLiteral("I"), 3, QStringLiteral("Light comes first. Then the day."), QVariant()},
        {2, QStringLiteral("II"), 3, QStringLiteral("Water follows."), QVariant()},
        {3, QStringLiteral("III"), 4, QStringLiteral("Bread is broken. It is shared."), QVariant()},
        {4, QVariant(), 4, QStringLiteral("Night falls."), QVariant()},
        {5, QStringLiteral("Psalms 23"), 5, QStringLiteral("The end is near."), QVariant()},
    };
}

// The room on a fixture, its engine scripted.
struct Listening
{
    explicit Listening(int perPage = 2, bool numeralsShown = false) : r(book(), perPage)
    {
        auto output = std::make_unique<ScriptedSpeech>();
        // The tools take ownership of the engine below, so this plain pointer is kept first; it is
        // good for as long as the tools live.
        speech = output.get();
        r.reading.showNumerals(numeralsShown);
        r.start();
        tools = std::make_unique<ReadAloudTools>(r.room(), std::move(output));
    }

    ReadAloud &readAloud() const { return tools->readAloud(); }
    // The sentence marked on the page, as the window draws it.
    QString spokenSentence() const
    {
        // Marks are joined with a bar, so a second one on the page would make the comparison with
        // a single sentence fail.
        QStringList marked;
        for (const PageHighlight &h : r.reading.page().highlights) {
            if (h.kind == PageHighlight::Kind::Spoken)
                marked << r.reading.page().text.mid(h.start, h.length);
        }
        return marked.join(QLatin1Char('|'));
    }
    // Ctrl+R with the caret at `offset`, and the engine ready.
    void readFrom(int offset)
    {
        // A selection of length 0 is a bare caret, and reading starts from it. The trigger alone
        // leaves the reading in Starting; finishPreparing() brings the first sentence.
        r.shell.pagePane()->setSelection(offset, 0);
        r.item(MenuAction::ReadAloud)->trigger();
        speech->finishPreparing();
    }

    // Declared before the tools, so it is destroyed after them: they are built on its room.
    Reading r;
    ScriptedSpeech *speech = nullptr;
    std::unique_ptr<ReadAloudTools> tools;
};

} // namespace

// QTest runs each private slot as a test, and a slot ending in _data fills the rows for the one it
// is named after. The scripted engine emits its signals directly, so most checks can follow a step
// at once, without waiting.
class TestReadAloud : public QObject
{
    Q_OBJECT

private slots:
    void readsOnThroughTheBook();
    void startsAtTheWordOfTheCaret_data();
    void startsAtTheWordOfTheCaret();
    void stopsAtTheEndOfTheQuery();
    void aMoveByHandStops();
    void thePageDrawnAgainReadsOn();
    void pausesAndResumesAtTheWord_data();
    void pausesAndResumesAtTheWord();
    void theItemsFollowTheReading();
    void escapeStops();
    void aFailingEngineStopsWithItsMessage_data();
    void aFailingEngineStopsWithItsMessage();
    void theVoiceIsKeptForTheNextStart();
    void theVoiceFirstReadWithIsKept();
    void engineChosen_data();
    void engineChosen();
    void languageChosen_data();
    void languageChosen();
    void aVoiceTriedIsNotKept();
    void theNumeralsInTheTextAreSaidOnce_data();
    void theNumeralsInTheTextAreSaidOnce();
};

void TestReadAloud::readsOnThroughTheBook()
{
    Listening l;
    QSignalSpy finished(&l.readAloud(), &ReadAloud::finished);
    l.readFrom(0);
    QCOMPARE(l.speech->prepares.size(), 1);
    QCOMPARE(l.readAloud().state(), ReadAloud::State::Reading);
    // What the engine is given, numeral included; the list `marked` holds the same sentences as
    // they stand on the page, without the numeral. "Night falls." is the same in both because its
    // section has none.
    const QStringList expected = {
        "Section one. Light comes first.", "Then the day.", "Section two. Water follows.",
        // the page turns
        "Section three. Bread is broken.", "It is shared.", "Night falls.",
        "Psalms 23. The end is near.",
    };
    // currentId() is the first section of the page, so sections 1 and 2 both give 1, and "Night
    // falls." of section 4 gives 3.
    const QList<qint64> pageOf = {1, 1, 1, 3, 3, 3, 5};
    const QStringList marked = {"Light comes first.", "Then the day.", "Water follows.", "Bread is broken.",
                                "It is shared.", "Night falls.", "The end is near."};
    for (int i = 0; i < expected.size(); ++i) {
        // One text for each sentence finished: nothing is handed to the engine ahead of its turn.
        QCOMPARE(l.speech->said.size(), i + 1);
        QCOMPARE(l.speech->said.last(), expected[i]);
        QCOMPARE(l.r.currentId(), pageOf[i]);
        QCOMPARE(l.spokenSentence(), marked[i]);
        l.speech->finishSpeaking();
    }
    // The end of the book: reading stops there, and the last page stays.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(l.readAloud().state(), ReadAloud::State::Stopped);
    // The last finishSpeaking() brought no further text.
    QCOMPARE(l.speech->said.size(), expected.size());
    QCOMPARE(l.r.currentId(), 5);
    QVERIFY(!l.readAloud().sentence());
    QCOMPARE(l.spokenSentence(), QString()); // the mark goes with the reading
    QVERIFY(!l.r.item(MenuAction::ReadAloud)->isChecked());
    QVERIFY(l.r.ui.messages.isEmpty());
}

void TestReadAloud::startsAtTheWordOfTheCaret_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("first");
    // The page: "Light comes first. Then the day.\r\n\r\nWater follows.\r\n\r\n"
    QTest::newRow("the top: the numeral first") << 0 << "Section one. Light comes first.";
    // "Then" covers 19 to 22, so 21 is its third letter, and reading goes back to the start of the
    // word.
    QTest::newRow("inside a word: from that word, no numeral") << 21 << "Then the day.";
    // The first section ends at 31 and two line breaks fill 32 to 35, so 33 belongs to no sentence
    // and reading moves forward to the next.
    QTest::newRow("between sections: the next with its numeral") << 33 << "Section two. Water follows.";
    // 36 is the W of "Water", the first character of the section's text, so the numeral is still
    // due.
    QTest::newRow("the top of the second section") << 36 << "Section two. Water follows.";
}

void TestReadAloud::startsAtTheWordOfTheCaret()
{
    QFETCH(int, offset);
    QFETCH(QString, first);
    Listening l;
    l.readFrom(offset);
    // The whole list is compared, so a second text sent along with the first would fail too.
    QCOMPARE(l.speech->said, QStringList{first});
}

void TestReadAloud::stopsAtTheEndOfTheQuery()
{
    // With one section to a page, each section the query finds is a page of its own.
    Listening l(1);
    // Leaves sections 3 and 5. Section 4 lies between them without the word, and must be passed
    // over in silence.
    QVERIFY(l.r.narrowTo(QStringLiteral("is")));
    QCOMPARE(l.r.currentId(), 3);
    QSignalSpy finished(&l.readAloud(), &ReadAloud::finished);
    l.readFrom(0);
    // Three sentences, three answers: the first two bring the next text and the third ends the
    // reading.
    for (int i = 0; i < 3; ++i)
        l.speech->finishSpeaking();
    QCOMPARE(l.speech->said, (QStringList{"Section three. Bread is broken.", "It is shared.", "Psalms 23. The end is near."}));
    QCOMPARE(finished.size(), 1);
    QCOMPARE(l.r.currentId(), 5);
    QVERIFY(l.r.reading.isQueryActive());
}

void TestReadAloud::aMoveByHandStops()
{
    Listening l;
    l.readFrom(0);
    // Counted from here, because getting started may call stop() as well; what matters is that the
    // move adds exactly one.
    const int stopsBefore = l.speech->stops;
    QVERIFY(l.r.step(ReadingSession::Direction::Last));
    QCOMPARE(l.readAloud().state(), ReadAloud::State::Stopped);
    QCOMPARE(l.speech->stops, stopsBefore + 1);
    QCOMPARE(l.r.currentId(), 5); // where the reader went
    l.speech->finishSpeaking();    // what the engine says late is not heard
    QCOMPARE(l.speech->said.size(), 1);
    QVERIFY(!l.r.item(MenuAction::ReadAloud)->isChecked());
}

void TestReadAloud::thePageDrawnAgainReadsOn()
{
    Listening l;
    l.readFrom(0);
    // The same page is built anew. This must not be taken for a move by the reader, which would
    // stop the reading as in aMoveByHandStops().
    l.r.reading.recompose();
    QCOMPARE(l.readAloud().state(), ReadAloud::State::Reading);
    l.speech->finishSpeaking();
    QCOMPARE(l.speech->said.last(), QStringLiteral("Then the day."));
}

void TestReadAloud::pausesAndResumesAtTheWord_data()
{
    QTest::addColumn<QList<int>>("reached"); // the words the engine told, in the text it was given
    QTest::addColumn<QStringList>("resumed"); // what it is given after each pause
    QTest::newRow("an engine that tells no words: the sentence again") << QList<int>{} << QStringList{"Then the day."};
    // "Then " is five characters long, so offset 5 is the start of "the day.".
    QTest::newRow("at the word reached") << QList<int>{0, 5} << QStringList{"the day."};
    // After the first pause the engine holds "the day.", where offset 4 is the d of "day."; in the
    // whole sentence that is 5 + 4 = 9. Without adding the 5, the second resume would begin too
    // early.
    QTest::newRow("paused twice: words told after a resume count from it")
        << QList<int>{5, -1, 4} << QStringList{"the day.", "day."};
    // Offset 0 is a word like any other, and gives the whole sentence again.
    QTest::newRow("at the first word") << QList<int>{0} << QStringList{"Then the day."};
}

void TestReadAloud::pausesAndResumesAtTheWord()
{
    QFETCH(QList<int>, reached);
    QFETCH(QStringList, resumed);
    Listening l;
    l.readFrom(0);
    // Moves on to "Then the day.", which carries no numeral, so offsets in the text given to the
    // engine are also offsets in the sentence.
    l.speech->finishSpeaking();
    QAction *pause = l.r.item(MenuAction::PauseReading);
    QStringList said{"Section one. Light comes first.", "Then the day."};
    qsizetype pauses = 0;
    // -1 in `reached` is a pause and a resume; the last pause comes after the words.
    reached << -1;
    for (const int offset : reached) {
        if (offset >= 0) {
            l.speech->reach(offset);
            continue;
        }
        QVERIFY(pause->isEnabled());
        pause->trigger();
        QCOMPARE(l.readAloud().state(), ReadAloud::State::Paused);
        QVERIFY(!l.speech->isSpeaking());
        QVERIFY(pause->isChecked());
        QVERIFY(l.r.item(MenuAction::ReadAloud)->isChecked());
        QCOMPARE(l.spokenSentence(), QStringLiteral("Then the day.")); // still marked
        // In the row paused at 5, taking this 0 into account would resume with "Then the day."
        // instead of "the day.".
        l.speech->reach(0); // a word told of the text stopped, after the pause, moves nothing
        pause->trigger();
        QCOMPARE(l.readAloud().state(), ReadAloud::State::Reading);
        QVERIFY(!pause->isChecked());
        said << resumed.at(pauses++);
        QCOMPARE(l.speech->said, said);
    }
    // Every resumption listed in the row was used; a pause too many would already have failed in
    // at() above.
    QCOMPARE(pauses, resumed.size());
    // The rest of the sentence spoken, reading goes on with the next.
    l.speech->finishSpeaking();
    // The engine was last given a part of the sentence, yet its end counts as the end of the whole
    // one.
    QCOMPARE(l.speech->said.last(), QStringLiteral("Section two. Water follows."));
}

void TestReadAloud::theItemsFollowTheReading()
{
    Listening l;
    QAction *read = l.r.item(MenuAction::ReadAloud);
    QAction *pause = l.r.item(MenuAction::PauseReading);
    QVERIFY(read->isEnabled());
    QVERIFY(read->isCheckable());
    QVERIFY(!pause->isEnabled());
    read->trigger();
    QVERIFY(read->isChecked()); // while the engine gets ready
    // The engine has been asked to prepare but has not answered, so there is nothing to pause yet.
    QCOMPARE(l.readAloud().state(), ReadAloud::State::Starting);
    l.speech->finishPreparing();
    QVERIFY(pause->isEnabled());
    // The same item starts and stops: triggered while reading, it ends the reading.
    read->trigger(); // Ctrl+R again
    QVERIFY(!read->isChecked());
    QVERIFY(!pause->isEnabled());
    QCOMPARE(l.readAloud().state(), ReadAloud::State::Stopped);
    QVERIFY(!l.speech->isSpeaking());
    // The engine is kept ready: the next start speaks at once.
    read->trigger();
    // stop() leaves the scripted engine prepared, so the second start asks for no new preparation,
    // and the second text is there without another finishPreparing().
    QCOMPARE(l.speech->prepares.size(), 1);
    QCOMPARE(l.speech->said.size(), 2);
}

void TestReadAloud::escapeStops()
{
    Listening l;
    l.readFrom(0);
    l.r.shell.activateWindow();
    // The key press goes to the window, and its handling may depend on the window being active, so
    // the test waits for that first.
    QVERIFY(QTest::qWaitForWindowActive(l.r.shell.window()));
    QTest::keyClick(l.r.shell.window(), Qt::Key_Escape);
    QCOMPARE(l.readAloud().state(), ReadAloud::State::Stopped);
    QVERIFY(!l.speech->isSpeaking());
    // Escape ends the reading and leaves the page where it was.
    QCOMPARE(l.r.currentId(), 1);
}

void TestReadAloud::aFailingEngineStopsWithItsMessage_data()
{
    QTest::addColumn<bool>("whileReading");
    // False makes the engine fail while it is still preparing, true after the first sentence has
    // been given to it.
    QTest::newRow("nothing to speak with") << false;
    QTest::newRow("the engine fails mid-reading") << true;
}

void TestReadAloud::aFailingEngineStopsWithItsMessage()
{
    QFETCH(bool, whileReading);
    Listening l;
    // Triggered directly, because readFrom() would also finish the preparation, which one of the
    // rows must not do.
    l.r.item(MenuAction::ReadAloud)->trigger();
    if (whileReading)
        l.speech->finishPreparing();
    const QString why = QStringLiteral("Read Aloud has nothing to speak with.");
    l.speech->fail(why);
    QCOMPARE(l.r.ui.texts(), QStringList{why});
    QCOMPARE(l.r.ui.messages.first().icon, MessageIcon::Exclamation);
    QCOMPARE(l.readAloud().state(), ReadAloud::State::Stopped);
    QVERIFY(!l.r.item(MenuAction::ReadAloud)->isChecked());
    QVERIFY(!l.r.item(MenuAction::PauseReading)->isEnabled());
    // Nothing else changed, and the program goes on.
    QCOMPARE(l.r.currentId(), 1);
    QVERIFY(l.r.step(ReadingSession::Direction::Next));
    // Still the one message: turning the page after the failure reports nothing more.
    QCOMPARE(l.r.ui.messages.size(), 1);
    // The next Ctrl+R tries the engine again.
    l.r.item(MenuAction::ReadAloud)->trigger();
    // fail() leaves the engine unprepared, so this start has to prepare it again, unlike a start
    // after a plain stop.
    QCOMPARE(l.speech->prepares.size(), 2);
}

void TestReadAloud::theVoiceIsKeptForTheNextStart()
{
    VoiceChoice chosen;
    {
        Listening l;
        l.r.item(MenuAction::ReadAloudVoice)->trigger();
        VoiceDialog *dialog = l.tools->voiceDialog();
        QVERIFY(dialog);
        QCOMPARE(l.speech->prepares.size(), 1); // the voices are asked for
        // The answer carries the catalogue that the language and voice boxes are searched in
        // below.
        l.speech->finishPreparing();
        auto *language = dialog->findChild<QComboBox *>(QStringLiteral("cboLanguage"));
        auto *voice = dialog->findChild<QComboBox *>(QStringLiteral("cboVoice"));
        // The Scottish voice is listed under en_GB, so the language is set before the voice is
        // looked up.
        language->setCurrentIndex(language->findData(QStringLiteral("en_GB")));
        voice->setCurrentIndex(voice->findText(QStringLiteral("English (Scotland)")));
        // The sliders count in tenths: 3 becomes a rate of 0.3, and -10 below becomes a pitch of
        // -1.0.
        dialog->findChild<QSlider *>(QStringLiteral("sldRate"))->setValue(3);
        dialog->findChild<QSlider *>(QStringLiteral("sldPitch"))->setValue(-10);
        dialog->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        chosen = {QStringLiteral("speechd"), QStringLiteral("en_GB"), QStringLiteral("English (Scotland)"), 0.3, -1.0};
        QCOMPARE(l.tools->voice(), chosen);
        QCOMPARE(l.speech->prepares.last(), chosen); // in force at once
        QVERIFY(l.r.ui.messages.isEmpty());

        // The next start of the program reads it from the settings file.
        ReadAloudTools next(l.r.room(), std::make_unique<ScriptedSpeech>());
        // Compared right after construction, with no dialog opened and no engine answer, so the
        // voice can only come from what was saved.
        QCOMPARE(next.voice(), chosen);
    }
}

void TestReadAloud::aVoiceTriedIsNotKept()
{
    Listening l;
    const VoiceChoice before = l.tools->voice();
    l.r.item(MenuAction::ReadAloudVoice)->trigger();
    VoiceDialog *dialog = l.tools->voiceDialog();
    l.speech->finishPreparing();
    dialog->findChild<QSlider *>(QStringLiteral("sldRate"))->setValue(-5);
    dialog->findChild<QPushButton *>(QStringLiteral("cmdTry"))->click();
    // Trying a voice prepares the engine with the dialog's values, here -5 / 10 = -0.5, before
    // anything is said.
    QCOMPARE(l.speech->prepares.last().rate, -0.5);
    // Each prepare() makes the engine unready, so it has to answer a second time before the trial
    // line is spoken.
    l.speech->finishPreparing();
    QCOMPARE(l.speech->said, QStringList{ReadAloudTools::trialLine()});
    dialog->findChild<QPushButton *>(QStringLiteral("cmdCancel"))->click();
    QCOMPARE(l.tools->voice(), before);
    QCOMPARE(l.speech->prepares.last(), before); // the reader's own voice again
    // Loaded from the settings themselves, since the voice held by the tools could be right while
    // the saved one was not.
    QCOMPARE(VoiceSettings::load(l.r.session.settings), before);
}

void TestReadAloud::theVoiceFirstReadWithIsKept()
{
    Listening l;
    l.readFrom(0);
    // No voice was chosen here. The scripted engine fills the empty fields of the choice with its
    // own voice and reports that as in force, and this is what gets saved.
    const VoiceChoice kept = VoiceSettings::load(l.r.session.settings);
    QCOMPARE(kept.engine, QStringLiteral("speechd"));
    QCOMPARE(kept.voice, QStringLiteral("English (Great Britain)"));
    // The next start opens it before the reader asks.
    auto output = std::make_unique<ScriptedSpeech>();
    ScriptedSpeech *speech = output.get();
    ReadAloudTools next(l.r.room(), std::move(output));
    // Waits, because the new tools may open the engine only once the event loop runs; nothing
    // triggers Read Aloud here.
    QTRY_COMPARE(speech->prepares.size(), 1);
    QCOMPARE(speech->prepares.first(), kept);
}

void TestReadAloud::engineChosen_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("opened");
    QTest::newRow("nothing installed: nothing to open") << QStringList{} << "" << "";
    // speechd stands second in the list, so the preference decides and not the order.
    QTest::newRow("speech-dispatcher before flite") << QStringList{"flite", "speechd"} << "" << "speechd";
    QTest::newRow("flite when it is all there is") << QStringList{"flite"} << "" << "flite";
    // flite is the last resort: an engine with no preference of its own still goes before it.
    QTest::newRow("another engine before flite") << QStringList{"flite", "mock"} << "" << "mock";
    QTest::newRow("the reader's choice") << QStringList{"flite", "speechd"} << "flite" << "flite";
    // A saved choice that is gone is ignored, and the engine is picked as if none had been made.
    QTest::newRow("a choice no longer installed") << QStringList{"speechd"} << "flite" << "speechd";
}

void TestReadAloud::engineChosen()
{
    QFETCH(QStringList, installed);
    QFETCH(QString, chosen);
    QFETCH(QString, opened);
    QCOMPARE(SpeechWorker::preferredEngine(installed, chosen), opened);
}

void TestReadAloud::languageChosen_data()
{
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("system");
    QTest::addColumn<QString>("spoken");
    // English and French are each offered for two countries, so the rows can tell an exact match
    // from a match of the language alone.
    const QStringList offered = {"de_DE", "en_GB", "en_US", "fr_FR", "fr_CH"};
    QTest::newRow("the reader's choice") << offered << "fr_CH" << "de_DE" << "fr_CH";
    QTest::newRow("the system's") << offered << "" << "de_DE" << "de_DE";
    // pt_BR has no match, not even by language, so the choice drops out and the system's en_GB is
    // taken.
    QTest::newRow("a choice not offered: the system's") << offered << "pt_BR" << "en_GB" << "en_GB";
    // fr_BE is not offered, but two other French ones are; the first in the list, fr_FR, is taken.
    QTest::newRow("the system's language elsewhere") << offered << "" << "fr_BE" << "fr_FR";
    // The C locale names no spoken language. en_US is taken although en_GB comes earlier in the
    // list.
    QTest::newRow("the C locale: English") << offered << "" << "C" << "en_US";
    // Neither the system's language nor English is offered, so the first entry is all that is
    // left.
    QTest::newRow("no English: the first") << QStringList{"de_DE", "fr_FR"} << "" << "C" << "de_DE";
}

void TestReadAloud::languageChosen()
{
    QFETCH(QStringList, offered);
    QFETCH(QString, chosen);
    QFETCH(QString, system);
    QFETCH(QString, spoken);
    QList<QLocale> locales;
    for (const QString &name : offered)
        locales << QLocale(name);
    QCOMPARE(SpeechWorker::preferredLocale(locales, chosen, QLocale(system)).name(), spoken);
}

void TestReadAloud::theNumeralsInTheTextAreSaidOnce_data()
{
    QTest::addColumn<int>("offset");
    // The page: "I\r\nLight comes first. Then the day.\r\n\r\nII\r\nWater follows.\r\n\r\n"
    QTest::newRow("the top") << 0;
    // The numeral line is "I" at 0 and its line break at 1 and 2, so this caret stands after the
    // numeral but before the body.
    QTest::newRow("inside the numeral line") << 1;
    // 3 is the L of "Light". All three rows expect the same reading: a caret up to the body's
    // first character still gets the numeral.
    QTest::newRow("the body's first word") << 3;
}

// With each section's numeral line in the text, the numeral is announced as ever and its line is not read
// as a sentence; the mark lies on the body's own words.
void TestReadAloud::theNumeralsInTheTextAreSaidOnce()
{
    QFETCH(int, offset);
    Listening l(2, true);
    // The offsets in the rows rest on this layout, so it is checked before they are used.
    QVERIFY(l.r.reading.page().text.startsWith(QStringLiteral("I\r\nLight")));
    l.readFrom(offset);
    const QStringList expected = {"Section one. Light comes first.", "Then the day.", "Section two. Water follows."};
    // The numeral lines are on the page, but the mark must not take them in.
    const QStringList marked = {"Light comes first.", "Then the day.", "Water follows."};
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(l.speech->said.last(), expected[i]);
        QCOMPARE(l.spokenSentence(), marked[i]);
        l.speech->finishSpeaking();
    }
}

// Supplies main() with the application object that the windows and dialogs of these tests need.
QTEST_MAIN(TestReadAloud)
#include "test_readaloud.moc"
