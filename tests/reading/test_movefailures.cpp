#include "support/readingfixture.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

namespace {

using Direction = ReadingSession::Direction;

enum class Move { StepNext, StepLast, GoTo, GoToMatch, FindInBook, FindByCriteria, SeekPage, Back, Narrow };
enum class Cause {
    NoteUnsaved,   // the note being written cannot reach the disk
    BookBusy,      // another program holds the book, and no note is pending
    NoteWhileBusy, // the same, with a note to write first
};

const QString lead = QStringLiteral("Lumivane could not make this move:\r\n\r\n");

// Another program's connection holding the book as `sqlite3 book` then `BEGIN EXCLUSIVE;` does.
class ExclusiveHolder
{
public:
    explicit ExclusiveHolder(const QString &path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        m_held = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~ExclusiveHolder()
    {
        release();
        sqlite3_close(m_db);
    }
    bool isHeld() const { return m_held; }
    void release()
    {
        if (m_held)
            sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
        m_held = false;
    }

private:
    sqlite3 *m_db = nullptr;
    bool m_held = false;
};

MoveResult perform(ReadingSession &reading, Move move)
{
    const MoveNotice notice = MoveNotice::saying(lead);
    switch (move) {
    case Move::StepNext: return reading.step(Direction::Next, ReadingSession::Moved::ByReader, notice);
    case Move::StepLast: return reading.step(Direction::Last, ReadingSession::Moved::ByReader, notice);
    case Move::GoTo: return reading.goTo(9, ReadingSession::Moved::ByReader, notice);
    case Move::GoToMatch: return reading.goToMatch(9, FindText(QStringLiteral("love")), notice);
    case Move::FindInBook: return reading.find(FindText(QStringLiteral("Section 9 ")), Direction::Next, {0, 0}, notice);
    case Move::FindByCriteria:
        return reading.find(Criteria::equal(BookField::Id, 9), Direction::First, ReadingSession::Moved::ByReader, notice);
    case Move::SeekPage: return reading.seekPage(6);
    case Move::Back: return reading.goBack(notice);
    case Move::Narrow:
        return reading.narrow(Query{{{Query::Connector::And, Criteria::like(BookField::Body, QStringLiteral("*love*"))}}},
                              notice);
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Move)
Q_DECLARE_METATYPE(Cause)

// Every move that cannot be made is told once, by the session, and leaves the page where it was: a
// note that cannot be saved as such, a book another program holds in so many words.
class TestMoveFailures : public QObject
{
    Q_OBJECT

private slots:
    void aFailedMoveIsToldOnce_data()
    {
        QTest::addColumn<Move>("move");
        QTest::addColumn<Cause>("cause");
        const std::pair<const char *, Move> moves[] = {
            {"step next", Move::StepNext},       {"step to the last", Move::StepLast},
            {"go to a section", Move::GoTo},      {"go to a match", Move::GoToMatch},
            {"find in the book", Move::FindInBook}, {"find by criteria", Move::FindByCriteria},
            {"seek a page", Move::SeekPage},      {"back", Move::Back},
            {"narrow to a query", Move::Narrow}};
        const std::pair<const char *, Cause> causes[] = {
            {"the note cannot be saved", Cause::NoteUnsaved},
            {"the book is busy", Cause::BookBusy},
            {"the note meets a busy book", Cause::NoteWhileBusy}};
        for (const auto &[moveName, move] : moves) {
            for (const auto &[causeName, cause] : causes)
                QTest::addRow("%s: %s", moveName, causeName) << move << cause;
        }
    }

    void aFailedMoveIsToldOnce()
    {
        QFETCH(Move, move);
        QFETCH(Cause, cause);
        Reading r(pagedRows(12), 2);
        QVERIFY(r.reading.open());
        QTRY_VERIFY(!r.reading.cursor().isBuildingIndex());
        QVERIFY(r.goTo(5)); // a page to go back to
        QVERIFY(r.goTo(3));
        if (cause != Cause::BookBusy)
            r.reading.setNote(QStringLiteral("must not be lost"));
        const Page before = r.reading.page();
        r.ui.clear();
        QSignalSpy failures(&r.reading, &ReadingSession::moveFailed);

        const QString journal = r.path + QStringLiteral("-journal");
        std::optional<ExclusiveHolder> holder;
        if (cause == Cause::NoteUnsaved) {
            // Where the rollback journal must go stands a folder: every write fails, as on a full disk.
            QVERIFY(QDir().mkdir(journal));
        } else {
            holder.emplace(r.path);
            QVERIFY(holder->isHeld());
        }
        const MoveResult result = perform(r.reading, move);
        if (cause == Cause::NoteUnsaved)
            QVERIFY(QDir().rmdir(journal));
        else
            holder->release();

        QVERIFY(result.failed());
        QCOMPARE(result.noteUnsaved, cause != Cause::BookBusy);
        QCOMPARE(r.ui.messages.size(), 1);
        const QString told = r.ui.messages.first().text;
        if (cause == Cause::BookBusy) {
            QCOMPARE(failures.count(), 1);
            const QString busy = QStringLiteral("The book %1 is busy: another program is using it.")
                                     .arg(QDir::toNativeSeparators(r.path));
            // A page seek tells the store's reason alone; every other move, its lead first.
            QVERIFY2(told.startsWith(move == Move::SeekPage ? busy : lead + busy), qPrintable(told));
        } else {
            QCOMPARE(failures.count(), 0);
            QVERIFY2(told.startsWith(QStringLiteral("Your note could not be saved, so Lumivane stays on this section")),
                     qPrintable(told));
            QVERIFY(r.reading.hasUnsavedNote());
        }
        QCOMPARE(r.reading.page().sectionId, before.sectionId);
        QCOMPARE(r.reading.page().text, before.text);
        QVERIFY(r.reading.isWholeBook());
        QVERIFY(r.reading.canGoBack());

        // Once the book is free, the same move is made, and the note is in the book.
        r.ui.clear();
        QVERIFY(perform(r.reading, move).moved());
        QVERIFY(r.ui.messages.isEmpty());
        if (cause != Cause::BookBusy)
            QCOMPARE(storedNote(r.path, 3), QVariant(QStringLiteral("must not be lost")));
    }

    // A section that is not among those shown: said as each way to it always said it.
    void aSectionNotShown_data()
    {
        QTest::addColumn<int>("way"); // 0 quietly, 1 "No more text found", 2 as a failure (Find All)
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("failed");
        QTest::newRow("quietly (reopening at the last page)") << 0 << QStringList{} << false;
        QTest::newRow("said (a bookmark, the headers, the section list)")
            << 1 << QStringList{QStringLiteral("No more text found with your attributes.")} << false;
        QTest::newRow("failed (Find All's Go to)") << 2 << QStringList{lead + QStringLiteral("Not a valid bookmark.")}
                                                  << true;
    }

    void aSectionNotShown()
    {
        QFETCH(int, way);
        QFETCH(QStringList, told);
        QFETCH(bool, failed);
        Reading r(pagedRows(6), 2);
        QVERIFY(r.reading.open());
        QVERIFY(r.narrowTo(QStringLiteral("Section 2 ")));
        QVERIFY(r.goTo(2));
        r.ui.clear();
        MoveNotice notice = way == 1 ? MoveNotice::missingSaid() : MoveNotice::saying(lead);
        if (way == 2)
            notice = notice.missingFailing();
        const MoveResult result = way == 2 ? r.reading.goToMatch(5, FindText(QStringLiteral("love")), notice)
                                           : r.reading.goTo(5, ReadingSession::Moved::ByReader, notice);
        QCOMPARE(result.failed(), failed);
        QCOMPARE(result.notFound(), !failed);
        QCOMPARE(r.ui.texts(), told);
        QCOMPARE(r.currentId(), qint64(2));
    }

    // A note written without the reader asking meets a busy book: it says so once, stays, and is
    // written by the retry once the book is free, with no move and no key from the reader.
    void aBackgroundSaveIsTriedAgain()
    {
        Reading r(pagedRows(6), 2);
        QVERIFY(r.reading.open());
        QTRY_VERIFY(!r.reading.cursor().isBuildingIndex());
        r.reading.setNoteSaveDelay(0);
        r.reading.setNoteRetryDelay(50);
        QSignalSpy unsaved(&r.reading, &ReadingSession::noteUnsaved);
        QSignalSpy saved(&r.reading, &ReadingSession::noteSaved);
        {
            ExclusiveHolder holder(r.path);
            QVERIFY(holder.isHeld());
            r.reading.setNote(QStringLiteral("typed while another program held the book"));
            QVERIFY(unsaved.wait(10000));
            QVERIFY(unsaved.first().first().toString().contains(QStringLiteral("is busy: another program is using it")));
            QVERIFY(r.reading.hasUnsavedNote());
        }
        QVERIFY(saved.wait(10000));
        QVERIFY(!r.reading.hasUnsavedNote());
        QCOMPARE(storedNote(r.path, 1), QVariant(QStringLiteral("typed while another program held the book")));
    }
};

QTEST_MAIN(TestMoveFailures)
#include "test_movefailures.moc"
