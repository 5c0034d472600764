/*
 * Checks Find All's forgiving search at two levels: findIn runs the finder straight over a book
 * through SectionScan, while the later tests drive the real window and read the rows of its model.
 * The same question is asked with the word index ready, set aside, partly built or rebuilt, and
 * the answers have to agree, so an index may change the speed of a search but not its result.
 * Small tests share the rows of forgivingRows and name sections by id; two larger ones generate
 * thousands of rows. State moves between steps through the book file on disk, so an index has to
 * be set aside or built before the search that is meant to see it.
 */
#include "findall/findallfinder.h"
#include "findall/findallmodel.h"
#include "findall/findalltools.h"
#include "findall/findallwindow.h"
#include "store/sectionscan.h"
#include "store/textindex.h"
#include "store/wordindex.h"
#include "support/readingfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <limits>
#include <unordered_map>

using Ids = QList<qint64>;

namespace {

// Precomposed and decomposed forms of one word, Greek with tonos, a Vietnamese letter with two marks,
// curly apostrophes and dashes, and the forms of one English word beside words that only look like it.
std::vector<TestRow> forgivingRows()
{
    // The first argument is the id that the expected lists name. The rows are shared, so a new one
    // holding a word already in use changes several tests: a fourth section with "faith" would
    // break both the ranked order in bestMatchesFirst and the row count in didYouMean.
    return {row(1, 3, QStringLiteral("A caf\u00e9 by the river.")),
            row(2, 3, QStringLiteral("Another cafe\u0301, written apart.")),
            row(3, 4, QStringLiteral("\u0398\u03b5\u03cc\u03c2 \u03b5\u03c3\u03c4\u03af\u03bd \u03b1\u03b3\u03ac\u03c0\u03b7")),
            row(4, 4, QStringLiteral("Ti\u1ebfng Vi\u1ec7t")),
            row(5, 5, QStringLiteral("It\u2019s morning, and it's light.")),
            row(6, 5, QStringLiteral("Self\u2013control and patience.")),
            row(7, 6, QStringLiteral("She loved the garden; loving it, she loves it still.")),
            row(8, 6, QStringLiteral("Love is patient.")),
            row(9, 7, QStringLiteral("A glove and a dove.")),
            row(10, 7, QStringLiteral("The light of the world shines.")),
            row(11, 8, QStringLiteral("The light shines over all the world.")),
            row(12, 8, QStringLiteral("Faith one two three four five six seven eight nine hope.")),
            row(13, 9, QStringLiteral("Faith one two three four five six seven eight nine ten eleven hope.")),
            row(14, 9, QStringLiteral("faith")),
            row(15, 10, QStringLiteral("hope")),
            row(16, 10, QStringLiteral("A word of grace among many other words in a longer section of text.")),
            row(17, 11, QStringLiteral("grace grace grace grace grace, and more.")),
            row(18, 11, QStringLiteral("Vie\u0323\u0302t, written apart."))};
}

// Ids, matched and spans run in parallel, one entry for each section found. A failure is told
// through ids, as -1 when the book does not open and -2 when the walk fails. Neither is an id in
// the test rows, so a comparison with expected ids fails instead of passing as an empty result.
struct Found
{
    Ids ids;
    QStringList matched; // the body's own characters that were found, one a section
    QList<QPair<int, int>> spans; // where, in the body
};

// What Find All finds for `request` on the book, straight through its finder and the scan.
Found findIn(const QString &path, FindAllRequest request)
{
    // The request was taken by value, so the path and typed text filled in here do not reach the
    // caller's copy. A test that builds its own finder has to set typedText itself.
    request.bookPath = path;
    if (request.typedText.isEmpty())
        request.typedText = request.findText;
    SectionScan scan;
    if (!scan.open(path))
        return {{-1}, {}, {}};
    // The tokenizer comes from the scan, so the scan has to be open before the finder is made.
    const FindAllFinder finder(request, scan.wordTokenizer(WordTokenizer::Forms::Stemmed));
    Found found;
    const auto visit = [&](const SectionScan::Section &section) {
        // Only the first match in a section is taken. Section 7 holds "loved", "loving" and
        // "loves", yet gives one id and the text "loved".
        const FindAllMatch::Span span = finder.first(section.body);
        // The walk hands over candidates, and the finder decides on each one, so a candidate
        // without a match is passed over.
        if (span.isFound()) {
            found.ids << section.id;
            found.matched << section.body.mid(span.start, span.length).toString();
            found.spans << qMakePair(span.start, span.length);
        }
        return true;
    };
    // A finder that works by words picks its candidates by those words, the other kind by a text
    // pattern. Both walks use the same visitor, so the results are gathered in the same way.
    const StoreResult ran = finder.byWords() ? scan.walkCandidates(request.source, finder.words(), visit)
                                             : scan.walkCandidates(request.source, finder.candidatePattern(), visit);
    // What was found before the failure is dropped, so that half an answer is not compared as if
    // it were whole. The message goes into matched, where a debugger can show it.
    if (!ran)
        return {{-2}, {ran.message()}, {}};
    return found;
}

// Uses a connection of its own, closed before returning. The statement stands outside any
// transaction, so SQLite commits it at once and the next findIn, which opens the book anew, reads
// the changed file.
void execute(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The word index out of step, as another program's write to a body leaves it: every text is read.
void setWordIndexAside(const QString &path)
{
    // Changes the state table only. The index is marked as not to be used, not emptied.
    execute(path, "UPDATE tblMainWordIndexState SET inStep = 0, builtTo = NULL");
}

// Builds the word index whole, as the reader's background build does chunk by chunk.
bool buildWordIndex(const QString &path)
{
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    bool finished = false;
    // The limit of 1000 chunks turns a build that never finishes into a failed test instead of a
    // hang.
    for (int chunk = 0; chunk < 1000 && !finished; ++chunk) {
        const TextIndex::BuildProgress progress = WordIndex::buildSome(db, std::chrono::milliseconds(5));
        if (!progress.result)
            break;
        finished = progress.finished;
    }
    // Asked while the connection is still open. A finished build is not enough: the index must
    // also count as current, or the searches that follow would not test it.
    const bool current = WordIndex::isCurrent(db);
    sqlite3_close(db);
    return finished && current;
}

// Sets only ignoreAccents and leaves wordForms and the rest at their defaults, which is what
// separates these searches from those made by words().
FindAllRequest accents(const QString &text)
{
    FindAllRequest request;
    request.findText = text;
    request.ignoreAccents = true;
    return request;
}

// Builds on accents(), so word searches ignore accents too. That is why "love cafe" can find a
// section that says "loving" and "café".
FindAllRequest words(const QString &text)
{
    FindAllRequest request = accents(text);
    request.wordForms = true;
    return request;
}

} // namespace

// Qt Test runs the private slots in the order declared, and calls a test once for each row of the
// slot with the same name and _data. Each test makes its own book, so no test depends on what
// another wrote.
class TestForgiving : public QObject
{
    Q_OBJECT

private slots:
    void accentsApostrophesAndDashes_data();
    void accentsApostrophesAndDashes();
    void exactStaysExact();
    void wordForms_data();
    void wordForms();
    void theIndexAnswersAsTheScanDoes();
    void bodyWritesPutTheWordIndexOutOfStep();
    void sharedWalksFindWhatOneWalkFinds_data();
    void sharedWalksFindWhatOneWalkFinds();
    void bestMatchesFirst();
    void didYouMean();
    void choicesAndHistoryAreKept();
};

void TestForgiving::accentsApostrophesAndDashes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Ids>("ids");
    QTest::addColumn<QStringList>("matched");
    // The matched text is the body's own, not the typed or folded form. Section 1 gives four
    // UTF-16 units and section 2 five, because its accent is a separate mark that belongs to the
    // match.
    QTest::newRow("plain finds both forms") << "cafe" << Ids{1, 2} << QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301")};
    QTest::newRow("accented finds both forms") << QStringLiteral("CAF\u00c9") << Ids{1, 2}
                                               << QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301")};
    QTest::newRow("decomposed typed") << QStringLiteral("cafe\u0301") << Ids{1, 2}
                                      << QStringList{QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301")};
    // The typed word differs from the body in three ways: no capital, no tonos, and an ordinary
    // sigma at the end where the body has the final form.
    QTest::newRow("greek with tonos") << QStringLiteral("\u03b8\u03b5\u03bf\u03c3") << Ids{3}
                                      << QStringList{QStringLiteral("\u0398\u03b5\u03cc\u03c2")};
    // One typed e stands for a single character in section 4 and for a letter with two separate
    // marks in section 18, so the matches are four and six units long.
    QTest::newRow("vietnamese two marks") << "viet" << Ids{4, 18}
                                          << QStringList{QStringLiteral("Vi\u1ec7t"), QStringLiteral("Vie\u0323\u0302t")};
    // Section 5 also holds a straight "it's" further on; the curly one is expected because it
    // comes first.
    QTest::newRow("apostrophes alike") << "its" << Ids{5} << QStringList{QStringLiteral("It\u2019s")};
    QTest::newRow("straight for curly") << "it's morning" << Ids{5} << QStringList{QStringLiteral("It\u2019s morning")};
    QTest::newRow("dashes alike") << "self-control" << Ids{6} << QStringList{QStringLiteral("Self\u2013control")};
    QTest::newRow("not another word") << "cave" << Ids{} << QStringList{};
}

void TestForgiving::accentsApostrophesAndDashes()
{
    QFETCH(QString, typed);
    QFETCH(Ids, ids);
    QFETCH(QStringList, matched);
    TestBook book(forgivingRows());
    QVERIFY(book.isValid());
    const Found indexed = findIn(book.path(), accents(typed));
    QCOMPARE(indexed.ids, ids);
    QCOMPARE(indexed.matched, matched);
    // With the search index out of step every text is read: the same answer.
    execute(book.path(), "UPDATE tblMainIndexState SET inStep = 0, builtTo = NULL");
    // The book is the same and only the index state has changed, so a difference from the first
    // answer can come only from how candidates were chosen.
    const Found scanned = findIn(book.path(), accents(typed));
    QCOMPARE(scanned.ids, ids);
    QCOMPARE(scanned.matched, matched);
}

// With a default request the characters are compared as stored. Plain "cafe" finds section 2,
// whose decomposed word begins with those four letters before its mark, but not section 1, where
// the last letter is one accented character. The accented form finds only section 1 for the same
// reason.
void TestForgiving::exactStaysExact()
{
    TestBook book(forgivingRows());
    FindAllRequest exact;
    exact.findText = QStringLiteral("cafe");
    QCOMPARE(findIn(book.path(), exact).ids, Ids{2});
    exact.findText = QStringLiteral("caf\u00e9");
    QCOMPARE(findIn(book.path(), exact).ids, Ids{1});
}

void TestForgiving::wordForms_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Ids>("ids");
    QTest::addColumn<QString>("firstMatched");
    // Section 9 holds "glove" and "dove", which contain or resemble the word without being forms
    // of it, so it must stay out.
    QTest::newRow("every form of love") << "love" << Ids{7, 8} << "loved";
    QTest::newRow("a form typed finds the others") << "loving" << Ids{7, 8} << "loved";
    QTest::newRow("accents and words") << QStringLiteral("caf\u00e9") << Ids{1, 2} << QStringLiteral("caf\u00e9");
    // Both words are needed: section 5 has "light" but no "world". The first match is "light"
    // because it stands earlier in the body, though it was typed second.
    QTest::newRow("every word, in any order") << "world light" << Ids{10, 11} << "light";
    // Section 11 holds both light and world but not side by side as the phrase has them, so only
    // section 10 is left.
    QTest::newRow("a phrase stands as a phrase") << "\"light of the world\"" << Ids{10} << "light of the world";
    QTest::newRow("a phrase in other forms") << "\"lights of the worlds\"" << Ids{10} << "light of the world";
    // Section 12 has nine words between "Faith" and "hope" and is found; section 13 has eleven and
    // is not. The two rows stand on either side of the limit.
    QTest::newRow("near within ten words") << "faith NEAR hope" << Ids{12} << "Faith";
    // No section holds both words. The expected text is empty because value(0) on an empty list
    // gives an empty string.
    QTest::newRow("near is not across sections") << "faith NEAR grace" << Ids{} << "";
    QTest::newRow("a word that only looks alike") << "glove" << Ids{9} << "glove";
}

// Searches three times: on the book as the fixture makes it, with the word index set aside, and
// after a full rebuild. The scan's answer is checked against the expected values, and the indexed
// answers against the scan.
void TestForgiving::wordForms()
{
    QFETCH(QString, typed);
    QFETCH(Ids, ids);
    QFETCH(QString, firstMatched);
    TestBook book(forgivingRows());
    const Found indexedAtOnce = findIn(book.path(), words(typed));
    setWordIndexAside(book.path());
    const Found scanned = findIn(book.path(), words(typed));
    QCOMPARE(scanned.ids, indexedAtOnce.ids);
    QCOMPARE(scanned.ids, ids);
    QCOMPARE(scanned.matched.value(0), firstMatched);
    QVERIFY(buildWordIndex(book.path()));
    const Found indexed = findIn(book.path(), words(typed));
    QCOMPARE(indexed.ids, scanned.ids);
    QCOMPARE(indexed.matched, scanned.matched);
}

// A book far larger than one slice, searched before its word index is built, half way, and after.
void TestForgiving::theIndexAnswersAsTheScanDoes()
{
    std::vector<TestRow> rows;
    for (int n = 1; n <= 3000; ++n) {
        // Every seventh section has "loving" and an accented "café", so "love cafe" matches only
        // through word forms and ignored accents together. The other sections hold neither word.
        const QString text = n % 7 == 0 ? QStringLiteral("Section %1: the loving heart of the caf\u00e9.")
                                        : QStringLiteral("Section %1: a garden in the evening light.");
        rows.push_back(row(n, 3 + n / 3, text.arg(n)));
    }
    TestBook book(rows);
    setWordIndexAside(book.path());
    const Found before = findIn(book.path(), words(QStringLiteral("love cafe")));
    // Integer division gives 428, for the sections 7, 14 and so on up to 2996. The later answers
    // are compared with this one, so it has to be right first.
    QCOMPARE(before.ids.size(), 3000 / 7);
    sqlite3 *db = nullptr;
    sqlite3_open_v2(book.path().toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // One short chunk only. Its result is checked, but not whether the build finished, since the
    // next search is meant to meet an index that may be incomplete.
    QVERIFY(WordIndex::buildSome(db, std::chrono::milliseconds(1)).result);
    sqlite3_close(db);
    QCOMPARE(findIn(book.path(), words(QStringLiteral("love cafe"))).ids, before.ids);
    QVERIFY(buildWordIndex(book.path()));
    const Found after = findIn(book.path(), words(QStringLiteral("love cafe")));
    QCOMPARE(after.ids, before.ids);
    QCOMPARE(after.matched, before.matched);
}

// Uses section 8, "Love is patient.", as the one that changes. A write to the note must leave the
// word index current, a write to the body must not, and "love" must stop finding the section at
// once.
void TestForgiving::bodyWritesPutTheWordIndexOutOfStep()
{
    TestBook book(forgivingRows());
    execute(book.path(), "UPDATE tblMain SET note = 'a note' WHERE ID = 8");
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(book.path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        QVERIFY2(WordIndex::isCurrent(db), "a note leaves the words as they are");
        sqlite3_close(db);
    }
    // Written with plain SQL and no call to WordIndex, so the change has to be noticed without the
    // writer's help.
    execute(book.path(), "UPDATE tblMain SET body = 'Nothing now.' WHERE ID = 8");
    sqlite3 *db = nullptr;
    sqlite3_open_v2(book.path().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QVERIFY(!WordIndex::isCurrent(db));
    sqlite3_close(db);
    // Out of step the index is never asked: the changed body is read as it is.
    QCOMPARE(findIn(book.path(), words(QStringLiteral("love"))).ids, Ids{7});
    // Searched again after the rebuild, because an entry left over for section 8 would show only
    // once the index is in use again.
    QVERIFY(buildWordIndex(book.path()));
    QCOMPARE(findIn(book.path(), words(QStringLiteral("love"))).ids, Ids{7});
}

// The Reading base is built before tools, which needs its room(), and tools is destroyed first.
// The tests call start() before open().
struct FindAllReading : Reading
{
    FindAllReading() : Reading(forgivingRows()), tools(room()) {}

    FindAllWindow *open()
    {
        item(MenuAction::FindAll)->trigger();
        return tools.window();
    }

    // Setting the text is enough to start a search. The wait relies on isSearching() being true as
    // soon as setText returns; otherwise it would end at once on the rows of the search before. A
    // search still running after 20 seconds gives -1, which matches no expected list.
    static Ids search(FindAllWindow *window, const QString &text)
    {
        window->findBox()->setText(text);
        if (!QTest::qWaitFor([window] { return !window->isSearching(); }, 20000))
            return {-1};
        Ids ids;
        for (int r = 0; r < window->model().rowCount(); ++r)
            ids << window->model().hit(r).id;
        return ids;
    }

    FindAllTools tools;
};

void TestForgiving::sharedWalksFindWhatOneWalkFinds_data()
{
    QTest::addColumn<bool>("wordForms");
    QTest::addColumn<bool>("bestFirst");
    QTest::addColumn<QString>("text");
    QTest::newRow("accents, a word in every section") << false << false << QStringLiteral("the");
    QTest::newRow("accents, a word the index narrows") << false << false << QStringLiteral("cafe");
    QTest::newRow("accents, in no section") << false << false << QStringLiteral("xylophone");
    // Only the sections divisible by 11 hold this word, spelled with a long s, so the index and
    // the threads must fold that letter as the single walk does.
    QTest::newRow("accents, a long s before") << false << false << QStringLiteral("star");
    // The match ends in a letter whose accent is a separate mark in some sections and part of the
    // letter in others, so the spans differ in length: nine units against eight.
    QTest::newRow("accents, a mark after the last letter") << false << false << QStringLiteral("the cafe");
    QTest::newRow("words, two") << true << false << QStringLiteral("love cafe");
    QTest::newRow("words, NEAR") << true << false << QStringLiteral("heart NEAR cafe");
    QTest::newRow("words, a phrase") << true << false << QStringLiteral("\"loving heart\"");
    QTest::newRow("best first, accents") << false << true << QStringLiteral("the heart");
    QTest::newRow("best first, words") << true << true << QStringLiteral("heart");
}

// A book of several slices, both its indexes ready: the window's search shares the walk out among
// threads (and the ranking among connections), and finds the sections, in book order or ranked as one
// reading of the index ranks them, and the spans one walk through the book finds.
void TestForgiving::sharedWalksFindWhatOneWalkFinds()
{
    QFETCH(bool, wordForms);
    QFETCH(bool, bestFirst);
    QFETCH(QString, text);
    std::vector<TestRow> rows;
    for (int n = 1; n <= 3500; ++n) {
        // Some sections say "heart" more often than others, so that the ranks differ.
        const QString more = n % 3 == 0 ? QStringLiteral(" The heart, the heart.") : QString();
        // Some sections hold the accent as a mark after its letter, and a long s that folds to s.
        const QString body = n % 11 == 0  ? QStringLiteral("Section %1: the \u017Ftar of the cafe\u0301.")
                             : n % 7 == 0 ? QStringLiteral("Section %1: the loving heart of the caf\u00e9.")
                             : n % 5 == 0 ? QStringLiteral("Caf\u00e9 %1, far from the heart, in the love of the world.") + more
                                          : QStringLiteral("Section %1: a garden in the evening light.");
        // The first branch that fits decides the body: 77 is divisible by both 11 and 7 and gets
        // the long s text. The extra sentence counts only in the branch for 5, so section 15 says
        // "heart" three times and section 5 once.
        rows.push_back(row(n, 3 + n / 3, body.arg(n)));
    }
    Reading r(rows);
    QVERIFY(buildWordIndex(r.path));
    {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(r.path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        // Kept in a variable so that the connection is closed before QVERIFY, which leaves the
        // function when it fails.
        const bool current = TextIndex::isCurrent(db);
        sqlite3_close(db);
        QVERIFY(current);
    }
    QVERIFY(r.start());
    FindAllTools tools(r.room());
    r.item(MenuAction::FindAll)->trigger();
    FindAllWindow *window = tools.window();
    QVERIFY(window);
    // Both boxes are set before the text, so the search that the text starts already has these
    // choices.
    window->wordFormsBox()->setChecked(wordForms);
    window->bestFirstBox()->setChecked(bestFirst);
    window->findBox()->setText(text);
    QVERIFY(QTest::qWaitFor([window] { return !window->isSearching(); }, 20000));
    Found shown;
    for (int row = 0; row < window->model().rowCount(); ++row) {
        const FindAllHit hit = window->model().hit(row);
        shown.ids << hit.id;
        shown.spans << qMakePair(hit.match.start, hit.match.length);
    }
    // Must ask the same as the window. Its box for ignoring accents is checked by default, and
    // both helpers set that flag too.
    FindAllRequest request = wordForms ? words(text) : accents(text);
    Found walked = findIn(r.path, request);
    if (bestFirst) {
        // Ranked by one reading of the whole index; equal ranks stay in book order.
        SectionScan scan;
        QVERIFY(scan.open(r.path));
        // findIn filled in typedText only on its own copy, so this finder's request needs it set
        // here.
        request.typedText = text;
        const FindAllFinder finder(request, scan.wordTokenizer(WordTokenizer::Forms::Stemmed));
        const std::optional<std::unordered_map<qint64, double>> ranks = scan.wordRanks(finder.words());
        // Requires more than 100 ranked sections, so that the comparison of orders covers a real
        // ranking and not a handful of rows.
        QVERIFY(ranks && ranks->size() > 100);
        std::vector<std::pair<qint64, QPair<int, int>>> ranked;
        for (qsizetype i = 0; i < walked.ids.size(); ++i)
            ranked.emplace_back(walked.ids[i], walked.spans[i]);
        // A lower rank is better. A section without a rank gets infinity and so sorts behind the
        // ranked ones instead of being lost.
        const auto rankOf = [&ranks](qint64 id) {
            const auto found = ranks->find(id);
            return found == ranks->end() ? std::numeric_limits<double>::infinity() : found->second;
        };
        // The sort has to be stable: walked is in book order, and that order must survive among
        // sections with equal ranks.
        std::stable_sort(ranked.begin(), ranked.end(),
                         [&](const auto &a, const auto &b) { return rankOf(a.first) < rankOf(b.first); });
        // If all ranks were equal, the sorted list would be plain book order and the test would
        // prove nothing about ranking.
        QVERIFY(rankOf(ranked.front().first) < rankOf(ranked.back().first));
        walked.ids.clear();
        walked.spans.clear();
        for (const auto &[id, span] : ranked) {
            walked.ids << id;
            walked.spans << span;
        }
    }
    QCOMPARE(shown.ids, walked.ids);
    QCOMPARE(shown.spans, walked.spans);
}

// A section with the word five times comes before one with it once, with or without the index.
void TestForgiving::bestMatchesFirst()
{
    for (const bool indexed : {false, true}) {
        // A new reading for each pass, since the boxes are checked further down and the first
        // search expects them off.
        FindAllReading r;
        if (!indexed)
            setWordIndexAside(r.path);
        QVERIFY(r.start());
        FindAllWindow *window = r.open();
        QVERIFY(window);
        // The inner parentheses keep the comma in the list from splitting the macro's arguments.
        QCOMPARE(FindAllReading::search(window, QStringLiteral("grace")), (Ids{16, 17}));
        window->bestFirstBox()->setChecked(true);
        // The text is still "grace", and QLineEdit sends no textChanged for the same text, so the
        // new order has to come from checking the box.
        QCOMPARE(FindAllReading::search(window, QStringLiteral("grace")), (Ids{17, 16}));
        window->wordFormsBox()->setChecked(true);
        QCOMPARE(FindAllReading::search(window, QStringLiteral("grace")), (Ids{17, 16}));
        // The short section with the word once before the longer one.
        QCOMPARE(FindAllReading::search(window, QStringLiteral("faith")), (Ids{14, 12, 13}));
    }
}

void TestForgiving::didYouMean()
{
    for (const bool indexed : {false, true}) {
        FindAllReading r;
        if (!indexed)
            setWordIndexAside(r.path);
        QVERIFY(r.start());
        FindAllWindow *window = r.open();
        QCOMPARE(FindAllReading::search(window, QStringLiteral("fiath")), Ids{});
        // The suggestion may come after the search has ended, so the test waits for it instead of
        // checking once.
        QTRY_VERIFY(window->suggestionLine()->isVisible());
        QCOMPARE(window->suggestionLine()->accessibleName(), QStringLiteral("Did you mean: faith?"));
        // Stands in for a click on the link. The link carries the whole corrected text, not just
        // the changed word.
        emit window->suggestionLine()->linkActivated(QStringLiteral("faith"));
        // Sections 12, 13 and 14 hold "faith".
        QTRY_COMPARE(window->model().rowCount(), 3);
        QVERIFY(!window->suggestionLine()->isVisible());
        // Of several words, the first the book does not hold is put right in the text as typed.
        window->wordFormsBox()->setChecked(true);
        // The capital and the double space are there on purpose: both must come back unchanged in
        // the suggestion, with only "fiath" replaced.
        QCOMPARE(FindAllReading::search(window, QStringLiteral("Hope  fiath")), Ids{});
        QTRY_VERIFY(window->suggestionLine()->isVisible());
        QCOMPARE(window->suggestionLine()->accessibleName(), QStringLiteral("Did you mean: Hope  faith?"));
        emit window->suggestionLine()->linkActivated(QStringLiteral("Hope  faith"));
        // Sections 12 and 13 hold both words; 14 and 15 hold one each and stay out.
        QTRY_COMPARE(window->model().rowCount(), 2);
        // Words the book holds, only not together: nothing to put right.
        QCOMPARE(FindAllReading::search(window, QStringLiteral("glove patient")), Ids{});
        // "glove" is in section 9 and "patient" in section 8. The line shown for the search before
        // must be gone as well.
        QVERIFY(!window->suggestionLine()->isVisible());
    }
}

void TestForgiving::choicesAndHistoryAreKept()
{
    FindAllReading r;
    QVERIFY(r.start());
    {
        FindAllWindow *window = r.open();
        // These defaults matter to other tests: sharedWalksFindWhatOneWalkFinds never sets the
        // accents box and counts on it being checked.
        QVERIFY(window->ignoreAccentsBox()->isChecked());
        QVERIFY(!window->wordFormsBox()->isChecked());
        QVERIFY(!window->bestFirstBox()->isChecked());
        window->wordFormsBox()->setChecked(true);
        for (const QString &text : {QStringLiteral("grace"), QStringLiteral("light"), QStringLiteral("faith")}) {
            FindAllReading::search(window, text);
            window->goToSelected();
        }
    }
    // A new window, as at the next start, reads what the settings file kept.
    FindAllWindow again(r.room());
    QVERIFY(again.wordFormsBox()->isChecked());
    QCOMPARE(again.historyBox()->count(), 3);
    // The newest comes first: "faith" was the last of the three texts searched.
    QCOMPARE(again.historyBox()->itemText(0), QStringLiteral("faith"));
    again.show();
    again.findBox()->setFocus();
    // The first Down must land on the newest entry and not skip to the second; the next Down moves
    // on to the older "light".
    QTest::keyClick(again.historyBox(), Qt::Key_Down);
    QCOMPARE(again.findBox()->text(), QStringLiteral("faith"));
    QTest::keyClick(again.historyBox(), Qt::Key_Down);
    QCOMPARE(again.findBox()->text(), QStringLiteral("light"));
}

// Supplies main and the application object that the windows need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestForgiving)
#include "test_forgiving.moc"
