#include "search/findintext.h"
#include "searchfixture.h"

#include "app/textbox.h"

#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Two sections a page. Sections 1, 2 and 10 speak of light; "love" stands as a whole word only in 8:
// in 6 before a line end, in 7 before a comma, in 9 at the start and in 10 at the end.
std::vector<TestRow> findRows()
{
    return {row(1, 3, "Morning light on the hills. The light grows."),
            row(2, 3, "Mercy walks with light."),
            row(3, 4, "A quiet word at evening."),
            row(4, 5, "Bread is broken and shared."),
            row(5, 6, "The servant's lamp is lit."),
            row(6, 7, "They love\r\nwithout end."),
            row(7, 8, "Where love, there is peace."),
            row(8, 9, "Here love dwells in every heart."),
            row(9, 10, "love opens this one."),
            row(10, 11, "Light at the end: light and love")};
}

const QString noMoreText = QStringLiteral("No more text found with your attributes.");
const QString noMoreParagraphs = QStringLiteral("There were no more paragraphs found containing your search text.");

void narrowTo(Searcher &s, const QString &text)
{
    Query query;
    query.terms.push_back({Query::Connector::And, Criteria::like(BookField::Body, QLatin1Char('*') + text + QLatin1Char('*'))});
    s.window->datMain().setRecordSource(RecordSource::fromQuery(query));
    QVERIFY(s.window->datMain().refresh());
    s.session.QueryActive = true;
}

} // namespace

class TestFind : public QObject
{
    Q_OBJECT

private slots:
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
        using B = FindInText::Button;

        QTest::newRow("next within the page, behind the selection")
            << "" << qint64(1) << 8 << 5 << "light" << false << int(B::Next) << qint64(1) << 32 << 5 << none;
        QTest::newRow("next within the page, into its second section")
            << "" << qint64(1) << 32 << 5 << "LIGHT" << false << int(B::Next) << qint64(1) << 65 << 5 << none;
        QTest::newRow("next from the caret the reader clicked")
            << "" << qint64(1) << 20 << 0 << "light" << false << int(B::Next) << qint64(1) << 32 << 5 << none;
        QTest::newRow("next past the page's last occurrence goes to the cursor")
            << "" << qint64(1) << 65 << 5 << "light" << false << int(B::Next) << qint64(2) << 17 << 5 << none;
        QTest::newRow("a bare caret at the start goes to the cursor")
            << "" << qint64(1) << 0 << 0 << "light" << false << int(B::Next) << qint64(2) << 17 << 5 << none;
        QTest::newRow("next to the page's own second section, found at its first character")
            << "" << qint64(1) << 0 << 0 << "mercy" << false << int(B::Next) << qint64(2) << 0 << 5 << none;
        QTest::newRow("next to a later section")
            << "" << qint64(1) << 0 << 0 << "broken" << false << int(B::Next) << qint64(4) << 9 << 6 << none;
        QTest::newRow("a selection at the first character is continued behind")
            << "" << qint64(10) << 0 << 5 << "light" << false << int(B::Next) << qint64(10) << 18 << 5 << none;
        QTest::newRow("previous")
            << "" << qint64(8) << 0 << 0 << "light" << false << int(B::Previous) << qint64(2) << 17 << 5 << none;
        QTest::newRow("first")
            << "" << qint64(8) << 0 << 0 << "light" << false << int(B::First) << qint64(1) << 8 << 5 << none;
        QTest::newRow("last, found at the page's first character")
            << "" << qint64(1) << 0 << 0 << "light" << false << int(B::Last) << qint64(10) << 0 << 5 << none;
        QTest::newRow("whole word: not before a line end, a comma, nor at either end")
            << "" << qint64(1) << 0 << 0 << "love" << true << int(B::Next) << qint64(8) << 4 << 6 << none;
        QTest::newRow("whole word, last")
            << "" << qint64(1) << 0 << 0 << "love" << true << int(B::Last) << qint64(8) << 4 << 6 << none;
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
        QTest::newRow("next with none after: both messages, the page stays")
            << "" << qint64(8) << 0 << 0 << "mercy" << false << int(B::Next) << qint64(8) << 0 << 0 << noMatch;
        QTest::newRow("previous with none before")
            << "" << qint64(1) << 0 << 0 << "light" << false << int(B::Previous) << qint64(1) << 0 << 0 << noMatch;
        QTest::newRow("first with none at all")
            << "" << qint64(4) << 0 << 0 << "zebra" << false << int(B::First) << qint64(4) << 0 << 0 << noMatch;
        QTest::newRow("last with none at all")
            << "" << qint64(4) << 0 << 0 << "zebra" << false << int(B::Last) << qint64(4) << 0 << 0 << noMatch;
        QTest::newRow("in a query: next skips the sections outside it")
            << "love" << qint64(6) << 0 << 0 << "light" << false << int(B::Next) << qint64(10) << 0 << 5 << none;
        QTest::newRow("in a query: first is the query's first")
            << "love" << qint64(9) << 0 << 0 << "light" << false << int(B::First) << qint64(10) << 0 << 5 << none;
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
        QVERIFY(s.goTo(startId));
        TextBox *page = s.window->pagePane();
        const QString pageBefore = page->text();
        page->setSelection(selStart, selLength);
        s.window->findBox()->setText(typed);
        s.window->findOption(wholeWord ? 0 : 1)->setChecked(true);
        s.ui.clear();

        s.window->findButton(button)->click();

        QCOMPARE(s.currentId(), foundId);
        QCOMPARE(s.ui.texts(), messages);
        const QString searched = wholeWord ? QLatin1Char(' ') + typed.trimmed() + QLatin1Char(' ') : typed.trimmed();
        QCOMPARE(s.window->findBox()->text(), searched);
        if (messages.isEmpty()) {
            QCOMPARE(page->selStart(), foundStart);
            QCOMPARE(page->selLength(), foundLength);
            QCOMPARE(page->text().mid(foundStart, foundLength).toLower(), searched.toLower());
        } else {
            QCOMPARE(page->text(), pageBefore);
            QCOMPARE(s.ui.messages.last().title, QString()); // the find's own message has no title of its own
            QCOMPARE(s.ui.messages.first().title, QStringLiteral("Lumivane"));
        }
        QVERIFY(!s.session.WritingInProgress);
        QCOMPARE(s.ui.busyDepth, 0);
    }

    void nextWithinThePageMovesNothing()
    {
        Searcher s(findRows(), 2);
        QVERIFY(s.start());
        s.window->notePane()->setText(QStringLiteral("kept"));
        const QString caption = s.window->windowTitle();
        s.window->pagePane()->setSelection(8, 5);
        s.window->findBox()->setText(QStringLiteral("light"));
        QSignalSpy moves(&s.window->datMain(), &RecordCursor::repositioned);
        s.window->findButton(FindInText::Next)->click();
        QCOMPARE(moves.count(), 0);
        QCOMPARE(s.window->windowTitle(), caption);
        QCOMPARE(s.window->notePane()->text(), QStringLiteral("kept"));
        QCOMPARE(s.window->pagePane()->selStart(), 32);
    }

    void emptyTextIsRefused_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("wholeWord");
        QTest::addColumn<QString>("boxAfter");
        QTest::newRow("nothing") << "" << false << "";
        QTest::newRow("blanks") << "   " << false << "";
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
        QSignalSpy moves(&s.window->datMain(), &RecordCursor::repositioned);
        for (int button = 0; button < 4; ++button)
            s.window->findButton(button)->click();
        QCOMPARE(moves.count(), 0);
        QCOMPARE(s.ui.messages.size(), 4);
        const Message refused{QStringLiteral("Please enter some text to first look for."), MessageIcon::Information,
                              MessageButtons::Ok, QStringLiteral("Lumivane")};
        QCOMPARE(s.ui.messages.first(), refused);
        QCOMPARE(s.window->findBox()->text(), boxAfter);
    }

    void wholeWordThenAnyPartSearchesTheBareWord()
    {
        Searcher s(findRows(), 2);
        QVERIFY(s.start());
        s.window->findBox()->setText(QStringLiteral("love"));
        s.window->findOption(0)->setChecked(true);
        s.window->findButton(FindInText::First)->click();
        QCOMPARE(s.window->findBox()->text(), QStringLiteral(" love "));
        QCOMPARE(s.currentId(), qint64(8));

        s.window->findOption(1)->setChecked(true);
        s.window->findButton(FindInText::First)->click();
        QCOMPARE(s.window->findBox()->text(), QStringLiteral("love"));
        QCOMPARE(s.currentId(), qint64(6));
    }

    void enterPressesNextAndLeavesACaret()
    {
        Searcher s(findRows(), 2);
        QVERIFY(s.start());
        QLineEdit *box = s.window->findBox();
        QTest::keyClicks(box, QStringLiteral("broken"));
        QCOMPARE(box->text(), QStringLiteral("broken"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(s.currentId(), qint64(4));
        TextBox *page = s.window->pagePane();
        QCOMPARE(page->selStart(), 9);
        QCOMPARE(page->selLength(), 0);

        QVERIFY(s.ui.messages.isEmpty());
    }

    void oneCharacterNextMovesOn()
    {
        Searcher s(findRows(), 2);
        QVERIFY(s.start());
        QVERIFY(s.goTo(5));
        QLineEdit *box = s.window->findBox();
        TextBox *page = s.window->pagePane();
        box->setText(QStringLiteral("e"));
        page->setSelection(2, 1);

        // Page: "The servant's lamp is lit." and "They love\r\nwithout end."; e at 2, 5, 32, 38, 49.
        s.window->findButton(FindInText::Next)->click();
        QCOMPARE(page->selStart(), 5);
        QCOMPARE(page->selLength(), 1);
        s.window->findButton(FindInText::Next)->click();
        QCOMPARE(page->selStart(), 32);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(page->selStart(), 38);
        QCOMPARE(page->selLength(), 0);
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(page->selStart(), 49);
        QCOMPARE(s.currentId(), qint64(5));

        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(s.currentId(), qint64(6));
        QCOMPARE(page->selStart(), 2);
        QCOMPARE(page->selLength(), 0);
        QVERIFY(s.ui.messages.isEmpty());
    }

    void anyKeyClearsThePageSelection()
    {
        Searcher s(findRows(), 2);
        QVERIFY(s.start());
        TextBox *page = s.window->pagePane();
        page->setSelection(8, 5);
        QTest::keyClick(s.window->findBox(), Qt::Key_A);
        QCOMPARE(page->selStart(), 8);
        QCOMPARE(page->selLength(), 0);
        QCOMPARE(s.window->findBox()->text(), QStringLiteral("a"));
    }

    void anUnclosedSetIsNamedAndNothingMoves_data()
    {
        QTest::addColumn<int>("button");
        QTest::newRow("next") << int(FindInText::Next);
        QTest::newRow("previous") << int(FindInText::Previous);
        QTest::newRow("first") << int(FindInText::First);
        QTest::newRow("last") << int(FindInText::Last);
    }

    void anUnclosedSetIsNamedAndNothingMoves()
    {
        QFETCH(int, button);
        // The text is in the page as typed, so not even the page is searched: it could never be found
        // in the book the same way.
        Searcher s({row(1, 3, "Notes [ab in brackets."), row(2, 4, "More [ab here.")}, 1);
        QVERIFY(s.start());
        s.window->pagePane()->setSelection(2, 1);
        s.window->findBox()->setText(QStringLiteral("[ab"));
        QSignalSpy moves(&s.window->datMain(), &RecordCursor::repositioned);
        s.window->findButton(button)->click();
        QCOMPARE(moves.count(), 0);
        QCOMPARE(s.ui.messages.size(), 1);
        const Message &warning = s.ui.messages.first();
        QCOMPARE(warning.icon, MessageIcon::Exclamation);
        QCOMPARE(warning.title, QStringLiteral("Lumivane"));
        QVERIFY2(warning.text.contains(QStringLiteral("\"[ab\"")), qPrintable(warning.text));
        QVERIFY2(warning.text.contains(QStringLiteral("never closed")), qPrintable(warning.text));
        QCOMPARE(s.window->pagePane()->selStart(), 2);
        QCOMPARE(s.window->pagePane()->selLength(), 1);
    }

    void aBracketWrittenAsASetIsFound()
    {
        Searcher s({row(1, 3, "Nothing here."), row(2, 4, "Notes [ab in brackets.")}, 1);
        QVERIFY(s.start());
        s.window->findBox()->setText(QStringLiteral("[[]ab"));
        s.window->findButton(FindInText::Next)->click();
        QCOMPARE(s.currentId(), qint64(2));
        QVERIFY(s.ui.messages.isEmpty());
    }

    void buttonsAreEnabledAndInTheirOrder()
    {
        Searcher s(findRows(), 2);
        const char *captions[4] = {"&Next", "&Previous", "&First", "&Last"};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(s.window->findButton(i)->isEnabled());
            QCOMPARE(s.window->findButton(i)->text(), QLatin1String(captions[i]));
        }
        // Left to right: Previous, Next, First, Last.
        QVERIFY(s.window->findButton(1)->x() < s.window->findButton(0)->x());
        QVERIFY(s.window->findButton(0)->x() < s.window->findButton(2)->x());
        QVERIFY(s.window->findButton(2)->x() < s.window->findButton(3)->x());
        QVERIFY(s.window->findOption(1)->isChecked());
    }
};

QTEST_MAIN(TestFind)
#include "test_find.moc"
