/*
 * Checks the Back and Forward places of a reading, first in the plain list of places and then
 * through a session over a small book. A jump records the place being left. Back hands over the
 * latest place and puts the current one on the forward side, and a new jump empties that side. A
 * place pairs a section with the sections per page it was read with, so going back can restore the
 * same page. A freshly opened book shows section 1 and has no place to go back to.
 */
#include "reading/readinghistory.h"
#include "reading/readingsession.h"
#include "settings/displaysettings.h"
#include "support/readingfixture.h"
#include "support/testbook.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Twenty sections, two to a page from page 3; "light" in 2, 5, 9 and 14.
std::vector<TestRow> bookRows()
{
    std::vector<TestRow> rows;
    // Integer division puts sections 1 and 2 on page 3, 11 and 12 on page 8, 13 and 14 on page 9,
    // and 19 and 20 on page 12. A seek to page 9 therefore lands on section 13.
    for (int n = 1; n <= 20; ++n) {
        const bool light = n == 2 || n == 5 || n == 9 || n == 14;
        rows.push_back({n, QStringLiteral("S%1").arg(n), 3 + (n - 1) / 2,
                        light ? QStringLiteral("Section %1 of light.").arg(n) : QStringLiteral("Section %1.").arg(n),
                        QVariant()});
    }
    return rows;
}

// The session is built on display, so display has to be declared before it and is destroyed after
// it. The book is left unopened: a test calls open() itself before it makes a move.
struct Fixture
{
    explicit Fixture(int perPage = 2) : book(bookRows()), reading(display)
    {
        display.ParagraphsPerPage = static_cast<qint16>(perPage);
        reading.setBookPath(book.path());
    }

    qint64 shown() const { return reading.page().sectionId; }
    // Without its second argument goTo() counts as the reader's own move, so the place left behind
    // is recorded.
    bool jumpTo(qint64 id) { return bool(reading.goTo(id)); }

    TestBook book;
    DisplaySettings display;
    ReadingSession reading;
};

Query bodyLike(const QString &pattern)
{
    return Query{{{Query::Connector::And, Criteria::like(BookField::Body, pattern)}}};
}

// Seen from section 7, where the table of moves begins, the next match is section 9.
const Criteria light = Criteria::like(BookField::Body, QStringLiteral("*light*"));

enum class Move {
    StepNext,
    StepPrevious,
    StepFirst,
    StepLast,
    FindNext,
    FindNothing,
    GoToSection,
    GoToSectionOnThePage,
    SeekPage,
    SeekNoPage,
    GoToSectionByProgram,
    StepLastByProgram,
};

// The results of the moves are not checked here, because FindNothing and SeekNoPage are expected
// to get nowhere. The caller judges each move by the history and the page it leaves.
void make(ReadingSession &reading, Move move)
{
    using Direction = ReadingSession::Direction;
    using By = ReadingSession::Moved;
    switch (move) {
    case Move::StepNext: reading.step(Direction::Next); break;
    case Move::StepPrevious: reading.step(Direction::Previous); break;
    case Move::StepFirst: reading.step(Direction::First); break;
    case Move::StepLast: reading.step(Direction::Last); break;
    case Move::FindNext: reading.find(light, ReadingSession::Direction::Next); break;
    case Move::FindNothing:
        reading.find(Criteria::like(BookField::Body, QStringLiteral("*justice*")), ReadingSession::Direction::Next);
        break;
    case Move::GoToSection: reading.goTo(12); break;
    // Asks for the section that already heads the page, so there is no other place to record.
    case Move::GoToSectionOnThePage: reading.goTo(reading.page().sectionId); break;
    case Move::SeekPage: reading.seekPage(9); break;
    case Move::SeekNoPage: reading.seekPage(200); break;
    case Move::GoToSectionByProgram: reading.goTo(12, By::ByProgram); break;
    case Move::StepLastByProgram: reading.step(Direction::Last, By::ByProgram); break;
    }
}

} // namespace

// Lets QTest carry a Move in a data column. The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Move)

class TestReadingHistory : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheLatestFiftyPlaces()
    {
        ReadingHistory history;
        // Past the capacity each new place pushes out the oldest, so after sixty calls 11 to 60
        // are left.
        for (qint64 id = 1; id <= 60; ++id)
            history.record({id, 2});
        QCOMPARE(history.backCount(), ReadingHistory::capacity);
        ReadingPlace current{61, 2};
        QList<qint64> visited;
        // The caller passes the place it is on and then moves itself to the one returned, while
        // the history keeps the former for Forward. The loop ends on an empty optional, after 60,
        // 59 and so on down to 11.
        while (const std::optional<ReadingPlace> back = history.back(current)) {
            visited << back->sectionId;
            current = *back;
        }
        QCOMPARE(visited.size(), 50);
        QCOMPARE(visited.constFirst(), qint64(60));
        QCOMPARE(visited.constLast(), qint64(11)); // the ten oldest places have gone
        QVERIFY(!history.canGoBack(current));
        QVERIFY(history.canGoForward(current));
    }

    void aNewJumpDropsWhatLayForward()
    {
        ReadingHistory history;
        history.record({1, 2});
        history.record({5, 2});
        // Takes 5 off the back side, leaving 1 there, and puts 9 on the forward side.
        QCOMPARE(history.back({9, 2})->sectionId, qint64(5));
        QVERIFY(history.canGoForward({5, 2}));
        history.record({5, 2}); // a jump from 5 to somewhere new
        QVERIFY(!history.canGoForward({7, 2}));
        QCOMPARE(history.backCount(), std::size_t(2)); // 1 and 5, once each
    }

    void backPassesOverThePageShown()
    {
        ReadingHistory history;
        history.record({1, 2});
        history.record({5, 2});
        // The reader stepped back onto page 5 after the jump from it: Back goes on to 1.
        QVERIFY(history.canGoBack({5, 2}));
        QCOMPARE(history.back({5, 2})->sectionId, qint64(1));
        // Going back to 1 used up both places, the 5 that was passed over included.
        QVERIFY(!history.canGoBack({1, 2}));
        history.clear();
        // When the only place held is the page shown, canGoBack() says no and back() returns an
        // empty optional, so the two agree.
        history.record({5, 2});
        QVERIFY(!history.canGoBack({5, 2}));
        QVERIFY(!history.back({5, 2}));
    }

    void jumpsAreKeptAndStepsAreNot_data()
    {
        QTest::addColumn<qint64>("from");
        QTest::addColumn<Move>("move");
        QTest::addColumn<bool>("kept");
        QTest::newRow("Next record is a step") << qint64(7) << Move::StepNext << false;
        QTest::newRow("Previous record is a step") << qint64(7) << Move::StepPrevious << false;
        QTest::newRow("First is a jump") << qint64(7) << Move::StepFirst << true;
        QTest::newRow("Last is a jump") << qint64(7) << Move::StepLast << true;
        QTest::newRow("a find that moves on") << qint64(7) << Move::FindNext << true;
        QTest::newRow("a find of nothing stays") << qint64(7) << Move::FindNothing << false;
        QTest::newRow("a section chosen") << qint64(7) << Move::GoToSection << true;
        QTest::newRow("the section already shown") << qint64(7) << Move::GoToSectionOnThePage << false;
        QTest::newRow("Go to page") << qint64(7) << Move::SeekPage << true;
        QTest::newRow("Go to a page no section begins near") << qint64(7) << Move::SeekNoPage << false;
        // This row and the next repeat a chosen section and Last with only ByProgram added, so the
        // different outcome comes from that argument alone.
        QTest::newRow("a move the program makes") << qint64(7) << Move::GoToSectionByProgram << false;
        QTest::newRow("Last as the program sets a page up") << qint64(7) << Move::StepLastByProgram << false;
    }

    void jumpsAreKeptAndStepsAreNot()
    {
        QFETCH(qint64, from);
        QFETCH(Move, move);
        QFETCH(bool, kept);
        Fixture f;
        QVERIFY(f.reading.open());
        // ByProgram reaches the starting section without recording section 1. A place found in the
        // history later can then come only from the move being tried.
        QVERIFY(f.reading.goTo(from, ReadingSession::Moved::ByProgram));
        // A copy, because the move replaces the session's page and Back has to reproduce this one
        // in full.
        const Page before = f.reading.page();
        QVERIFY(!f.reading.canGoBack());
        QSignalSpy changed(&f.reading, &ReadingSession::historyChanged);

        make(f.reading, move);

        QCOMPARE(f.reading.canGoBack(), kept);
        // The signal is judged by whether it came, not by how often: it has to come when a place
        // was kept and stay silent when none was.
        QCOMPARE(changed.isEmpty(), !kept);
        if (!kept)
            return;
        QVERIFY(f.shown() != before.sectionId);
        // One place was recorded, so a single Back empties the back side and gives Forward
        // something to return to.
        QVERIFY(f.reading.goBack());
        QCOMPARE(f.reading.page(), before); // the same page: first section, sections and text
        QVERIFY(!f.reading.canGoBack());
        QVERIFY(f.reading.canGoForward());
    }

    void backAndForwardAsABrowserHasThem()
    {
        Fixture f;
        QVERIFY(f.reading.open());
        // The two jumps record 1 and then 5, and the step from 11 to 12 records nothing. Back from
        // 12 therefore gives 5, and 11 is not offered.
        QVERIFY(f.jumpTo(5));
        QVERIFY(f.jumpTo(11));
        QVERIFY(f.reading.step(ReadingSession::Direction::Next)); // on to 12, a step
        QVERIFY(f.reading.goBack());
        QCOMPARE(f.shown(), qint64(5));
        QVERIFY(f.reading.goBack());
        QCOMPARE(f.shown(), qint64(1));
        QVERIFY(!f.reading.canGoBack());
        QVERIFY(f.reading.goForward());
        QCOMPARE(f.shown(), qint64(5));
        QVERIFY(f.reading.goForward());
        QCOMPARE(f.shown(), qint64(12)); // Forward undoes the Back: to the page Back left
        QVERIFY(!f.reading.canGoForward());

        // A jump after a Back forgets what lay forward.
        QVERIFY(f.reading.goBack());
        QCOMPARE(f.shown(), qint64(5));
        // Back had left only 1 behind. This jump adds 5 and drops the 12 that lay forward, so the
        // next two Backs give 5 and 1.
        QVERIFY(f.jumpTo(17));
        QVERIFY(!f.reading.canGoForward());
        QVERIFY(f.reading.goBack());
        QCOMPARE(f.shown(), qint64(5));
        QVERIFY(f.reading.goBack());
        QCOMPARE(f.shown(), qint64(1));
    }

    void fiftyPlacesThroughTheSession()
    {
        // The jumps go round the twenty sections three times, 20 being followed by 1. The nth jump
        // leaves section (n - 1) % 20 + 1, so the ten places dropped are the first visits to 1 to
        // 10. A section visited again counts as a further place, otherwise there could not be
        // fifty.
        Fixture f(1);
        QVERIFY(f.reading.open());
        // Sixty jumps round the book, each to the next section: sixty places, of which fifty are kept.
        for (int k = 0; k < 60; ++k)
            QVERIFY(f.jumpTo(f.shown() % 20 + 1));
        int backs = 0;
        while (f.reading.canGoBack()) {
            QVERIFY(f.reading.goBack());
            ++backs;
        }
        QCOMPARE(backs, 50);
        QCOMPARE(f.shown(), qint64(11)); // the place left by the eleventh jump
    }

    void aQueryKeepsAHistoryOfItsOwn()
    {
        Fixture f;
        QVERIFY(f.reading.open());
        QVERIFY(f.jumpTo(7));
        QVERIFY(f.reading.narrow(bodyLike(QStringLiteral("*light*"))));
        QCOMPARE(f.shown(), qint64(2));
        // The book's places are not the query's.
        QVERIFY(!f.reading.canGoBack());
        QVERIFY(f.jumpTo(9));
        // Last is a jump inside a query too, so 9 is recorded on top of the 2 left by the jump
        // before.
        QVERIFY(f.reading.step(ReadingSession::Direction::Last));
        QCOMPARE(f.shown(), qint64(14));
        QVERIFY(f.reading.goBack());
        QCOMPARE(f.shown(), qint64(9));
        QVERIFY(f.reading.goBack());
        QCOMPARE(f.shown(), qint64(2));
        QVERIFY(!f.reading.canGoBack());
        QVERIFY(f.reading.goForward());
        QCOMPARE(f.shown(), qint64(9));
        QCOMPARE(f.reading.sectionCount(), 4); // every move stayed in the query

        // UnQuery ends the query's history; the book's own comes back, with the page left for the query.
        f.reading.unNarrow();
        QCOMPARE(f.shown(), qint64(1));
        QVERIFY(!f.reading.canGoForward());
        // The book's history holds 1 from the jump to 7, and 7 from the moment the query began.
        QVERIFY(f.reading.goBack());
        QCOMPARE(f.shown(), qint64(7));
        QVERIFY(f.reading.goBack());
        QCOMPARE(f.shown(), qint64(1));
        QVERIFY(!f.reading.canGoBack());

        // A second query starts without the first one's places.
        QVERIFY(f.reading.narrow(bodyLike(QStringLiteral("*light*"))));
        QVERIFY(f.jumpTo(14));
        // Narrows again from inside a query, with no unNarrow() between. The place recorded by the
        // jump to 14 must not carry over.
        QVERIFY(f.reading.narrow(bodyLike(QStringLiteral("*Section 1*"))));
        QVERIFY(!f.reading.canGoBack());
    }

    void theNoteIsWrittenBeforeBack()
    {
        Fixture f;
        QVERIFY(f.reading.open());
        QVERIFY(f.jumpTo(11));
        f.reading.setNote(QStringLiteral("kept on eleven"));
        // Back follows the typing at once, with no pause in which a delayed save could run, so the
        // move itself has to write the note.
        QVERIFY(f.reading.goBack());
        QCOMPARE(f.shown(), qint64(1));
        QCOMPARE(storedNote(f.book.path(), 11), QVariant(QStringLiteral("kept on eleven")));
        QVERIFY(!f.reading.hasUnsavedNote());
    }

    void backAsksForTheSectionsPerPageItLeft()
    {
        Fixture f(2);
        QVERIFY(f.reading.open());
        QVERIFY(f.jumpTo(11));
        // The session only signals the number it wants; this slot puts it into the settings and
        // composes the page again. Both ends live in one thread, so the slot has finished by the
        // time goBack() returns and the page can be compared straight away.
        QObject::connect(&f.reading, &ReadingSession::sectionsPerPageWanted, &f.reading, [&f](int n) {
            f.display.ParagraphsPerPage = static_cast<qint16>(n);
            f.reading.recompose();
        });
        QSignalSpy wanted(&f.reading, &ReadingSession::sectionsPerPageWanted);
        // Section 11 is now shown four to a page, while the place recorded for section 1 still
        // says two, so Back has to ask for 2.
        f.display.ParagraphsPerPage = 4;
        f.reading.recompose();
        QVERIFY(f.reading.goBack());
        QCOMPARE(wanted.count(), 1);
        QCOMPARE(wanted.first().first().toInt(), 2);
        QCOMPARE(f.reading.page().text, QStringLiteral("Section 1.\r\n\r\nSection 2 of light.\r\n\r\n"));
        // Forward returns to eleven as it was left, four sections a page.
        QVERIFY(f.reading.goForward());
        QCOMPARE(wanted.count(), 2);
        QCOMPARE(wanted.last().first().toInt(), 4);
        QCOMPARE(f.shown(), qint64(11));
    }

    void theSectionsOfThePageAndWhereTheyBegin()
    {
        Fixture f(3);
        QVERIFY(f.reading.open());
        QVERIFY(f.jumpTo(4));
        // Sections 4, 5 and 6 begin at 0, 14 and 37: "Section 4." has 10 characters and "Section 5
        // of light." has 19, each followed by the 4 of the blank lines.
        const std::vector<PageSection> sections = f.reading.pageSections();
        QCOMPARE(sections.size(), std::size_t(3));
        const QString &text = f.reading.page().text;
        for (const PageSection &section : sections) {
            const QString begins = QStringLiteral("Section %1").arg(section.id);
            QCOMPARE(text.mid(section.offset, begins.size()), begins);
            QCOMPARE(PageSections::holding(sections, section.offset)->id, section.id);
        }
        QCOMPARE(sections[1].roman.toString(), QStringLiteral("S5"));
        QCOMPARE(sections[1].page, qint64(5));
        QCOMPARE(PageSections::holding(sections, sections[1].offset - 1)->id, qint64(4)); // the separator
        // An offset beyond the text belongs to the last section: the text is 51 characters long,
        // and 56 still gives section 6.
        QCOMPARE(PageSections::holding(sections, int(text.size()) + 5)->id, qint64(6));
    }
};

QTEST_GUILESS_MAIN(TestReadingHistory)
#include "test_readinghistory.moc"
