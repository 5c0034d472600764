/*
 * Compares a book read through a separate converter program with the same book read in this
 * process, and checks what comes back when the converter refuses, crashes or cannot be found.
 * MAKEBOOK_PATH names the real converter; a small shell script plays the crashing one. In the
 * crash test AccessConversion gets the child reader through setSectionReader(), so a death in the
 * child has to surface as a failed convertInPlace() with the book unchanged.
 */
#include "import/accessconversion.h"
#include "import/childaccessreader.h"
#include "import/jetbookreader.h"
#include "jetfixtures.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A converter that dies of a signal halfway, as libmdb might on a damaged file.
QString crashingConverter(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("crashing-makebook"));
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // The script ignores its arguments, writes one line to stderr and sends SIGSEGV to its own
    // shell, $$, so the parent sees a death by signal and not an exit code.
    script.write("#!/bin/sh\necho 'mdb_read_table: something odd' >&2\nkill -SEGV $$\n");
    // Writes out the buffered text and gives up the write handle; a system may refuse to run a
    // file that is still open for writing.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

} // namespace

class TestChildAccessReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip here skips the tests that follow, so missing fixtures do not count as a failure
        // in this program.
        if (!JetFixtures::present())
            QSKIP("the Jet fixtures are not beside the repository");
    }

    void theChildReadsWhatTheLibraryReads()
    {
        std::vector<BookSection> inProcess;
        QVERIFY(JetBookReader::read(JetFixtures::path(JetFixtures::velluna), &inProcess));
        std::vector<BookSection> inChild;
        const StoreResult read = ChildAccessReader::read(QStringLiteral(MAKEBOOK_PATH),
                                                         JetFixtures::path(JetFixtures::velluna), &inChild);
        QVERIFY2(read, qPrintable(read.message()));
        // Must come before the loop: it returns on a difference, so inProcess[i] cannot run past
        // its end.
        QCOMPARE(inChild.size(), inProcess.size());
        for (size_t i = 0; i < inChild.size(); ++i) {
            QCOMPARE(inChild[i].id, inProcess[i].id);
            QCOMPARE(inChild[i].roman, inProcess[i].roman);
            QCOMPARE(inChild[i].page, inProcess[i].page);
            QCOMPARE(inChild[i].body, inProcess[i].body);
            QCOMPARE(inChild[i].note, inProcess[i].note);
            QCOMPARE(inChild[i].note.isValid(), inProcess[i].note.isValid()); // Null stays Null
        }
    }

    void aRefusalComesBackAsTheReason()
    {
        std::vector<BookSection> sections;
        const StoreResult read = ChildAccessReader::read(QStringLiteral(MAKEBOOK_PATH),
                                                         JetFixtures::path(JetFixtures::noTblMain), &sections);
        QVERIFY(!read);
        // The child's reason must arrive as its own words at the start of the message, with no
        // general failure text before it.
        QVERIFY2(read.message().startsWith(QStringLiteral("it has no table tblMain")), qPrintable(read.message()));
    }

    void aCrashingConverterLeavesTheOriginalAndTheReader()
    {
        QTemporaryDir dir;
        const QString converter = crashingConverter(dir);
        QVERIFY(!converter.isEmpty());
        const QString book = dir.filePath(QStringLiteral("velluna.mdb"));
        QVERIFY(QFile::copy(JetFixtures::path(JetFixtures::velluna), book));
        const QByteArray original = JetFixtures::bytes(book);

        AccessConversion conversion(book);
        // The converter path is captured by value, so the stored function keeps its own copy until
        // convertInPlace() calls it.
        conversion.setSectionReader([converter](const QString &access, std::vector<BookSection> *sections) {
            return ChildAccessReader::read(converter, access, sections);
        });
        const StoreResult converted = conversion.convertInPlace();
        QVERIFY(!converted);
        QVERIFY2(converted.message().contains(QStringLiteral("stopped the converter")), qPrintable(converted.message()));
        QVERIFY(converted.message().endsWith(QStringLiteral("The original file is unchanged.")));
        QCOMPARE(JetFixtures::bytes(book), original);
        // The script appears because it shares the folder with the book. A backup or a half-made
        // book would be an extra entry.
        QCOMPARE(JetFixtures::entries(dir.path()),
                 (QStringList{QStringLiteral("crashing-makebook"), QStringLiteral("velluna.mdb")}));
    }

    void theConverterIsFoundBesideTheProgramOrInItsLibexec()
    {
        const QString buildBin = QFileInfo(QStringLiteral(MAKEBOOK_PATH)).absolutePath();
        // Both sides are canonical paths, so symbolic links on the way to the build folder do not
        // upset the comparison.
        QCOMPARE(ChildAccessReader::findConverter(buildBin), QFileInfo(QStringLiteral(MAKEBOOK_PATH)).canonicalFilePath());
        QTemporaryDir prefix;
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
        // Checked before libexec exists: an empty string means that no converter was found.
        QCOMPARE(ChildAccessReader::findConverter(prefix.filePath(QStringLiteral("bin"))), QString());
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("libexec/lumivane"))));
        const QString installed = prefix.filePath(QStringLiteral("libexec/lumivane/makebook"));
        // QFile::copy() carries the permissions over, so the installed copy stays executable. From
        // prefix/bin the search must reach prefix/libexec/lumivane/makebook.
        QVERIFY(QFile::copy(QStringLiteral(MAKEBOOK_PATH), installed));
        QCOMPARE(ChildAccessReader::findConverter(prefix.filePath(QStringLiteral("bin"))),
                 QFileInfo(installed).canonicalFilePath());
    }
};

QTEST_GUILESS_MAIN(TestChildAccessReader)
#include "test_childaccessreader.moc"
