/*
 * Checks that TextFile::write stores text byte for byte, fully replaces an older file, and leaves
 * what was on disk untouched when it fails. The tests work in their own temporary folders and read
 * results back through plain QFile, so the code under test does not vouch for itself. Listing the
 * folder afterwards shows that no second file stayed beside the page.
 */
#include "output/textfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so the expected bytes in the tests are
    // non-empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeRaw(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

} // namespace

class TestTextFile : public QObject
{
    Q_OBJECT

private slots:
    void writesTheExactText()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.txt"));
        QVERIFY(TextFile::write(path, QStringLiteral("Caption\r\n\r\nLove's light\r\n")));
        QCOMPARE(readAll(path), QByteArray("Caption\r\n\r\nLove's light\r\n"));
        // Shorter than the first text: a tail left over from the old file would show in the
        // comparison.
        QVERIFY(TextFile::write(path, QStringLiteral("shorter")));
        QCOMPARE(readAll(path), QByteArray("shorter"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("page.txt")});
    }

    void failureNamesTheFileAndKeepsTheOldOne()
    {
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("notafolder"));
        writeRaw(blocker, "x");
        const StoreResult r = TextFile::write(blocker + QStringLiteral("/page.txt"), QStringLiteral("text"));
        QVERIFY(!r);
        QVERIFY(r.message().contains(QStringLiteral("page.txt")));
        QCOMPARE(readAll(blocker), QByteArray("x"));
    }

    void fullDiskLeavesTheOldFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("page.txt"));
        writeRaw(path, "the old page");
        // A file size limit in a child process stands for a full disk; root is not exempt from it.
        const pid_t child = fork();
        if (child == 0) {
            struct rlimit limit = {4096, 4096};
            setrlimit(RLIMIT_FSIZE, &limit);
            // SIGXFSZ would otherwise kill the child at 4096 bytes; ignored, it lets the write of
            // 100000 letters fail with an error.
            signal(SIGXFSZ, SIG_IGN);
            const StoreResult r = TextFile::write(path, QString(100000, QLatin1Char('a')));
            // _exit skips the exit handlers inherited from the parent; 3 stands for a failure that
            // was reported.
            _exit(r ? 0 : 3);
        }
        int status = 0;
        waitpid(child, &status, 0);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 3);
        QCOMPARE(readAll(path), QByteArray("the old page"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("page.txt")});
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "test_textfile.moc"
