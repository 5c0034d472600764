/*
 * Checks Find All from the matching of one text up to the window that lists the sections and leads
 * to their pages. The small tests call FindAllMatch directly; the others use Finder, which types
 * in the main window, triggers the menu command and waits, because the list fills while the event
 * loop runs. Expected lists come from a second route to the same answer: the store's own cursor
 * and, for plain ASCII words, SQLite's LIKE. A small book serves most cases, and one of six
 * thousand sections keeps a search running long enough to be interrupted.
 */
#include "findall/findallmatch.h"
#include "findall/findallmodel.h"
#include "findall/findalltools.h"
#include "findall/findallwindow.h"
#include "support/readingfixture.h"

#include "common/numeralcolumn.h"
#include "common/textbox.h"
#include "support/bookshapes.h"
#include "store/recordcursor.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <sqlite3.h>

using Ids = QList<qint64>;

namespace {

// The word "love" occurs once, far from both ends, so the line made around it has to be cut on
// both sides.
const QString farText = QStringLiteral(
    "In the beginning the reader walks a long road through many fields and over many hills before the "
    "word is met at last, love, and the road goes on past it for a long while more, into the evening.");

// Sections in several letter cases and accents, a Null body, one without a numeral, one with line breaks.
std::vector<TestRow> bookRows()
{
    // The ids run from 1 without a gap, in the order of the rows, because listsWhatTheFindMatches
    // looks up a hit's section at id - 1. A new section belongs at the end, and the id lists
    // written out in the tests need another look after it.
    return {row(1, 3, "Love is patient, love is kind."),
            row(2, 3, "The LIGHT of the world."),
            row(3, 4, "Beloved, let us love one another."),
            row(4, 4, "A lovely garden in the light."),
            row(5, 5, "Nothing here."),
            row(6, 5, "Light and love together"),
            row(7, 6, "light"),
            row(8, 6, QVariant()),
            row(9, 7, QStringLiteral("Caf\u00e9 au lait")),
            row(10, 7, QStringLiteral("CAF\u00c9 NOIR")),
            row(11, 8, farText),
            row(12, 8, "The first line\r\nand the second, with love in it"),
            {13, QVariant(), 9, QStringLiteral("love without a numeral"), QVariant()},
            row(14, 9, "A glove, a dove; no such word.")};
}

// Sections as the store's LIKE matcher finds them, through a cursor of the test's own.
Ids likeSet(const QString &path, const QString &findText, const QString &within = QString())
{
    Query query;
    // The narrowing comes first and the word searched is joined to it by And, so only sections
    // with both remain.
    if (!within.isEmpty())
        query.terms.push_back({Query::Connector::And, Criteria::like(BookField::Body, u'*' + within + u'*')});
    query.terms.push_back({Query::Connector::And, Criteria::like(BookField::Body, u'*' + findText + u'*')});
    RecordCursor cursor;
    cursor.setDatabaseName(path);
    cursor.setRecordSource(RecordSource::fromQuery(query));
    // No section has the id -1, so a cursor that fails makes the comparison fail instead of
    // passing for an empty result.
    if (!cursor.refresh())
        return {-1};
    return Ids(cursor.ids().begin(), cursor.ids().end());
}

// The same through the engine's own LIKE, which ignores the case of ASCII letters only.
Ids sqliteLikeSet(const QString &path, const QString &findText)
{
    // Opens a read-only connection of its own, so the answer owes nothing to the program's query
    // code.
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "SELECT ID FROM tblMain WHERE body LIKE ? ORDER BY ID", -1, &st, nullptr);
    // In SQLite's LIKE the wildcards are % and _, not * and ?, so this check suits only text
    // without pattern characters.
    const QByteArray pattern = (u'%' + findText + u'%').toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy of the bytes.
    sqlite3_bind_text(st, 1, pattern.constData(), int(pattern.size()), SQLITE_TRANSIENT);
    Ids ids;
    while (sqlite3_step(st) == SQLITE_ROW)
        ids << sqlite3_column_int64(st, 0);
    // The statement is finalized before the connection is closed, because sqlite3_close refuses to
    // close while one is still open.
    sqlite3_finalize(st);
    sqlite3_close(db);
    return ids;
}

// The reading fixture with the Find All tools added. The base is built first, so room() is ready
// when tools is constructed, and tools is destroyed before the reader it works on.
struct Finder : Reading
{
    explicit Finder(const std::vector<TestRow> &rows = bookRows(), int perPage = 3)
        : Reading(rows, perPage), tools(room())
    {
    }

    // Edit, Find All... with `typed` in the find box; waits for the list to be complete.
    FindAllWindow *findAll(const QString &typed, bool wholeWord = false)
    {
        shell.findBox()->setText(typed);
        // Option 0 finds whole words and option 1 finds the text anywhere; one of them is set on
        // each call, so an earlier choice does not carry over.
        shell.findOption(wholeWord ? 0 : 1)->setChecked(true);
        item(MenuAction::FindAll)->trigger();
        // Null comes back both when no window appeared and when the list was not complete in time,
        // so one QVERIFY(window) in the caller covers the two.
        FindAllWindow *window = tools.window();
        if (window && !waitForList(window))
            return nullptr;
        return window;
    }

    static bool waitForList(FindAllWindow *window)
    {
        // Runs the event loop until the search is over, for at most 20 seconds, and returns at
        // once when none is running.
        return QTest::qWaitFor([window] { return !window->isSearching(); }, 20000);
    }

    static Ids listed(const FindAllWindow *window)
    {
        // Reads the ids in row order, so comparing them checks the order of the list as well as
        // its contents.
        Ids ids;
        for (int r = 0; r < window->model().rowCount(); ++r)
            ids << window->model().hit(r).id;
        return ids;
    }

    FindAllTools tools;
};

// A book big enough that a search of a word in every section is still running when the reader types on,
// and that a walk through every text is shared out by slices: one section in ten has a field for a river.
std::vector<TestRow> bigRows()
{
    // Of the 6000 sections, the 600 whose number divides by ten say "field" and the other 5400 say
    // "river". The word "heron" is in the six multiples of 997, from 997 to 5982.
    std::vector<TestRow> rows;
    for (int n = 1; n <= 6000; ++n) {
        QString text = QStringLiteral("Section %1 tells of the %2, the garden and the evening light. ")
                           .arg(n)
                           .arg(n % 10 == 0 ? QStringLiteral("field") : QStringLiteral("river"));
        // Repeating the sentence makes the texts long enough for a search to take noticeable time.
        text = text.repeated(6);
        if (n % 997 == 0)
            text += QStringLiteral(" The heron flew.");
        // The numeral stays between 1 and 3000 and therefore repeats in the second half of the
        // book; the id is what identifies a section.
        rows.push_back({n, romanNumeral(1 + n % 3000), 3 + n / 3, text, QVariant()});
    }
    return rows;
}

} // namespace

Q_DECLARE_METATYPE(FindAllMatch::Span)

class TestFindAll : public QObject
{
    Q_OBJECT

private slots:
    // The Section column of a book whose numerals are long: as wide as its longest numeral up to a third of
    // the window, cut in the middle (the verse stays in sight), the whole numeral its tooltip. The sample's
    // shape keeps the column as it was.
    void theSectionColumnFitsTheNumerals_data()
    {
        QTest::addColumn<bool>("chapters");
        QTest::newRow("sample-sized") << false;
        QTest::newRow("1,189 chapters") << true;
    }
    void theSectionColumnFitsTheNumerals()
    {
        QFETCH(bool, chapters);
        Finder f(chapters ? BookShapes::chapters() : BookShapes::sampleShaped());
        QVERIFY(f.start());
        // The full stop makes the text unique: "Section 7." is not found in "Section 70.". One row
        // is enough, as the column is sized for the book's numerals.
        FindAllWindow *window = f.findAll(chapters ? QStringLiteral("text 700.") : QStringLiteral("Section 7."));
        QVERIFY(window);
        QCOMPARE(window->model().rowCount(), 1);
        const QTreeView *list = window->list();
        const QModelIndex cell = window->model().index(0, FindAllModel::SectionColumn);
        const QString numeral = chapters ? BookShapes::longNumeral : QStringLiteral("VII");
        QCOMPARE(cell.data().toString(), numeral);
        QCOMPARE(cell.data(Qt::ToolTipRole).toString(), numeral);
        QVERIFY(qobject_cast<NumeralColumn::Delegate *>(list->itemDelegateForColumn(FindAllModel::SectionColumn)));
        // With long numerals the width is exactly the smaller of what the longest one needs and a
        // third of the window. With short ones it only has to be less than a long numeral would
        // need.
        const int width = list->columnWidth(FindAllModel::SectionColumn);
        if (chapters)
            QCOMPARE(width, std::min(NumeralColumn::widthFor(*list, {numeral}), window->width() / 3));
        else
            QVERIFY(width < NumeralColumn::widthFor(*list, {BookShapes::longNumeral}));
    }

    // Start and length are counted in characters of the body, from 0. Letter case is ignored, and
    // ?, *, # and bracketed sets act as patterns.
    void whereTheTextMatches_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        QTest::newRow("letter case ignored") << "The LIGHT of it" << "light" << 4 << 5;
        QTest::newRow("the first of several") << "love and love" << "LOVE" << 0 << 4;
        QTest::newRow("an accented capital") << QStringLiteral("un CAF\u00c9 noir") << QStringLiteral("caf\u00e9") << 3 << 4;
        QTest::newRow("? is one character") << "a lovely light" << "l?ght" << 9 << 5;
        QTest::newRow("a set of letters") << "the night and the light" << "[lm]ight" << 18 << 5;
        // The exclamation mark excludes the letters of the set, so "light" at 4 is passed over and
        // "night" at 18 is the match.
        QTest::newRow("a set left out") << "the light and the night" << "[!l]ight" << 18 << 5;
        // The match runs from the first "is" at 5 to the end of the second at 20, which makes 16
        // characters. With a greedy run a later "is" would be taken if there were one.
        QTest::newRow("* any run, as short as it can be") << "love is kind, love is patient" << "is*is" << 5 << 16;
        // The digit 3 at position 5 stands for # and is followed by the 4.
        QTest::newRow("# one digit") << "page 34 of 200" << "#4" << 5 << 2;
        // The blanks are part of the match, so it starts at 7, before the word, and is 6 long.
        // "lovely" at the start fails for want of a blank on either side.
        QTest::newRow("whole words: the blanks around it") << "lovely, love it" << " love " << 7 << 6;
        // A start of -1 with length 0 is the result for no match, and isFound() tells it apart.
        QTest::newRow("not there") << "nothing" << "love" << -1 << 0;
    }

    void whereTheTextMatches()
    {
        QFETCH(QString, body);
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, length);
        QCOMPARE(FindAllMatch::first(body, text), (FindAllMatch::Span{start, length}));
    }

    // A line is made of three parts: what stands before the match, the match, and what follows. An
    // ellipsis marks each end where the body was cut.
    void theWordsAroundTheMatch_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("match");
        QTest::addColumn<QString>("after");
        // The match is shown in the body's own letters, "love", although "LOVE" was searched, and
        // the first one lies inside "Beloved".
        QTest::newRow("a short body whole, from its first match")
            << "Beloved, let us love one another." << "LOVE" << "Be" << "love" << "d, let us love one another.";
        QTest::newRow("cut at both ends, at blanks") << farText << "love"
                                                     << QStringLiteral("\u2026the word is met at last, ") << "love"
                                                     << QStringLiteral(", and the road goes on past it for a long\u2026");
        // \r\n is two characters in the body but one blank in the line, so the parts cannot always
        // be found in the body as they stand.
        QTest::newRow("line breaks read as blanks") << "The first line\r\nand the second, with love"
                                                    << "second" << "The first line and the " << "second"
                                                    << ", with love";
        // Eighteen times five characters make 90, more than the 80 a line shows. The match is cut
        // there, and an ellipsis alone stands for what follows.
        const QString longText = QStringLiteral("love ").repeated(18);
        QTest::newRow("a match longer than the line, cut") << longText + "and more" << longText << QString()
                                                           << longText.left(80) + QStringLiteral("\u2026")
                                                           << QStringLiteral("\u2026");
        QTest::newRow("no match: the body's start")
            << farText << "zebra" << QString() << QString() << farText.left(80) + QStringLiteral("\u2026");
    }

    void theWordsAroundTheMatch()
    {
        QFETCH(QString, body);
        QFETCH(QString, text);
        QFETCH(QString, before);
        QFETCH(QString, match);
        QFETCH(QString, after);
        const FindAllMatch::Context context = FindAllMatch::around(body, FindAllMatch::first(body, text));
        QCOMPARE(context.before(), before);
        QCOMPARE(context.match(), match);
        QCOMPARE(context.after(), after);
        // The two characters beyond the width are the ellipses, one at each end.
        QVERIFY2(context.plain().size() <= FindAllMatch::contextWidth + 2, qPrintable(context.plain()));
    }

    // The ascii column is false where SQLite's LIKE would give another answer: for accented
    // letters, whose case it does not fold, and for pattern characters, which it would take
    // literally.
    void listsWhatTheFindMatches_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ascii"); // the engine's own LIKE can check it too
        QTest::newRow("a word in several cases") << "love" << true;
        QTest::newRow("typed in capitals") << "LIGHT" << true;
        QTest::newRow("within other words") << "ove" << true;
        QTest::newRow("an accented word") << QStringLiteral("caf\u00e9") << false;
        QTest::newRow("a pattern character") << "l?ght" << false;
        // Only section 14 matches, through "dove", so this row also covers the singular "1
        // section".
        QTest::newRow("a set") << "[gd]ove" << false;
        QTest::newRow("a phrase") << "the light" << true;
        QTest::newRow("in no section") << "zebra" << true;
    }

    void listsWhatTheFindMatches()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ascii);
        Finder f;
        QVERIFY(f.start());
        FindAllWindow *window = f.findAll(typed);
        QVERIFY(window);
        // Worked out from the book file on each run, so these rows need no id lists of their own.
        const Ids expected = likeSet(f.path, typed);
        QCOMPARE(Finder::listed(window), expected);
        if (ascii)
            QCOMPARE(Finder::listed(window), sqliteLikeSet(f.path, typed));
        QString count = QStringLiteral("%1 sections").arg(expected.size());
        if (expected.size() == 1)
            count = QStringLiteral("1 section");
        else if (expected.isEmpty())
            count = QStringLiteral("No sections contain \u00ab%1\u00bb.").arg(typed);
        QCOMPARE(window->countLine()->text(), count);
        // Each line: the section's numeral, its page, and the words around the match with the match apart.
        const std::vector<TestRow> rows = bookRows();
        for (int r = 0; r < window->model().rowCount(); ++r) {
            const FindAllHit &hit = window->model().hit(r);
            const TestRow &source = rows[std::size_t(hit.id - 1)];
            // Section 13 has a null numeral, which the list gives as an empty string.
            QCOMPARE(hit.numeral, source.roman.isValid() ? source.roman.toString() : QString());
            QCOMPARE(hit.page, source.page);
            QVERIFY(hit.match.isFound());
            // Holds because these matches are short and have no line break inside; a longer match
            // would be cut for display while its length stayed whole.
            QCOMPARE(hit.context.match().size(), hit.match.length);
            // Ties the position to the stored body: the text at that place has to begin with the
            // words shown as the match.
            QVERIFY(source.body.toString().mid(hit.match.start).startsWith(hit.context.match()));
            const QModelIndex text = window->model().index(r, FindAllModel::TextColumn);
            QCOMPARE(text.data().toString(), hit.context.plain());
            // The same line is offered in two forms, as one string and as its three parts, and
            // they must agree with the hit.
            QCOMPARE(text.data(FindAllModel::contextPartsRole).toStringList(),
                     (QStringList{hit.context.before(), hit.context.match(), hit.context.after()}));
        }
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Find All"));
        QVERIFY(f.ui.messages.isEmpty());
    }

    // Whole words are found by putting a blank on each side of the trimmed text, so the same
    // pattern can be given to likeSet for comparison.
    void wholeWordsAsTheFindHasThem()
    {
        Finder f;
        QVERIFY(f.start());
        FindAllWindow *window = f.findAll(QStringLiteral("  love "), true);
        QVERIFY(window);
        QCOMPARE(window->findBox()->text(), QStringLiteral("love"));
        QVERIFY(window->wholeWordsBox()->isChecked());
        // The find pads the text with a blank each side, so "love," and a body's first "love" are no words.
        QCOMPARE(Finder::listed(window), (Ids{1, 3, 6, 12}));
        QCOMPARE(Finder::listed(window), likeSet(f.path, QStringLiteral(" love ")));

        // Changing the box starts a new search for the same text, so the list has to be awaited
        // again before it is read.
        window->wholeWordsBox()->setChecked(false);
        QVERIFY(Finder::waitForList(window));
        QCOMPARE(Finder::listed(window), likeSet(f.path, QStringLiteral("love")));
    }

    // The list follows the sections the reader has narrowed to, and the line above it says so.
    // "love" alone is in more sections, but only 4 and 6 have "light" as well.
    void inAQueryOnlyItsSections()
    {
        Finder f;
        QVERIFY(f.start());
        QVERIFY(f.narrowTo(QStringLiteral("light")));
        FindAllWindow *window = f.findAll(QStringLiteral("love"));
        QVERIFY(window);
        const Ids expected = likeSet(f.path, QStringLiteral("love"), QStringLiteral("light"));
        QCOMPARE(expected, (Ids{4, 6}));
        QCOMPARE(Finder::listed(window), expected);
        QCOMPARE(window->countLine()->text(), QStringLiteral("2 sections of your query"));

        window->findBox()->setText(QStringLiteral("darkness"));
        QVERIFY(Finder::waitForList(window));
        QCOMPARE(window->countLine()->text(), QStringLiteral("No sections of your query contain \u00abdarkness\u00bb."));

        // UnQuery: the list is the whole book's again.
        window->findBox()->setText(QStringLiteral("love"));
        QVERIFY(Finder::waitForList(window));
        f.reading.unNarrow();
        // Nothing is done to the window here: it has to notice by itself that the query is gone.
        // The list is polled because the new search may not have begun when unNarrow() returns.
        QTRY_COMPARE(Finder::listed(window), likeSet(f.path, QStringLiteral("love")));
        // The list can be right before the search is declared over, and the final wording of the
        // count comes only then.
        QVERIFY(Finder::waitForList(window));
        QCOMPARE(window->countLine()->text(), QStringLiteral("%1 sections").arg(Finder::listed(window).size()));
    }

    // A search overtaken by more typing must neither report its end nor leave lines in the list.
    // The word "the" is in each of the six thousand sections, so a leftover line would show among
    // the six expected.
    void typingAgainStopsTheSearchBefore()
    {
        Finder f(bigRows());
        QVERIFY(f.start());
        FindAllWindow *window = f.findAll(QStringLiteral("heron"));
        QVERIFY(window);
        QCOMPARE(Finder::listed(window), (Ids{997, 1994, 2991, 3988, 4985, 5982}));
        // Created after the first search has ended, so its signal is not among those counted.
        QSignalSpy finished(window, &FindAllWindow::searchFinished);

        window->findBox()->setText(QStringLiteral("the")); // in all six thousand sections
        // The text must start the search at once, and the book must be big enough for it to be
        // still running here; with a small one the test would prove nothing.
        QVERIFY(window->isSearching());
        window->findBox()->setText(QStringLiteral("the heron"));

        QVERIFY(Finder::waitForList(window));
        QCOMPARE(Finder::listed(window), (Ids{997, 1994, 2991, 3988, 4985, 5982}));
        QCOMPARE(finished.count(), 1); // the search for "the" never finished
        QCOMPARE(finished.first().first().toInt(), 6);
        QCOMPARE(window->countLine()->text(), QStringLiteral("6 sections"));
    }

    // Words in most sections are looked for in every text, slice by slice on several threads; the list
    // still comes in book order, whole.
    void aWalkThroughEveryTextSharedOut_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("within");
        QTest::addColumn<int>("count");
        // 5400 is 6000 less the 600 sections that say "field" instead.
        QTest::newRow("nine sections in ten") << "river" << QString() << 5400;
        QTest::newRow("in capitals, with what follows") << "RIVER, the" << QString() << 5400;
        QTest::newRow("a pattern no index can serve") << "fi?ld" << QString() << 600;
        // "garden" is in each section, so the query leaves nothing out. The row tests the walk
        // with a query in force, not a smaller result.
        QTest::newRow("in a query of every section") << "river" << "garden" << 5400;
    }

    void aWalkThroughEveryTextSharedOut()
    {
        QFETCH(QString, typed);
        QFETCH(QString, within);
        QFETCH(int, count);
        Finder f(bigRows());
        QVERIFY(f.start());
        if (!within.isEmpty())
            QVERIFY(f.narrowTo(within));
        FindAllWindow *window = f.findAll(typed);
        QVERIFY(window);
        const Ids expected = likeSet(f.path, typed, within);
        QCOMPARE(expected.size(), count);
        QCOMPARE(Finder::listed(window), expected);
        QCOMPARE(window->countLine()->text(),
                 QStringLiteral("%1 sections%2").arg(count).arg(within.isEmpty() ? QString() : QStringLiteral(" of your query")));
        // The last line comes from the end of the book, so a wrong match there would show a mix-up
        // between slices.
        const FindAllHit &last = window->model().hit(window->model().rowCount() - 1);
        // In "fi?ld" the question mark stands for the "e" of "field"; the other texts have none
        // and are compared as typed, apart from letter case.
        QCOMPARE(last.context.match().toLower(), typed.toLower().replace(u'?', u'e'));
    }

    // Closing stops the search and empties the list before close() returns, with no event loop in
    // between, and the stopped search sends no searchFinished.
    void closingStopsTheSearch()
    {
        Finder f(bigRows());
        QVERIFY(f.start());
        FindAllWindow *window = f.findAll(QStringLiteral("heron"));
        QVERIFY(window);
        QSignalSpy finished(window, &FindAllWindow::searchFinished);
        window->findBox()->setText(QStringLiteral("the"));
        QVERIFY(window->isSearching());
        window->close();
        QVERIFY(!window->isSearching());
        QCOMPARE(window->model().rowCount(), 0);
        // Opened again, the list is the new search's alone: nothing the stopped one read comes in.
        window = f.findAll(QStringLiteral("heron"));
        QCOMPARE(Finder::listed(window), (Ids{997, 1994, 2991, 3988, 4985, 5982}));
        // The spy belongs to the first window, so one signal also shows that the command opened
        // that same window again instead of building another.
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), 6);
    }

    void choosingALineShowsItsPage_data()
    {
        QTest::addColumn<bool>("byDoubleClick");
        QTest::newRow("Enter") << false;
        QTest::newRow("a double click") << true;
    }

    // Both ways of choosing a line show the section, select the match on the page, and leave the
    // list open for the next choice.
    void choosingALineShowsItsPage()
    {
        QFETCH(bool, byDoubleClick);
        Finder f;
        QVERIFY(f.start());
        FindAllWindow *window = f.findAll(QStringLiteral("LOVE"));
        QVERIFY(window);
        QTreeView *list = window->list();
        // "love" is in sections 1, 3, 4, 6 and further on, so row 3 is section 6. The check of the
        // hit below guards this against changes to the book.
        const QModelIndex fourth = window->model().index(3, FindAllModel::TextColumn);
        QCOMPARE(window->model().hit(3).id, qint64(6));
        list->setCurrentIndex(fourth);
        if (byDoubleClick) {
            // visualRect() is in the viewport's coordinates, so the clicks are sent to the
            // viewport and not to the list.
            const QRect line = list->visualRect(fourth);
            // A reader's double click begins with a click; the item view takes a lone one for a press.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, line.center());
        } else {
            QTest::keyClick(list, Qt::Key_Return);
        }
        QCOMPARE(f.currentId(), qint64(6));
        QCOMPARE(f.shell.pageSelection(), (TextSelection{10, 4})); // "love" in "Light and love together"
        QCOMPARE(f.shell.pagePane()->textCursor().selectedText(), QStringLiteral("love"));
        QVERIFY(window->isVisible());
        QVERIFY(f.reading.canGoBack()); // a Find All choice is a jump
    }

    // Return in the find box chooses the first line without the list having the focus. "lovely" is
    // only in section 4, where it starts at 2 and is 6 long.
    void enterInTheBoxGoesToTheFirstLine()
    {
        Finder f;
        QVERIFY(f.start());
        FindAllWindow *window = f.findAll(QStringLiteral("lovely"));
        QVERIFY(window);
        QTest::keyClick(window->findBox(), Qt::Key_Return);
        QCOMPARE(f.currentId(), qint64(4));
        QCOMPARE(f.shell.pageSelection(), (TextSelection{2, 6}));
        QVERIFY(window->isVisible());
    }

    // The list's line is made from the body as stored, decoding only what it shows where it can: it is
    // the line the whole decoded body gives.
    void theLineFromTheStoredText_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("typed");
        // The accented letters and the curly apostrophe take more than one byte each in UTF-8, so
        // after forty repeats the byte position of a match is far from its character position.
        const QString accented = QStringLiteral("été à l’église ").repeated(40);
        // Each of these signs is four bytes in UTF-8 but two units in a QString: the pair in front
        // of the word counts as 8 in one and 4 in the other.
        QTest::newRow("letters of four bytes before the match")
            << QStringLiteral("🕊🕊 the dove 🕊 comes") << "dove";
        QTest::newRow("deep in a long body, accented letters on both sides")
            << accented + QStringLiteral("the word of love ") + accented << "love";
        QTest::newRow("the last words of the body") << accented + QStringLiteral("love") << "love";
        QTest::newRow("after a line break") << "first line\r\nthen love, and more" << "love";
        // The Kelvin sign becomes an ordinary k in lower case although it is not ASCII. A search
        // that folds ASCII letters only would miss it and take the later "king" as the first
        // match.
        QTest::newRow("the Kelvin sign begins an earlier match") << QStringLiteral("King and king") << "king";
        QTest::newRow("a pattern, matched as text") << accented + QStringLiteral("a lovely one") << "lov?ly";
    }

    void theLineFromTheStoredText()
    {
        QFETCH(QString, body);
        QFETCH(QString, typed);
        // The second section has none of the words, so a list of section 1 alone also shows that
        // it was left out.
        Finder f({row(1, 3, body), row(2, 3, "nothing here")});
        QVERIFY(f.start());
        FindAllWindow *window = f.findAll(typed);
        QVERIFY(window);
        // Changing the box may start the search again, so the list is awaited once more before it
        // is compared with FindAllMatch::first.
        window->ignoreAccentsBox()->setChecked(false);
        QVERIFY(Finder::waitForList(window));
        QCOMPARE(Finder::listed(window), Ids{1});
        const FindAllHit &hit = window->model().hit(0);
        const FindAllMatch::Span match = FindAllMatch::first(body, typed);
        QVERIFY(match.isFound());
        QCOMPARE(hit.match, match);
        const FindAllMatch::Context context = FindAllMatch::around(body, match);
        QCOMPARE(hit.context.before(), context.before());
        QCOMPARE(hit.context.match(), context.match());
        QCOMPARE(hit.context.after(), context.after());
    }

    // The window outlives its closing with the text it had, and a word typed in the main window
    // replaces that text.
    void whatTheBoxBeginsWith()
    {
        Finder f;
        QVERIFY(f.start());
        FindAllWindow *window = f.findAll(QStringLiteral("light"));
        QVERIFY(window);
        QCOMPARE(window->findBox()->text(), QStringLiteral("light"));
        window->close();
        // An empty find box leaves the window the text it had.
        window = f.findAll(QString());
        QCOMPARE(window->findBox()->text(), QStringLiteral("light"));
        QCOMPARE(Finder::listed(window), likeSet(f.path, QStringLiteral("light")));

        // Blanks alone are no search: the prompt appears and the old lines go at once, so there is
        // nothing to wait for.
        window->findBox()->setText(QStringLiteral("   "));
        QCOMPARE(window->countLine()->text(), QStringLiteral("Type the text to look for."));
        QCOMPARE(window->model().rowCount(), 0);
        // The set is never closed. The reader is told in the line above the list and not by a
        // message box, which would interrupt a pattern that is still being typed.
        window->findBox()->setText(QStringLiteral("[ab"));
        QVERIFY(!window->isSearching());
        QVERIFY2(window->countLine()->text().startsWith(QStringLiteral("Lumivane cannot look for \u00ab[ab\u00bb: ")),
                 qPrintable(window->countLine()->text()));
        QVERIFY(f.ui.messages.isEmpty());
    }

    // The wording depends on the number, on whether a query is in force, and on whether the search
    // has ended. While it is running, 0 means "not yet" and must not read as "no sections
    // contain".
    void theLineAboveTheList_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("inQuery");
        QTest::addColumn<bool>("finished");
        QTest::addColumn<QString>("line");
        QTest::newRow("many") << 37 << false << true << "37 sections";
        QTest::newRow("one") << 1 << false << true << "1 section";
        QTest::newRow("none") << 0 << false << true << QStringLiteral("No sections contain \u00ablove\u00bb.");
        QTest::newRow("many in a query") << 37 << true << true << "37 sections of your query";
        QTest::newRow("none in a query") << 0 << true << true
                                         << QStringLiteral("No sections of your query contain \u00ablove\u00bb.");
        QTest::newRow("on the way") << 12 << false << false << QStringLiteral("12 sections so far\u2026");
        QTest::newRow("not yet any") << 0 << false << false << QStringLiteral("Looking for \u00ablove\u00bb\u2026");
    }

    void theLineAboveTheList()
    {
        QFETCH(int, count);
        QFETCH(bool, inQuery);
        QFETCH(bool, finished);
        QFETCH(QString, line);
        // Called without a window, so the states on the way can be tested without catching a
        // search in the middle.
        QCOMPARE(FindAllWindow::countText(count, QStringLiteral("love"), inQuery, finished), line);
    }
};

QTEST_MAIN(TestFindAll)
#include "test_findall.moc"
