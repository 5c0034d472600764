#include "bookprobe.h"
#include "settings/loadsavesettings.h"
#include "settings/settingsstore.h"
#include "support/testbook.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>

// Writes that fail half-way (a capped file size in a child process, a folder that is a file): each save
// names its file, and the file that was there before keeps every byte.
class WriteFailuresTest : public QObject
{
    Q_OBJECT

private slots:
    void noteWriteFails_data();
    void noteWriteFails();
    void noteWriteWithinLimitSucceeds();
    void settingsSaveFails_data();
    void settingsSaveFails();
    void textFileSaveFails_data();
    void textFileSaveFails();
};

namespace {

struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// A capped write must be told as what it is, not as Qt's "Unknown error".
bool namesTheCap(const QString &message)
{
    return message.contains(QString::fromLocal8Bit(std::strerror(EFBIG)));
}

Run run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {-1, {}, QStringLiteral("did not finish: ") + process.errorString()};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Nothing but the file itself may be left beside it: no torn temporary copy, no journal.
QStringList leftovers(const QString &folder, const QString &kept)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(kept);
    return names;
}

} // namespace

void WriteFailuresTest::noteWriteFails_data()
{
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("noteLength");
    // Too small for the rollback journal: the write stops before the book is touched.
    QTest::newRow("journal cannot be written") << qint64(600) << 20;
    // The journal fits, but the note needs pages beyond the book's end (more than the free room of a
    // page of any size): the book must be rolled back.
    QTest::newRow("book cannot grow") << qint64(-1) << 100000;
}

void WriteFailuresTest::noteWriteFails()
{
    QFETCH(qint64, limit);
    QFETCH(int, noteLength);
    TestBook book(TestBook::generatedRows(30));
    QVERIFY(book.isValid());
    const QByteArray before = BookProbe::bytes(book.path());
    if (limit < 0)
        limit = before.size();

    const Run result = run(QStringLiteral(NOTEWRITER_PATH),
                           {book.path(), QStringLiteral("--once"), QStringLiteral("5"), QString(noteLength, u'n'),
                            QStringLiteral("--fsize-limit"), QString::number(limit)});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("Your note could not be saved in the book file ")
                                 + QDir::toNativeSeparators(book.path())),
             qPrintable(result.err));
    QVERIFY2(result.err.contains(QStringLiteral("\npending")), "the note must still be pending");
    QVERIFY(result.out.isEmpty());
    QCOMPARE(BookProbe::integrity(book.path()), QStringLiteral("ok"));
    QVERIFY(BookProbe::bytes(book.path()) == before);
    QCOMPARE(leftovers(book.folder(), QFileInfo(book.path()).fileName()), QStringList());
}

// The cap itself is not what fails: the same note with room to spare is written.
void WriteFailuresTest::noteWriteWithinLimitSucceeds()
{
    TestBook book(TestBook::generatedRows(30));
    QVERIFY(book.isValid());
    const Run result = run(QStringLiteral(NOTEWRITER_PATH),
                           {book.path(), QStringLiteral("--once"), QStringLiteral("5"), QString(20000, u'n'),
                            QStringLiteral("--fsize-limit"), QString::number(10 * 1024 * 1024)});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(BookProbe::notes(book.path()).value(5).toString(), QString(20000, u'n'));
}

void WriteFailuresTest::settingsSaveFails_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("file size capped") << QStringLiteral("limit");
    QTest::newRow("folder is a file") << QStringLiteral("folder");
}

void WriteFailuresTest::settingsSaveFails()
{
    QFETCH(QString, how);
    QTemporaryDir home;
    const SettingsStore store(home.path());
    const QString path = store.location(QStringLiteral("velluna"));
    QByteArray before = "[Settings]\r\nFontName=Kept Face\r\nBookMarkText0=kept\r\n; the reader's own line\r\n";
    QStringList arguments{QStringLiteral("settings"), home.path()};
    QString folderShown = path;
    if (how == QLatin1String("limit")) {
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(writeFile(path, before));
        arguments << QStringLiteral("--fsize-limit") << QString::number(before.size() + 10);
    } else {
        // The store's folder is taken by a file: that file must come through untouched.
        QVERIFY(writeFile(QFileInfo(path).path(), before));
        folderShown = QFileInfo(path).path();
    }

    const Run result = run(QStringLiteral(FILEPROBE_PATH), arguments);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QDir::toNativeSeparators(path)), qPrintable(result.err));
    if (how == QLatin1String("limit")) {
        QVERIFY2(namesTheCap(result.err), qPrintable(result.err));
        QVERIFY(BookProbe::bytes(path) == before);
        QCOMPARE(leftovers(QFileInfo(path).path(), QFileInfo(path).fileName()), QStringList());
        DisplaySettings display;
        QString community;
        BookmarkTable bookmarks;
        LoadSettings(store, display, community, bookmarks);
        QCOMPARE(display.FontName, QStringLiteral("Kept Face"));
    } else {
        QVERIFY(BookProbe::bytes(folderShown) == before);
    }
}

void WriteFailuresTest::textFileSaveFails_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("file size capped") << QStringLiteral("limit");
    QTest::newRow("folder is a file") << QStringLiteral("folder");
}

void WriteFailuresTest::textFileSaveFails()
{
    QFETCH(QString, how);
    QTemporaryDir home;
    QString path = home.filePath(QStringLiteral("page.txt"));
    const QByteArray before = "Lumivane - Section: XII  p.34\r\n\r\nThe page saved last time.\r\n\r\n";
    QVERIFY(writeFile(path, before));
    QStringList arguments{QStringLiteral("text"), path, QStringLiteral("100000")};
    if (how == QLatin1String("limit")) {
        arguments << QStringLiteral("--fsize-limit") << QStringLiteral("4096");
    } else {
        path = home.filePath(QStringLiteral("page.txt/inside.txt"));
        arguments[1] = path;
    }

    const Run result = run(QStringLiteral(FILEPROBE_PATH), arguments);
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QStringLiteral("The file %1 could not be written").arg(QDir::toNativeSeparators(path))),
             qPrintable(result.err));
    if (how == QLatin1String("limit"))
        QVERIFY2(namesTheCap(result.err), qPrintable(result.err));
    QVERIFY(BookProbe::bytes(home.filePath(QStringLiteral("page.txt"))) == before);
    QCOMPARE(leftovers(home.path(), QStringLiteral("page.txt")), QStringList());
}

QTEST_GUILESS_MAIN(WriteFailuresTest)
#include "test_writefailures.moc"
