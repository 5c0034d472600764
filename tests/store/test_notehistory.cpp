#include "store/booknotes.h"
#include "store/notehistory.h"
#include "store/recordcursor.h"
#include "support/testbook.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

namespace {

const QDateTime start(QDate(2026, 12, 1), QTime(9, 0), Qt::UTC);

std::vector<TestRow> rows()
{
    return {{1, QStringLiteral("I"), 3, QStringLiteral("One"), QStringLiteral("first thoughts")},
            {2, QStringLiteral("II"), 4, QStringLiteral("Two"), QVariant()},
            {3, QStringLiteral("III"), 5, QStringLiteral("Three"), QStringLiteral("kept for years")}};
}

// One save as a test names it: the seconds since the start of the test, and the note written then.
struct Save
{
    int second;
    QString text;
};

// A book, its cursor and the clock the history dates its versions by, which only the test moves.
struct HistoryFixture
{
    TestBook book{rows()};
    RecordCursor cursor;
    QDateTime clock = start;

    HistoryFixture()
    {
        NoteHistory::setClock([this] { return clock; });
        cursor.setDatabaseName(book.path());
    }
    ~HistoryFixture() { NoteHistory::setClock({}); }

    bool open() { return book.isValid() && cursor.refresh() && cursor.setBookmark(Bookmark{1}); }

    bool type(const std::vector<Save> &saves)
    {
        for (const Save &save : saves) {
            clock = start.addSecs(save.second);
            cursor.editNote(save.text);
            if (!cursor.update())
                return false;
        }
        return true;
    }

    std::vector<NoteVersion> versions(qint64 id = 1) const
    {
        std::vector<NoteVersion> out;
        const StoreResult read = NoteHistory::versions(cursor.connection(), NoteKey{id, {}}, out);
        if (!read)
            qWarning("%s", qPrintable(read.message()));
        return out;
    }
};

QStringList textsOf(const std::vector<NoteVersion> &versions)
{
    QStringList texts;
    for (const NoteVersion &version : versions)
        texts << (version.text.isValid() ? version.text.toString() : QStringLiteral("<null>"));
    return texts;
}

QStringList causesOf(const std::vector<NoteVersion> &versions)
{
    QStringList causes;
    for (const NoteVersion &version : versions)
        causes << NoteHistory::causeName(version.cause);
    return causes;
}

QVariant storedNote(const QString &path, qint64 id)
{
    BookConnection book;
    std::optional<NoteRecord> record;
    if (!book.open(path) || !BookNotes::readOne(book, id, record) || !record)
        return QStringLiteral("<unreadable>");
    return record->note;
}

} // namespace

class TestNoteHistory : public QObject
{
    Q_OBJECT

private slots:
    // The saves of one sitting share a version; the text the sitting started from always stays.
    void oneVersionPerSitting_data()
    {
        QTest::addColumn<std::vector<Save>>("saves");
        QTest::addColumn<QStringList>("kept"); // newest first

        std::vector<Save> hour;
        QString typed = QStringLiteral("first thoughts");
        for (int second = 30; second <= 3600; second += 30) {
            typed += QStringLiteral(" and more");
            hour.push_back({second, typed});
        }
        QTest::newRow("an hour of typing: the start and the end") << hour << QStringList{typed, u"first thoughts"_qs};
        QTest::newRow("a pause of ten minutes starts a sitting")
            << std::vector<Save>{{0, u"first thoughts, a"_qs}, {599, u"first thoughts, ab"_qs},
                                 {1199, u"first thoughts, abc"_qs}}
            << QStringList{u"first thoughts, abc"_qs, u"first thoughts, ab"_qs, u"first thoughts"_qs};
        QTest::newRow("emptied: the last text stays, typing on fills the emptied version")
            << std::vector<Save>{{0, u"first thoughts, grown"_qs}, {10, QString()}, {20, u"x"_qs}, {30, u"xyz"_qs}}
            << QStringList{u"xyz"_qs, u"first thoughts, grown"_qs, u"first thoughts"_qs};
        QTest::newRow("select all and type keeps what it replaced")
            << std::vector<Save>{{0, u"first thoughts, a long paragraph"_qs}, {5, u"w"_qs}, {6, u"wh"_qs}}
            << QStringList{u"wh"_qs, u"first thoughts, a long paragraph"_qs, u"first thoughts"_qs};
        QTest::newRow("a paragraph cut from a long note is one sitting still")
            << std::vector<Save>{{0, u"first thoughts\r\nsecond\r\nthird"_qs}, {5, u"first thoughts\r\nthird"_qs}}
            << QStringList{u"first thoughts\r\nthird"_qs, u"first thoughts"_qs};
        QTest::newRow("a clock put back starts a sitting")
            << std::vector<Save>{{600, u"first thoughts!"_qs}, {0, u"first thoughts!!"_qs}}
            << QStringList{u"first thoughts!!"_qs, u"first thoughts!"_qs, u"first thoughts"_qs};
    }

    void oneVersionPerSitting()
    {
        QFETCH(std::vector<Save>, saves);
        QFETCH(QStringList, kept);
        HistoryFixture f;
        QVERIFY(f.open());
        QVERIFY(f.type(saves));
        const std::vector<NoteVersion> versions = f.versions();
        QCOMPARE(textsOf(versions), kept);
        // The text from before the history has no time; the newest is the time of the last save.
        QVERIFY(!versions.back().savedAt.isValid());
        QVERIFY(!versions.back().startedAt.isValid());
        QCOMPARE(versions.front().savedAt, start.addSecs(saves.back().second));
    }

    // A note that had none: its first sitting is one version, and blanks alone keep nothing.
    void aNewNoteAndBlanks()
    {
        HistoryFixture f;
        QVERIFY(f.open());
        QVERIFY(f.cursor.setBookmark(Bookmark{2}));
        QVERIFY(f.type({{0, u" "_qs}, {1, QString()}}));
        QVERIFY(f.versions(2).empty());
        QVERIFY(f.type({{2, u"ne"_qs}, {3, u"new"_qs}, {4, u"new note"_qs}}));
        QCOMPARE(textsOf(f.versions(2)), QStringList{u"new note"_qs});
        std::map<qint64, NoteDates> dates;
        QVERIFY(NoteHistory::dates(f.cursor.connection(), dates));
        QCOMPARE(dates[2].firstWritten, start.addSecs(2));
        QCOMPARE(dates[2].lastChanged, start.addSecs(4));
        QVERIFY(!dates.count(3)); // a note never written since: no dates
    }

    void joinedImportedAndRestoredEachKeepAVersion()
    {
        HistoryFixture f;
        QVERIFY(f.open());
        QVERIFY(f.type({{0, u"first thoughts, mine"_qs}}));

        // Another program, which keeps no history, writes the note meanwhile.
        f.cursor.editNote(QStringLiteral("first thoughts, mine, more"));
        {
            sqlite3 *other = nullptr;
            QCOMPARE(sqlite3_open(f.book.path().toUtf8().constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "UPDATE tblMain SET note = 'theirs' WHERE ID = 1", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(other);
        }
        f.clock = start.addSecs(60);
        QVERIFY(f.cursor.update());
        const QString joined = f.cursor.field(BookField::Note).toString();
        QVERIFY(joined.startsWith(u"theirs\r\n----- "_qs));
        QCOMPARE(textsOf(f.versions()), (QStringList{joined, u"theirs"_qs, u"first thoughts, mine"_qs,
                                                     u"first thoughts"_qs}));
        QCOMPARE(causesOf(f.versions()), (QStringList{u"joined"_qs, u"earlier"_qs, u"typed"_qs, u"earlier"_qs}));

        // A typed save after a joined one is a version of its own.
        QVERIFY(f.type({{70, joined + u" ok"_qs}}));
        QCOMPARE(f.versions().size(), std::size_t(5));

        // An import, through the store's one call for a whole file's changes.
        f.clock = start.addSecs(80);
        QVERIFY(BookNotes::writeAll(f.cursor.connection(), {{3, u"kept for years"_qs, u"imported text"_qs}}));
        QCOMPARE(textsOf(f.versions(3)), (QStringList{u"imported text"_qs, u"kept for years"_qs}));
        QCOMPARE(causesOf(f.versions(3)), (QStringList{u"imported"_qs, u"earlier"_qs}));

        // A restore makes an old text the note again; the text it replaces stays a version.
        f.clock = start.addSecs(90);
        QSignalSpy written(&f.cursor, &RecordCursor::noteWritten);
        QVERIFY(f.cursor.restoreNote(1, joined + u" ok"_qs, u"first thoughts"_qs));
        QCOMPARE(written.count(), 1);
        QCOMPARE(f.cursor.field(BookField::Note), QVariant(u"first thoughts"_qs));
        QCOMPARE(storedNote(f.book.path(), 1), QVariant(u"first thoughts"_qs));
        const std::vector<NoteVersion> after = f.versions();
        QCOMPARE(after.size(), std::size_t(6));
        QCOMPARE(after[0].cause, VersionCause::Restored);
        QCOMPARE(after[1].text, QVariant(joined + u" ok"_qs));
        // Typing on at once does not fold into the restored version.
        QVERIFY(f.type({{95, u"first thoughts!"_qs}}));
        QCOMPARE(f.versions().size(), std::size_t(7));

        // A section that is not the current one is restored over the note it was read as.
        QVERIFY(f.cursor.restoreNote(3, u"imported text"_qs, u"kept for years"_qs));
        QCOMPARE(storedNote(f.book.path(), 3), QVariant(u"kept for years"_qs));
    }

    void anEmptiedNoteIsListedAndComesBack()
    {
        HistoryFixture f;
        QVERIFY(f.open());
        QVERIFY(f.cursor.setBookmark(Bookmark{3}));
        QVERIFY(f.type({{0, u" "_qs}}));
        std::vector<EmptiedNote> emptied;
        QVERIFY(NoteHistory::emptied(f.cursor.connection(), emptied));
        QCOMPARE(emptied.size(), std::size_t(1));
        QCOMPARE(emptied[0].sectionId, 3);
        QCOMPARE(emptied[0].lastText.text, QVariant(u"kept for years"_qs));

        QVERIFY(f.cursor.setBookmark(Bookmark{1}));
        QVERIFY(f.cursor.restoreNote(3, u" "_qs, emptied[0].lastText.text));
        QCOMPARE(storedNote(f.book.path(), 3), QVariant(u"kept for years"_qs));
        QVERIFY(NoteHistory::emptied(f.cursor.connection(), emptied));
        QVERIFY(emptied.empty());
    }

    // A book in a place that cannot be written still shows its history, and refuses a restore as it
    // refuses a save: the note stays as it was.
    void aBookThatCannotBeWrittenShowsItsHistoryAndRefusesARestore()
    {
        HistoryFixture f;
        QVERIFY(f.open());
        QVERIFY(f.type({{0, u"first thoughts, then more"_qs}}));
        // A folder where the rollback journal must go fails every write, as a read-only place does;
        // permission bits would not, since the tests may run as root.
        QCOMPARE(f.versions().size(), std::size_t(2));
        const QString journal = f.book.path() + QStringLiteral("-journal");
        QVERIFY(QDir().mkdir(journal));
        const StoreResult refused = f.cursor.restoreNote(1, {}, u"first thoughts"_qs);
        QVERIFY(QDir().rmdir(journal));
        QVERIFY(!refused);
        QVERIFY2(refused.message().startsWith(u"Your note could not be saved in the book file "_qs),
                 qPrintable(refused.message()));
        QVERIFY(refused.message().contains(QDir::toNativeSeparators(f.book.path())));
        QCOMPARE(storedNote(f.book.path(), 1), QVariant(u"first thoughts, then more"_qs));
        QCOMPARE(f.versions().size(), std::size_t(2));
    }

    // A history table the store did not make (another program's, by that name) is never written to: the
    // note is not saved without its version, and stays pending.
    void aVersionThatCannotBeKeptKeepsTheNoteUnwritten()
    {
        HistoryFixture f;
        {
            sqlite3 *other = nullptr;
            QCOMPARE(sqlite3_open(f.book.path().toUtf8().constData(), &other), SQLITE_OK);
            QCOMPARE(sqlite3_exec(other, "CREATE TABLE tblNoteVersions (something TEXT)", nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(other);
        }
        QVERIFY(f.open());
        f.cursor.editNote(QStringLiteral("must not be lost"));
        QVERIFY(!f.cursor.update());
        QVERIFY(f.cursor.hasPendingEdit());
        QCOMPARE(storedNote(f.book.path(), 1), QVariant(u"first thoughts"_qs));
    }

    // Older readers read the book as before: the sections' table keeps its five fields.
    void theSectionsTableIsUntouched()
    {
        HistoryFixture f;
        QVERIFY(f.open());
        QVERIFY(f.type({{0, u"first thoughts, grown"_qs}}));
        sqlite3 *db = f.cursor.connection().handle();
        sqlite3_stmt *statement = nullptr;
        QCOMPARE(sqlite3_prepare_v2(db, "SELECT group_concat(name, ' ') FROM pragma_table_info('tblMain')", -1,
                                    &statement, nullptr),
                 SQLITE_OK);
        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        const QString columns = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        QCOMPARE(columns, u"ID roman page body note"_qs);
    }
};

QTEST_GUILESS_MAIN(TestNoteHistory)
#include "test_notehistory.moc"
