/*
 * Walks through the five steps of the feast wizard as a reader would: the defaults on opening,
 * Next and Previous, storing the community name, the topic search, and the ways to close it. Each
 * test builds its own Feast, sets today's date or the settings store if they matter, and then
 * starts the reader and opens the wizard. Next and Previous only change which frame is visible, so
 * what was entered stays in the controls until the wizard is closed. The step from 4 to 5 needs a
 * choice in the selection window, and messages are recorded by the fixture for comparison.
 */
#include "common/twips.h"
#include "feast/feastcalendar.h"
#include "settings/loadsavesettings.h"
#include "feastfixture.h"

#include <QGroupBox>
#include <QTextCursor>

namespace {

// Reads the settings store itself, not the session's copy. The default "(missing)" tells a name
// that was never written from one that was stored empty.
QString storedCommunityName(const Feast &f)
{
    return f.reader.session.settings.read(QStringLiteral("velluna"), QStringLiteral("Settings"),
                                          QStringLiteral("CommunityName"), QStringLiteral("(missing)"));
}

QStringList visibleFrames(const Feast &f)
{
    // Collects the titles in step order. The tests expect exactly one, so a frame left showing
    // after a change of step is caught as a second title.
    QStringList names;
    for (int i = 0; i < 5; ++i) {
        auto *frame = f.control<QGroupBox>(QStringLiteral("famFeast_%1").arg(i));
        if (frame && frame->isVisible())
            names.append(frame->title());
    }
    return names;
}

// The plain notice with an Ok button, as the search gives it for an empty topic or an empty
// result.
Message information(const QString &text)
{
    return {text, MessageIcon::Information, MessageButtons::Ok, QStringLiteral("Lumivane")};
}

} // namespace

class TestFeastWizard : public QObject
{
    Q_OBJECT

private slots:
    // 3 March is the day after Loftiness, so the feast offered is the next one, Splendor, 18 days
    // ahead at the top of the box.
    void firstOpeningOffersTheDefaults()
    {
        Feast f;
        f.reader.ui.date = QDate(2027, 3, 3);
        QVERIFY(f.start());
        QVERIFY(f.reader.item(MenuAction::FeastWizard)->isEnabled());
        FeastWizard *wizard = f.open();
        QVERIFY(wizard);
        QVERIFY(wizard->isVisible());
        QCOMPARE(wizard->windowTitle(), QStringLiteral("19-Day Feast Preparation Wizard"));
        // Sizes are kept in twips, 1440 to the inch, and converted with the screen's own
        // resolution, so the test does not depend on it. At 96 dpi the 4365 by 2310 twips come to
        // 291 by 154 pixels.
        const double dpi = wizard->logicalDpiY();
        QCOMPARE(wizard->size(), QSize(Twips::toPixels(4365, dpi), Twips::toPixels(2310, dpi)));

        QCOMPARE(f.stepLabel(), QStringLiteral("1 of 5"));
        QCOMPARE(visibleFrames(f), QStringList{QStringLiteral("Community Name")});
        auto *frame = f.control<QGroupBox>(QStringLiteral("famFeast_0"));
        QCOMPARE(frame->pos(), QPoint(Twips::toPixels(1000, dpi), Twips::toPixels(105, dpi)));

        QCOMPARE(f.community()->text(), QStringLiteral("The Local Spiritual Assembly of the Zeranis of "));
        // The default name ends in "of ", and with the cursor at the end the place can be typed
        // straight on. The plain text is measured because it has one character for a line break,
        // as cursor positions do.
        QCOMPARE(f.community()->textCursor().position(), f.community()->toPlainText().size());
        QCOMPARE(wizard->focusWidget(), f.community());

        QCOMPARE(f.feastBox()->count(), 19);
        QCOMPARE(f.feastBox()->itemText(0), QStringLiteral("Splendor (March 21)"));
        QCOMPARE(f.feastBox()->itemText(18), QStringLiteral("Loftiness (March 2)"));
        QCOMPARE(f.feastBox()->currentText(), QStringLiteral("Splendor (March 21)"));
        QCOMPARE(f.numberBox()->count(), 19);
        QCOMPARE(f.numberBox()->itemText(0), QStringLiteral("1"));
        QCOMPARE(f.numberBox()->itemText(18), QStringLiteral("19"));
        // The box starts on 5, its fifth entry, not on the first.
        QCOMPARE(f.numberBox()->currentText(), QStringLiteral("5"));
        QCOMPARE(f.topic()->text(), QString());
        QVERIFY(f.reader.ui.messages.isEmpty());
    }

    // Asks each prompt how much height its text needs at its present width and compares that with
    // the height it has. Longer wording or a larger font would otherwise be cut off.
    void everyPromptFitsItsPlace()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        const QList<QLabel *> prompts = f.wizard()->findChildren<QLabel *>(QRegularExpression(QStringLiteral("^Label1_")));
        // Without the count, prompts that no longer matched the name pattern would leave the loop
        // empty and the test passing.
        QCOMPARE(prompts.size(), 5);
        for (QLabel *prompt : prompts)
            QVERIFY2(prompt->heightForWidth(prompt->width()) <= prompt->height(), qPrintable(prompt->text()));
    }

    // The next feast counts from the day itself: 31 December offers Honour, and 1 January offers
    // the feast of 19 January, 18 days on. From 10 February 2028 the nearest one ahead is 21 days
    // off, because that February has 29 days, and the box falls back to Loftiness.
    void feastIsPreselectedByToday_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("feast");
        QTest::newRow("the day itself") << QDate(2027, 12, 31) << "Honour (December 31)";
        QTest::newRow("18 days before") << QDate(2027, 1, 1) << "Sovereignty (January 19)";
        QTest::newRow("the fallback") << QDate(2028, 2, 10) << "Loftiness (March 2)";
    }

    void feastIsPreselectedByToday()
    {
        QFETCH(QDate, today);
        QFETCH(QString, feast);
        Feast f;
        // Today has to be set before the wizard opens, since the preselection is made from it.
        f.reader.ui.date = today;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QCOMPARE(f.feastBox()->currentText(), feast);
    }

    // Goes up to step 4, back to step 1 and up again. The feast, the number and the topic have to
    // be as they were left, because changing the step must not refill the controls.
    void stepsGoForwardAndBackKeepingWhatWasEntered()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        const QStringList captions{"Community Name", "Feast Name", "How Many Writings to Use", "Topic for this Feast",
                                   "Output"};
        // next(n) sits on step n + 1, and previous(n) on step n + 2.
        QVERIFY(Feast::click(f.next(0)));
        QCOMPARE(f.stepLabel(), QStringLiteral("2 of 5"));
        QCOMPARE(visibleFrames(f), QStringList{captions[1]});
        f.feastBox()->setCurrentIndex(6);
        QVERIFY(!Feast::click(f.next(0))); // the first step's button is out of view with its frame
        QVERIFY(Feast::click(f.next(1)));
        QCOMPARE(f.stepLabel(), QStringLiteral("3 of 5"));
        f.numberBox()->setCurrentIndex(2);
        QVERIFY(Feast::click(f.next(2)));
        QCOMPARE(f.stepLabel(), QStringLiteral("4 of 5"));
        QCOMPARE(visibleFrames(f), QStringList{captions[3]});
        // On step 4 the keyboard focus is in the topic box, ready for typing.
        QCOMPARE(f.wizard()->focusWidget(), f.topic());
        f.topic()->setText(QStringLiteral("unity"));

        QVERIFY(Feast::click(f.previous(2)));
        QCOMPARE(f.stepLabel(), QStringLiteral("3 of 5"));
        QCOMPARE(f.numberBox()->currentText(), QStringLiteral("3"));
        QVERIFY(Feast::click(f.previous(1)));
        // Index 6 is the seventh feast, six times 19 days after 21 March.
        QCOMPARE(f.feastBox()->currentText(), QStringLiteral("Words (July 13)"));
        QVERIFY(Feast::click(f.previous(0)));
        QCOMPARE(f.stepLabel(), QStringLiteral("1 of 5"));
        QCOMPARE(visibleFrames(f), QStringList{captions[0]});
        QVERIFY(Feast::click(f.next(0)));
        QVERIFY(Feast::click(f.next(1)));
        QVERIFY(Feast::click(f.next(2)));
        QCOMPARE(f.topic()->text(), QStringLiteral("unity"));
        QVERIFY(f.reader.ui.messages.isEmpty());
    }

    // Coming back from the output, the topic box still has the word that was searched, so the
    // search can be changed or repeated.
    void previousFromOutputShowsTheTopicStillTyped()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.choose(QStringLiteral("light"), {0}));
        QCOMPARE(f.stepLabel(), QStringLiteral("5 of 5"));
        QCOMPARE(visibleFrames(f), QStringList{QStringLiteral("Output")});
        QVERIFY(Feast::click(f.previous(3)));
        QCOMPARE(f.stepLabel(), QStringLiteral("4 of 5"));
        QCOMPARE(f.topic()->text(), QStringLiteral("light"));
    }

    // The name is stored as typed. The empty one must come back empty and not as the default, and
    // the \r\n inside a name must survive both the settings store and the text box.
    void communityNameIsStoredOnLeavingStepOne_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("emptied") << "";
        QTest::newRow("a place added") << "The Local Spiritual Assembly of the Zeranis of Velluna";
        QTest::newRow("two lines and a quote") << "The Assembly's\r\nsecond line";
    }

    void communityNameIsStoredOnLeavingStepOne()
    {
        QFETCH(QString, typed);
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        f.community()->setText(typed);
        // The name reaches the store on the click on Next, so a wizard closed on step 1 writes
        // nothing.
        QCOMPARE(storedCommunityName(f), QStringLiteral("(missing)")); // nothing is written while typing
        QVERIFY(Feast::click(f.next(0)));
        QCOMPARE(f.reader.session.CommunityName, typed);
        QCOMPARE(storedCommunityName(f), typed);

        // A later start reads it back, and the wizard offers it.
        Session later;
        // Only the store is handed over, so the name in the later session can have come from
        // nowhere but LoadSettings.
        later.settings = f.reader.session.settings;
        LoadSettings(later.settings, later.display, later.CommunityName, later.bookmarks);
        QCOMPARE(later.CommunityName, typed);
        f.wizard()->close();
        // The old wizard has to be gone first; otherwise open() would only bring it forward and
        // prove nothing about a fresh one.
        QTRY_VERIFY(!f.wizard());
        QVERIFY(f.open());
        QCOMPARE(f.community()->text(), typed);
        QCOMPARE(f.stepLabel(), QStringLiteral("1 of 5"));
    }

    // A failed write costs only the permanence of the name: the session still takes it, the reader
    // gets one warning, and the wizard goes on to step 2.
    void communityNameThatCannotBeWrittenIsReported()
    {
        Feast f;
        QVERIFY(f.start());
        // A file where the settings folder should be: the store cannot be written.
        QFile blocker(f.reader.home.path() + QStringLiteral("/blocked"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // The path now names an ordinary file, so no settings can be created below it.
        f.reader.session.settings = SettingsStore(blocker.fileName());
        QVERIFY(f.open());
        f.community()->setText(QStringLiteral("Velluna"));
        QVERIFY(Feast::click(f.next(0)));
        QCOMPARE(f.reader.session.CommunityName, QStringLiteral("Velluna"));
        QCOMPARE(f.reader.ui.messages.size(), 1);
        QCOMPARE(f.reader.ui.messages[0].icon, MessageIcon::Exclamation);
        QCOMPARE(f.stepLabel(), QStringLiteral("2 of 5"));
    }

    // The menu command is also the way back to a wizard that is already open. The same window
    // comes forward on step 3 with the number chosen there, and the main window still has just one
    // wizard.
    void menuBringsTheOpenWizardForwardUnchanged()
    {
        Feast f;
        QVERIFY(f.start());
        FeastWizard *wizard = f.open();
        QVERIFY(Feast::click(f.next(0)));
        QVERIFY(Feast::click(f.next(1)));
        f.numberBox()->setCurrentIndex(0);
        QCOMPARE(f.open(), wizard);
        QCOMPARE(f.wizard()->step(), 3);
        QCOMPARE(f.numberBox()->currentText(), QStringLiteral("1"));
        QCOMPARE(f.reader.window->findChildren<FeastWizard *>().size(), 1);
    }

    // The close box works on early and late steps alike, whereas Cancel is offered on the output
    // step.
    void closingAndCancelEndTheWizard_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<bool>("byCancel");
        QTest::newRow("close box on step 1") << 1 << false;
        QTest::newRow("close box on step 3") << 3 << false;
        QTest::newRow("close box on step 5") << 5 << false;
        QTest::newRow("Cancel on step 5") << 5 << true;
    }

    void closingAndCancelEndTheWizard()
    {
        QFETCH(int, step);
        QFETCH(bool, byCancel);
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        // Step 5 is reached by a real choice, which also leaves "light" in the topic box; the
        // check for an empty topic at the end depends on it. The other rows may jump straight to
        // their step.
        if (step == 5)
            QVERIFY(f.choose(QStringLiteral("light"), {1}));
        else
            f.wizard()->goToStep(step);
        QCOMPARE(f.button(QStringLiteral("cmdcancel"))->isVisible(), step == 5);
        if (byCancel)
            QVERIFY(Feast::click(f.button(QStringLiteral("cmdcancel"))));
        else
            QVERIFY(f.wizard()->close());
        QTRY_VERIFY(!f.wizard());
        // The next opening starts afresh.
        QVERIFY(f.open());
        QCOMPARE(f.wizard()->step(), 1);
        QCOMPARE(f.topic()->text(), QString());
    }

    // Each row gives the topic, the number requested, the answer to a possible question, and what
    // is expected. The question comes only when fewer are found than requested, so 3 found for 3
    // passes silently and 3 for 4 asks.
    void topicSearch_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<int>("requested");
        QTest::addColumn<bool>("answerYes");
        QTest::addColumn<QList<Message>>("messages");
        QTest::addColumn<int>("lines");        // -1: no selection window
        QTest::addColumn<int>("resultCount"); // how many sections the search found

        const QString emptyTopic = QStringLiteral("Please enter a concept or theme for this Feast.");
        const QString noResult = QStringLiteral("Sorry, there were no sections containing your text.");
        // Builds the Yes/No question, so the rows differ in its text alone.
        const auto question = [](const QString &text) {
            return Message{text, MessageIcon::Question, MessageButtons::YesNo, QStringLiteral("Lumivane")};
        };

        QTest::newRow("a possessive word") << "beloved's" << 1 << true << QList<Message>{} << 1 << 1;
        QTest::newRow("letter case is ignored, blanks trimmed") << "  light " << 3 << true << QList<Message>{} << 3 << 3;
        QTest::newRow("exactly as many as requested") << "love" << 3 << true << QList<Message>{} << 3 << 3;
        QTest::newRow("one fewer than requested, Yes")
            << "love" << 4 << true
            << QList<Message>{question("Only 3 Writtings were found, while you requested  4\r\n\r\nContinue on?")} << 3
            << 3;
        // With No the list does not open, yet the wizard keeps the three sections found. This is
        // why the number of lines and the size of the result are separate columns.
        QTest::newRow("3 found of 19, No keeps the result")
            << "light" << 19 << false
            << QList<Message>{question("Only 3 Writtings were found, while you requested  19\r\n\r\nContinue on?")}
            << -1 << 3;
        // An empty topic and one of blanks alone are refused after trimming, before anything is
        // looked for, so the result stays at 0.
        QTest::newRow("an empty topic") << "" << 1 << true << QList<Message>{information(emptyTopic)} << -1 << 0;
        QTest::newRow("blanks only") << "   " << 1 << true << QList<Message>{information(emptyTopic)} << -1 << 0;
        QTest::newRow("no section has it") << "zebra" << 1 << true << QList<Message>{information(noResult)} << -1 << 0;
        // Quotes in the topic must be matched as characters. If they were read as part of a query,
        // this row would find sections.
        QTest::newRow("quotes are only text") << "' OR ''='" << 1 << true << QList<Message>{information(noResult)}
                                              << -1 << 0;
    }

    void topicSearch()
    {
        QFETCH(QString, topic);
        QFETCH(int, requested);
        QFETCH(bool, answerYes);
        QFETCH(QList<Message>, messages);
        QFETCH(int, lines);
        QFETCH(int, resultCount);

        Feast f;
        QVERIFY(f.start());
        // Moves the reader to section 2 first, so that the last check can tell an untouched place
        // from the first section.
        QVERIFY(f.reader.step(ReadingSession::Direction::Next));
        QVERIFY(f.open());
        // Queued for each row, though only those that expect a question use it up.
        f.reader.ui.queueAnswer(answerYes ? MessageAnswer::Yes : MessageAnswer::No);
        QVERIFY(f.search(topic, requested));

        QCOMPARE(f.reader.ui.messages, messages);
        QCOMPARE(f.wizard()->step(), 4);
        // The window must exist exactly when the row expects lines; -1 means that it must not
        // appear at all.
        QCOMPARE(f.select() != nullptr, lines >= 0);
        if (lines >= 0) {
            QCOMPARE(f.select()->list()->count(), lines);
            QVERIFY(f.select()->isVisible());
        } else if (answerYes) {
            QCOMPARE(f.wizard()->focusWidget(), f.topic()); // to try another word
        }
        QCOMPARE(f.wizard()->found().count, resultCount);
        // The count and the sections kept with it have to agree.
        QCOMPARE(int(f.wizard()->found().first.size()), resultCount);
        // Back to 0 on each way out, whether sections were found, refused or missing; a leftover
        // level would leave the busy cursor showing.
        QCOMPARE(f.reader.ui.busyDepth, 0);
        // The reader's place in the main window is the wizard's no concern.
        QCOMPARE(f.reader.currentId(), qint64(2));
    }

    // The set opened by the bracket is never closed, so the pattern cannot be searched. This is a
    // warning, unlike the plain notice for no result, and the wizard stays on step 4 with an empty
    // result.
    void aBrokenPatternIsReported()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.search(QStringLiteral("[light")));
        QCOMPARE(f.reader.ui.messages.size(), 1);
        QCOMPARE(f.reader.ui.messages[0].icon, MessageIcon::Exclamation);
        QVERIFY(!f.select());
        QCOMPARE(f.wizard()->found().count, 0);
        QCOMPARE(f.wizard()->step(), 4);
    }

    // The busy state is over by the time the search returns, so the test relies on what was
    // recorded: at least two calls, and a depth back at 0.
    void searchShowsTheHourglass()
    {
        Feast f;
        QVERIFY(f.start());
        QVERIFY(f.open());
        QVERIFY(f.search(QStringLiteral("light")));
        QVERIFY(f.reader.ui.busyCalls >= 2);
        QCOMPARE(f.reader.ui.busyDepth, 0);
    }
};

QTEST_MAIN(TestFeastWizard)
#include "test_feastwizard.moc"
