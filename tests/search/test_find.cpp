/*
 * Presses the four find buttons of the reader's window over small fixture books and checks what
 * the reader then sees: the current section, the selection on the page, the text left in the find
 * box and the messages. Each test builds its own Searcher, so no test depends on another's
 * position or box text. A press is set up in a fixed order: start, place the cursor, select, fill
 * the box, choose the option, click. Next is expected to look on the shown page behind the
 * selection before it moves the cursor through the book or through the narrowed set.
 */
#include "search/findintext.h"
#include "findrows.h"
#include "searchfixture.h"

#include "common/readershell.h"
#include "common/textbox.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// A press that finds nothing shows both, in this order. The presses test also tells them apart by
// title: the first carries the program's title, the second has none.
const QString noMoreText = QStringLiteral("No more text found with your attributes.");
const QString noMoreParagraphs = QStringLiteral("There were no more paragraphs found containing your search text.");

// Returns void because a failing QVERIFY does a bare return. That leaves only this helper: the
// test is marked as failed, but its caller runs on.
void narrowTo(Searcher &s, const QString &text)
{
    QVERIFY(s.narrowTo(text));
}

} // namespace

class TestFind : public QObject
{
    Q_OBJECT

private slots:
    // The found positions are offsets in the page as it stands after the press. When the cursor
    // moves, the page begins with the found section, so they count from that section's first
    // character.
    void presses_data()
    {
        QTest::addColumn<QString>("query");      // the set the cursor holds; empty for the whole book
        QTest::addColumn<qint64>("startId");
        QTest::addColumn<int>("selStart");       // the page selection before the press
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<int>("button");
        QTest::addColumn<qint64>("foundId");
        QTest::addColumn<int>("foundStart");
        QTest::addColumn<int>("foundLength");
        QTest::addColumn<QStringList>("messages");

        const QStringList none;
        const QStringList noMatch{noMoreText, noMoreParagraphs};
        using B = FindButton;

        // Section 1 has "light" at 8 and at 32. With the first selected, the search goes on behind
        // it and stays in the same section.
        QTest::newRow("next within the page, behind the selection")
            << "" << qint64(1) << 8 << 5 << "light" << false << int(B::Next) << qint64(1) << 32 << 5 << none;
        // Offset 65 is section 1's 44 characters, 4 between the sections, and 17 into section 2.
        // The current id stays 1, as only the selection moves. The capitals show that case is
        // ignored.
        QTest::newRow("next within the page, into its second section")
            << "" << qint64(1) << 32 << 5 << "LIGHT" << false << int(B::Next) << qint64(1) << 65 << 5 << none;
        QTest::newRow("next from the caret the reader clicked")
            << "" << qint64(1) << 20 << 0 << "light" << false << int(B::Next) << qint64(1) << 32 << 5 << none;
        // The selection is already on section 2's "light". A plain step on from section 1 would
        // find section 2 again, so the search must start after the last section shown and lands on
        // 10.
        QTest::newRow("next past the page's last occurrence goes on after the page, not to a match shown")
            << "" << qint64(1) << 65 << 5 << "light" << false << int(B::Next) << qint64(10) << 0 << 5 << none;
        // A caret at 0 without a selection does not count as a place on the page. Section 1's own
        // matches at 8 and 32 are passed over and section 2 becomes current.
        QTest::newRow("a bare caret at the start goes to the cursor")
            << "" << qint64(1) << 0 << 0 << "light" << false << int(B::Next) << qint64(2) << 17 << 5 << none;
        // "Mercy" stood at 48 on the old page and stands at 0 once section 2 heads the page.
        // Position 0 must count as a hit and be selected.
        QTest::newRow("next to the page's own second section, found at its first character")
            << "" << qint64(1) << 0 << 0 << "mercy" << false << int(B::Next) << qint64(2) << 0 << 5 << none;
        QTest::newRow("next to a later section")
            << "" << qint64(1) << 0 << 0 << "broken" << false << int(B::Next) << qint64(4) << 9 << 6 << none;
        // The selection's length is what separates this from the bare caret: 0 with length 5 is a
        // match already found, so the next one is at 18 in the same section.
        QTest::newRow("a selection at the first character is continued behind")
            << "" << qint64(10) << 0 << 5 << "light" << false << int(B::Next) << qint64(10) << 18 << 5 << none;
        QTest::newRow("previous")
            << "" << qint64(8) << 0 << 0 << "light" << false << int(B::Previous) << qint64(2) << 17 << 5 << none;
        QTest::newRow("first")
            << "" << qint64(8) << 0 << 0 << "light" << false << int(B::First) << qint64(1) << 8 << 5 << none;
        QTest::newRow("last, found at the page's first character")
            << "" << qint64(1) << 0 << 0 << "light" << false << int(B::Last) << qint64(10) << 0 << 5 << none;
        // Whole word means the text with a blank on each side, so the match is " love " at 4 with
        // length 6, blanks included. Sections 6 and 7 come earlier but lack the blank behind.
        QTest::newRow("whole word: not before a line end, a comma, nor at either end")
            << "" << qint64(1) << 0 << 0 << "love" << true << int(B::Next) << qint64(8) << 4 << 6 << none;
        QTest::newRow("whole word, last")
            << "" << qint64(1) << 0 << 0 << "love" << true << int(B::Last) << qint64(8) << 4 << 6 << none;
        // Going back from 10, section 9 is passed over because its "love" has no blank in front.
        QTest::newRow("whole word, previous from the end")
            << "" << qint64(10) << 0 << 0 << "love" << true << int(B::Previous) << qint64(8) << 4 << 6 << none;
        QTest::newRow("any part finds the word anywhere")
            << "" << qint64(1) << 0 << 0 << "love" << false << int(B::Next) << qint64(6) << 5 << 4 << none;
        QTest::newRow("one character is selected by the press itself")
            << "" << qint64(1) << 0 << 0 << "q" << false << int(B::Next) << qint64(3) << 2 << 1 << none;
        QTest::newRow("one character at the page's very first character")
            << "" << qint64(1) << 0 << 0 << "m" << false << int(B::Next) << qint64(2) << 0 << 1 << none;
        QTest::newRow("an apostrophe")
            << "" << qint64(1) << 0 << 0 << "servant's" << false << int(B::Next) << qint64(5) << 4 << 9 << none;
        QTest::newRow("blanks around the text are stripped")
            << "" << qint64(1) << 0 << 0 << "  broken " << false << int(B::First) << qint64(4) << 9 << 6 << none;
        // "Mercy" stands in section 2, before the start: Next does not wrap round to the
        // beginning.
        QTest::newRow("next with none after: both messages, the page stays")
            << "" << qint64(8) << 0 << 0 << "mercy" << false << int(B::Next) << qint64(8) << 0 << 0 << noMatch;
        QTest::newRow("previous with none before")
            << "" << qint64(1) << 0 << 0 << "light" << false << int(B::Previous) << qint64(1) << 0 << 0 << noMatch;
        QTest::newRow("first with none at all")
            << "" << qint64(4) << 0 << 0 << "zebra" << false << int(B::First) << qint64(4) << 0 << 0 << noMatch;
        QTest::newRow("last with none at all")
            << "" << qint64(4) << 0 << 0 << "zebra" << false << int(B::Last) << qint64(4) << 0 << 0 << noMatch;
        // The set for "love" holds sections 6 to 10; of these only 10 has "light".
        QTest::newRow("in a query: next skips the sections outside it")
            << "love" << qint64(6) << 0 << 0 << "light" << false << int(B::Next) << qint64(10) << 0 << 5 << none;
        // Over the whole book First would land on section 1, so 10 shows that the search keeps to
        // the set.
        QTest::newRow("in a query: first is the query's first")
            << "love" << qint64(9) << 0 << 0 << "light" << false << int(B::First) << qint64(10) << 0 << 5 << none;
        // Sections 1 and 2 do have "light", but they lie outside the set and must not be reached.
        QTest::newRow("in a query: previous finds nothing outside it")
            << "love" << qint64(10) << 0 << 0 << "light" << false << int(B::Previous) << qint64(10) << 0 << 0
            << noMatch;
    }

    void presses()
    {
        QFETCH(QString, query);
        QFETCH(qint64, startId);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, typed);
        QFETCH(bool, wholeWord);
        QFETCH(int, button);
        QFETCH(qint64, foundId);
        QFETCH(int, foundStart);
        QFETCH(int, foundLength);
        QFETCH(QStringList, messages);

        Searcher s(findRows(), 2);
        QVERIFY(s.start());
        if (!query.isEmpty())
            narrowTo(s, query);
        // Comes after the narrowing, so that the press starts from startId within the set it
        // searches.
        QVERIFY(s.goTo(startId));
        TextBox *page = s.window->pagePane();
        const QString pageBefore = page->text();
        page->setSelection(selStart, selLength);
        s.window->findBox()->setText(typed);
        // Option 0 is whole word, option 1 any part.
        s.window->findOption(wholeWord ? 0 : 1)->setChecked(true);
        // Drops whatever the setup has shown, so the list compared below holds this press's
        // messages alone.
        s.ui.clear();

        s.window->findButton(button)->click();

        QCOMPARE(s.currentId(), foundId);
        QCOMPARE(s.ui.texts(), messages);
        // The box is rewritten with the text really searched: "  broken " becomes "broken", and
        // "love" as a whole word becomes " love ".
        const QString searched = wholeWord ? QLatin1Char(' ') + typed.trimmed() + QLatin1Char(' ') : typed.trimmed();
        QCOMPARE(s.window->findBox()->text(), searched);
        if (messages.isEmpty()) {
            QCOMPARE(page->selStart(), foundStart);
            QCOMPARE(page->selLength(), foundLength);
            // Checks the table's numbers against the page itself, in lower case because "LIGHT"
            // may have found "light".
            QCOMPARE(page->text().mid(foundStart, foundLength).toLower(), searched.toLower());
        } else {
            QCOMPARE(page->text(), pageBefore);
            QCOMPARE(s.ui.messages.last().title, QString()); // the find's own message has no title of its own
            QCOMPARE(s.ui.messages.first().title, QStringLiteral("Lumivane"));
        }
        // Holds after a failed press too: each path must end the busy state it began.
        QCOMPARE(s.ui.busyDepth, 0);
    }

    // A hit on the shown page must only move the selection. A repositioned cursor could reload the
    // panes and take the note text just typed with it.
    void nextWithinThePageMovesNothing()
    {
        Searcher s(findRows(), 2);
        QVERIFY(s.start());
        s.window->notePane()->setText(QStringLiteral("kept"));
        const QString caption = s.window->windowTitle();
        s.window->pagePane()->setSelection(8, 5);
        s.window->findBox()->setText(QStringLiteral("light"));
        // Created after start(), so the moves made while opening the book are not counted.
        QSignalSpy moves(&s.reading.cursor(), &RecordCursor::repositioned);
        s.window->findButton(int(FindButton::Next))->click();
        QCOMPARE(moves.count(), 0);
        QCOMPARE(s.window->windowTitle(), caption);
        QCOMPARE(s.window->notePane()->text(), QStringLiteral("kept"));
        // 32 also shows that any part is the option at the start: a whole-word match would begin
        // at the blank, 31.
        QCOMPARE(s.window->pagePane()->selStart(), 32);
    }

    void emptyTextIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("nothing") << "" << false << "";
        QTest::newRow("blanks") << "   " << false << "";
        // Three blanks are trimmed to nothing, then whole word adds one on each side, which leaves
        // two. The refusal must therefore judge the text without the added blanks.
        QTest::newRow("blanks, whole word") << "   " << true << "  ";
    }

    void emptyTextIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(bool, wholeWord);
        QFETCH(QString, boxAfter);
        Searcher s(findRows(), 2);
        QVERIFY(s.start());
        QVERIFY(s.goTo(3));
        s.window->findBox()->setText(typed);
        s.window->findOption(wholeWord ? 0 : 1)->setChecked(true);
        QSignalSpy moves(&s.reading.cursor(), &RecordCursor::repositioned);
        // Each press trims the box again, so the two whole-word blanks do not grow from one press
        // to the next, and each press gives its own message.
        for (int button = 0; button < 4; ++button)
            s.window->findButton(button)->click();
        QCOMPARE(moves.count(), 0);
        QCOMPARE(s.ui.messages.size(), 4);
        const Message refused{QStringLiteral("Please enter some text to first look for."), MessageIcon::Information,
                              MessageButtons::Ok, QStringLiteral("Lumivane")};
        QCOMPARE(s.ui.messages.first(), refused);
        QCOMPARE(s.window->findBox()->text(), boxAfter);
    }

    // The first press leaves " love " in the box. Unless the second strips those blanks, it would
    // find section 8 again instead of the "love" before the line end in 6.
    void wholeWordThenAnyPartSearchesTheBareWord()
    {
        Searcher s(findRows(), 2);
        QVERIFY(s.start());
        s.window->findBox()->setText(QStringLiteral("love"));
        s.window->findOption(0)->setChecked(true);
        s.window->findButton(int(FindButton::First))->click();
        QCOMPARE(s.window->findBox()->text(), QStringLiteral(" love "));
        QCOMPARE(s.currentId(), qint64(8));

        s.window->findOption(1)->setChecked(true);
        s.window->findButton(int(FindButton::First))->click();
        QCOMPARE(s.window->findBox()->text(), QStringLiteral("love"));
        QCOMPARE(s.currentId(), qint64(6));
    }

    void anUnclosedSetIsNamedAndNothingMoves_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("next") << int(int(FindButton::Next));
        QTest::newRow("previous") << int(int(FindButton::Previous));
        QTest::newRow("first") << int(int(FindButton::First));
        QTest::newRow("last") << int(int(FindButton::Last));
    }

    void anUnclosedSetIsNamedAndNothingMoves()
    {
        QFETCH(int, button);
        // The text is in the page as typed, so not even the page is searched: it could never be found
        // in the book the same way.
        Searcher s({row(1, 3, "Notes [ab in brackets."), row(2, 4, "More [ab here.")}, 1);
        QVERIFY(s.start());
        // A selection away from the bracket at 6, so that a search of the page would show as a
        // changed selection.
        s.window->pagePane()->setSelection(2, 1);
        s.window->findBox()->setText(QStringLiteral("[ab"));
        QSignalSpy moves(&s.reading.cursor(), &RecordCursor::repositioned);
        s.window->findButton(button)->click();
        QCOMPARE(moves.count(), 0);
        // One warning alone: the two messages for a text not found must not follow it.
        QCOMPARE(s.ui.messages.size(), 1);
        const Message &warning = s.ui.messages.first();
        QCOMPARE(warning.icon, MessageIcon::Exclamation);
        QCOMPARE(warning.title, QStringLiteral("Lumivane"));
        QVERIFY2(warning.text.contains(QStringLiteral("\"[ab\"")), qPrintable(warning.text));
        QVERIFY2(warning.text.contains(QStringLiteral("never closed")), qPrintable(warning.text));
        QCOMPARE(s.window->pagePane()->selStart(), 2);
        QCOMPARE(s.window->pagePane()->selLength(), 1);
    }

    // "[[]" is a closed set holding just the bracket, so "[[]ab" matches the plain "[ab" in
    // section 2. This is how a reader can look for a text that is refused when typed bare.
    void aBracketWrittenAsASetIsFound()
    {
        Searcher s({row(1, 3, "Nothing here."), row(2, 4, "Notes [ab in brackets.")}, 1);
        QVERIFY(s.start());
        s.window->findBox()->setText(QStringLiteral("[[]ab"));
        s.window->findButton(int(FindButton::Next))->click();
        QCOMPARE(s.currentId(), qint64(2));
        QVERIFY(s.ui.messages.isEmpty());
    }

};

QTEST_MAIN(TestFind)
#include "test_find.moc"
