/*
 * Runs AccessConversion on copies of the Jet fixtures, each in its own temporary folder, and
 * checks both the outcome and what is left on disk. The sections read straight from the fixture by
 * JetBookReader are loaded once and serve as the yardstick: a converted book is read back through
 * RecordCursor and compared with them. Failures are provoked from the step observer, which tampers
 * with the files while the conversion runs. Folder listings, digests and modification times then
 * show whether the original survived and whether stray files remain.
 */
#include "import/accessconversion.h"
#include "import/jetbookreader.h"
#include "jetfixtures.h"
#include "store/bookconnection.h"
#include "store/recordcursor.h"

#include <QDateTime>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {
using Step = AccessConversion::Step;

// The digest of the fixture's exact bytes, in the lower-case hex that JetFixtures::sha256 gives;
// replacing the fixture means replacing this too.
const QByteArray vellunaSha256 = "03c96ecb031db17025a99e88d4d36e5d259ff0b32afd2d03d7e7240d75711e17";
const QString bookName = QStringLiteral("velluna.mdb");
const QString backupName = QStringLiteral("velluna-access-original.mdb");

// Tells whether two paths are the same file on disk: hard links share an inode, a copy has its
// own. Gives 0 when the file cannot be examined.
ino_t inodeOf(const QString &path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

// Every section of a book as the reader's cursor reads it.
std::vector<BookSection> readBack(const QString &path, QString *error)
{
    // On failure the list stays empty and the reason goes to error; on success error is left
    // untouched, so a caller that checks it must pass in an empty string.
    std::vector<BookSection> sections;
    RecordCursor cursor;
    cursor.setDatabaseName(path);
    if (StoreResult opened = cursor.refresh(); !opened) {
        *error = opened.message();
        return sections;
    }
    while (cursor.hasCurrentRecord()) {
        sections.push_back({cursor.field(BookField::Id).toLongLong(), cursor.field(BookField::Roman),
                            cursor.field(BookField::Page).toLongLong(), cursor.field(BookField::Body),
                            cursor.field(BookField::Note)});
        cursor.moveNext();
    }
    return sections;
}

// Compares in order, so the same sections in another sequence count as different.
bool sameSections(const std::vector<BookSection> &a, const std::vector<BookSection> &b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto same = [](const QVariant &x, const QVariant &y) {
            // Validity is compared before the text because a missing value and an empty string
            // both turn into an empty string; a note lost that way would otherwise pass as equal.
            return x.isValid() == y.isValid() && x.toString() == y.toString();
        };
        if (a[i].id != b[i].id || a[i].page != b[i].page || !same(a[i].roman, b[i].roman)
            || !same(a[i].body, b[i].body) || !same(a[i].note, b[i].note))
            return false;
    }
    return true;
}

// Changes a book behind the conversion's back. Without SQLITE_OPEN_CREATE a missing file is an
// error and no empty database is made in its place.
bool execOn(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    const bool done = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
                      && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    // SQLite usually hands out a handle even when opening fails, so it is closed on both outcomes;
    // closing a null handle does nothing.
    sqlite3_close(db);
    return done;
}

// Caps the size of any file this process writes, as a full disk would, until it goes out of scope.
class FileSizeCap
{
public:
    explicit FileSizeCap(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit capped = m_saved;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeCap() { setrlimit(RLIMIT_FSIZE, &m_saved); }
    FileSizeCap(const FileSizeCap &) = delete;
    FileSizeCap &operator=(const FileSizeCap &) = delete;

private:
    rlimit m_saved{};
};

// A fresh folder holding one Access book under the name the tests expect, whichever fixture it
// came from. The folder and all in it are removed when the object goes out of scope, so it must
// outlive the conversion that works on its book.
struct DataFolder
{
    QTemporaryDir dir;
    QString book;

    explicit DataFolder(const QString &fixture = JetFixtures::velluna)
    {
        book = dir.filePath(bookName);
        QFile::copy(JetFixtures::path(fixture), book);
        // QFile::copy carries over the permissions of the source, so a read-only fixture would
        // give a read-only book; setting them here makes the tests independent of how the fixtures
        // were checked out.
        QFile(book).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    }
    QString file(const QString &name) const { return dir.filePath(name); }
};
}

class TestAccessConversion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(JetFixtures::present(), "the Jet fixtures are missing from " JET_FIXTURES_DIR);
        // Each later comparison of converted sections rests on this list, so a fixture that cannot
        // be read stops the whole run here.
        QVERIFY(JetBookReader::read(JetFixtures::path(JetFixtures::velluna), &m_expected));
        // A write past the size cap must fail with an error, not end the test program.
        std::signal(SIGXFSZ, SIG_IGN);
    }

    void convertsInPlaceAndKeepsTheOriginalBeside_data()
    {
        QTest::addColumn<bool>("hardLinks");
        QTest::newRow("the original keeps its own file") << true;
        QTest::newRow("a file system without hard links: a checked copy") << false;
    }

    void convertsInPlaceAndKeepsTheOriginalBeside()
    {
        QFETCH(bool, hardLinks);
        DataFolder folder;
        QVERIFY(folder.dir.isValid());
        // Taken before the conversion, since afterwards the same path holds the new book.
        const ino_t original = inodeOf(folder.book);
        const QDateTime modified = QFileInfo(folder.book).lastModified();

        AccessConversion conversion(folder.book);
        conversion.setUseHardLinks(hardLinks);
        QCOMPARE(conversion.kind(), AccessFile::Kind::Jet4);
        QCOMPARE(conversion.backupPath(), folder.file(backupName));
        const StoreResult converted = conversion.convertInPlace();
        QVERIFY2(converted, qPrintable(converted.message()));
        QCOMPARE(conversion.sectionCount(), 184);

        // An exact listing, so a temporary file left behind would fail the test as surely as a
        // missing backup.
        QCOMPARE(JetFixtures::entries(folder.dir.path()), (QStringList{backupName, bookName}));
        const QString backup = folder.file(backupName);
        QCOMPARE(JetFixtures::sha256(backup), vellunaSha256);
        QCOMPARE(QFileInfo(backup).lastModified(), modified);
        // Expects equality only in the row with hard links: there the backup is the original file
        // under a second name, while the checked copy must be a separate file with the same bytes
        // and time.
        QCOMPARE(inodeOf(backup) == original, hardLinks);

        QCOMPARE(BookConnection::fileFormat(folder.book), BookFileFormat::SQLite);
        QString error;
        const std::vector<BookSection> book = readBack(folder.book, &error);
        QCOMPARE(error, QString());
        QVERIFY(sameSections(book, m_expected));
        // The section at index 4 has a note that is empty but present; it must come back as a
        // string, not as a null value.
        QCOMPARE(book.at(4).note.typeId(), QMetaType::QString);
        QCOMPARE(book.at(4).note.toString(), QString());
        // A long body and, below, a note with accents and a dash guard against text cut short or
        // wrongly encoded on the way.
        QCOMPARE(book.at(91).body.toString().size(), 41069);
        QCOMPARE(book.at(99).note.toString(), QStringLiteral("Café \u2014 naïve"));
        // The next conversion beside it would keep its original under another name.
        QCOMPARE(conversion.backupPath(), folder.file(QStringLiteral("velluna-access-original-2.mdb")));
    }

    // With the plain name and the one ending in -2 both taken, the backup must go to -3. The
    // question and the conversion have to agree on that name, and the earlier file under the plain
    // name must keep its contents.
    void takesTheFirstFreeBackupName()
    {
        DataFolder folder;
        const QByteArray earlier = "an earlier original, kept by an earlier conversion";
        QVERIFY(JetFixtures::write(folder.file(backupName), earlier));
        QVERIFY(JetFixtures::write(folder.file(QStringLiteral("velluna-access-original-2.mdb")), earlier));

        AccessConversion conversion(folder.book);
        const QString expected = folder.file(QStringLiteral("velluna-access-original-3.mdb"));
        QCOMPARE(conversion.backupPath(), expected);
        QVERIFY(conversion.question().contains(QStringLiteral("velluna-access-original-3.mdb")));
        QVERIFY(conversion.convertInPlace());
        QCOMPARE(JetFixtures::bytes(folder.file(backupName)), earlier);
        QCOMPARE(JetFixtures::sha256(expected), vellunaSha256);
    }

    void asksWithThePathTheFormatAndTheBackupName_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("format");
        QTest::newRow("Jet 4") << JetFixtures::velluna << "Jet 4 format, from Access 2000 to 2003";
        QTest::newRow("Jet 3") << JetFixtures::access97 << "Jet 3 format, from Access 95 or 97";
    }

    void asksWithThePathTheFormatAndTheBackupName()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, format);
        DataFolder folder(fixture);
        // The question is built from the file alone; no conversion is started. The whole text is
        // compared, line ends included, so a change of wording must be made here as well.
        const QString question = AccessConversion(folder.book).question();
        QCOMPARE(question, QStringLiteral("The file %1 is a Microsoft Access book (%2) from the earlier Windows edition. "
                                          "Lumivane cannot open it as it is, but it can convert it, with all your "
                                          "notes, into a book it can open.\r\n\r\nThe original file will be kept, "
                                          "unchanged, beside the new book as velluna-access-original.mdb.\r\n\r\n"
                                          "Convert it now?")
                               .arg(QDir::toNativeSeparators(folder.book), format));
    }

    void aFailureAtAnyStepLeavesEveryFileAsItWas_data()
    {
        // A sabotagedStep of -1 marks the rows where the fixture itself is the cause of the
        // failure and the observer does nothing but record.
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("sabotagedStep");
        QTest::addColumn<QString>("reason");

        QTest::newRow("reading: no tblMain") << JetFixtures::noTblMain << -1
                                             << "it has no table tblMain (its only table is Contacts)";
        QTest::newRow("reading: made by Access 97") << JetFixtures::access97 << -1 << "it has no table tblMain";
        QTest::newRow("writing: the disk fills up") << JetFixtures::velluna << int(Step::Writing)
                                                    << "the new book could not be written: ";
        QTest::newRow("checking: a note changed on the way") << JetFixtures::velluna << int(Step::Checking)
                                                             << "the note of the section with ID 100 reads back differently";
        QTest::newRow("keeping the original: its name taken meanwhile") << JetFixtures::velluna << int(Step::KeepingOriginal)
                                                                        << "the original could not be kept as ";
        QTest::newRow("placing: the new book gone") << JetFixtures::velluna << int(Step::Placing)
                                                    << "the new book could not be put in place of ";
    }

    void aFailureAtAnyStepLeavesEveryFileAsItWas()
    {
        QFETCH(QString, fixture);
        QFETCH(int, sabotagedStep);
        QFETCH(QString, reason);
        DataFolder folder(fixture);
        const QByteArray before = JetFixtures::bytes(folder.book);
        const QDateTime modified = QFileInfo(folder.book).lastModified();
        const QByteArray squatter = "a file that appeared while the book was converted";

        // Declared outside the observer so that the cap set at the writing step stays in force
        // after the callback returns and until the conversion has ended.
        std::optional<FileSizeCap> cap;
        QList<Step> told;
        AccessConversion conversion(folder.book);
        // The sabotage relies on being told of a step before its work is done: the backup name is
        // taken just before the original would be kept there, and the new book vanishes just
        // before it would be put in place.
        conversion.setStepObserver([&](Step step, const AccessConversion::Files &files) {
            told << step;
            if (int(step) != sabotagedStep)
                return;
            switch (step) {
            case Step::Writing:
                // 65536 bytes, which the new book must outgrow. With SIGXFSZ ignored in
                // initTestCase, the write that goes past it returns an error and the process lives
                // on.
                cap.emplace(64 * 1024);
                break;
            case Step::Checking:
                // Keeps the number of sections the same, so only a comparison of the contents can
                // notice it.
                execOn(files.temporary, "UPDATE tblMain SET note = 'changed' WHERE ID = 100");
                break;
            case Step::KeepingOriginal:
                JetFixtures::write(files.backup, squatter);
                break;
            case Step::Placing:
                QFile::remove(files.temporary);
                break;
            case Step::Reading:
                break;
            }
        });
        const StoreResult converted = conversion.convertInPlace();
        // The limit applies to the whole process, so it is lifted before anything else is written.
        cap.reset();

        QVERIFY(!converted);
        const QString prefix = QStringLiteral("The Access book %1 could not be converted: ").arg(QDir::toNativeSeparators(folder.book));
        // Only the beginning is compared, because some reasons go on with a path or a system
        // message that varies; the fixed ending is checked separately.
        QVERIFY2(converted.message().startsWith(prefix + reason), qPrintable(converted.message()));
        QVERIFY2(converted.message().endsWith(QStringLiteral(".\r\n\r\nThe original file is unchanged.")),
                 qPrintable(converted.message()));
        // The last step told must be the sabotaged one, which shows that the conversion stopped
        // there and did not go on to a later step.
        if (sabotagedStep >= 0)
            QCOMPARE(told.constLast(), Step(sabotagedStep));

        QCOMPARE(JetFixtures::bytes(folder.book), before);
        QCOMPARE(QFileInfo(folder.book).lastModified(), modified);
        QStringList expected{bookName};
        if (sabotagedStep == int(Step::KeepingOriginal)) {
            // Listings are sorted by name and '-' comes before '.', so velluna-access-original.mdb
            // precedes velluna.mdb.
            expected.prepend(backupName);
            // The file that took the backup name belongs to someone else: the conversion must
            // neither overwrite it nor delete it while cleaning up.
            QCOMPARE(JetFixtures::bytes(folder.file(backupName)), squatter);
        }
        QCOMPARE(JetFixtures::entries(folder.dir.path()), expected);
    }

    void aCheckCountsTheSections()
    {
        DataFolder folder;
        AccessConversion conversion(folder.book);
        conversion.setStepObserver([](Step step, const AccessConversion::Files &files) {
            // One row fewer leaves 183 of 184, and the message must give both numbers.
            if (step == Step::Checking)
                execOn(files.temporary, "DELETE FROM tblMain WHERE ID = 77");
        });
        const StoreResult converted = conversion.convertInPlace();
        QVERIFY2(converted.message().contains(QStringLiteral("the new book holds 183 sections, where the Access book has 184")),
                 qPrintable(converted.message()));
        QCOMPARE(JetFixtures::entries(folder.dir.path()), QStringList{bookName});
    }

    void convertsToAnotherFileLeavingTheAccessFileAlone_data()
    {
        QTest::addColumn<QByteArray>("already");
        QTest::newRow("a new file") << QByteArray();
        QTest::newRow("over an older file") << QByteArray("an older book");
    }

    void convertsToAnotherFileLeavingTheAccessFileAlone()
    {
        QFETCH(QByteArray, already);
        DataFolder folder;
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath(QStringLiteral("new.mdb"));
        // The empty value stands for no file at the target; JetFixtures::write would also refuse
        // to write it.
        if (!already.isEmpty())
            QVERIFY(JetFixtures::write(target, already));
        AccessConversion conversion(folder.book);
        const StoreResult converted = conversion.convertTo(target);
        QVERIFY2(converted, qPrintable(converted.message()));
        QString error;
        QVERIFY(sameSections(readBack(target, &error), m_expected));
        // The target stands alone in its folder: no temporary file remains, and an older file
        // there has been replaced without a backup.
        QCOMPARE(JetFixtures::entries(elsewhere.path()), QStringList{QStringLiteral("new.mdb")});
        // Unlike a conversion in place, this one leaves the Access file under its own name, so no
        // backup may appear beside it.
        QCOMPARE(JetFixtures::entries(folder.dir.path()), QStringList{bookName});
        QCOMPARE(JetFixtures::sha256(folder.book), vellunaSha256);
    }

    void refusesATargetItCannotWrite_data()
    {
        QTest::addColumn<QString>("target"); // %d is the folder of the Access file
        QTest::addColumn<QString>("reason");
        QTest::newRow("the Access file itself") << "%d/velluna.mdb" << "the new book would be written over it";
        QTest::newRow("a folder") << "%d" << "is a folder";
        QTest::newRow("a folder that is not there") << "%d/no/such/new.mdb" << "no file can be created in the folder";
    }

    void refusesATargetItCannotWrite()
    {
        QFETCH(QString, target);
        QFETCH(QString, reason);
        DataFolder folder;
        // The folder's path is known only now, after the data rows were built, hence the
        // placeholder. The row with the bare placeholder becomes the folder itself.
        target.replace(QStringLiteral("%d"), folder.dir.path());
        const StoreResult converted = AccessConversion(folder.book).convertTo(target);
        QVERIFY(!converted);
        QVERIFY2(converted.message().contains(reason), qPrintable(converted.message()));
        // A refusal must come without side effects: no half-written book, no new folder and an
        // Access file with the same digest.
        QCOMPARE(JetFixtures::entries(folder.dir.path()), QStringList{bookName});
        QCOMPARE(JetFixtures::sha256(folder.book), vellunaSha256);
    }

private:
    // Filled once in initTestCase and only read afterwards, so the tests do not depend on one
    // another's order.
    std::vector<BookSection> m_expected;
};

// Starts the tests with a QCoreApplication, so they need no display.
QTEST_GUILESS_MAIN(TestAccessConversion)
#include "test_accessconversion.moc"
