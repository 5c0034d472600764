#include "app/runningreader.h"
#include "app/singlereader.h"
#include "store/booklock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString makeBook(const QTemporaryDir &folder)
{
    const QString book = folder.filePath(QStringLiteral("velluna.mdb"));
    QFile file(book);
    file.open(QIODevice::WriteOnly);
    return book;
}

} // namespace

// The book's lock is one and the same for the reader and for the tools: whoever holds it, the other is kept out.
class TestBookLock : public QObject
{
    Q_OBJECT

private slots:
    void aRunningReaderKeepsTheLockAndIsNamed()
    {
        QTemporaryDir run;
        QTemporaryDir books;
        const QString book = makeBook(books);
        RunningReader holder(run.path(), book);
        QTRY_VERIFY(holder.settled());
        QVERIFY2(holder.isRunning(), holder.errors().constData());

        // Reached by another way to the same file, the book is still the reader's.
        BookLock lock(books.path() + QStringLiteral("/./velluna.mdb"), run.path());
        QVERIFY(!lock.tryLock());
        QVERIFY(!lock.isLocked());
        QVERIFY(lock.heldByAnother());
        const QString named = lock.holder();
        QVERIFY2(named.contains(QString::number(holder.pid())), qPrintable(named));
        QVERIFY2(named.contains(QStringLiteral("lockholder")), qPrintable(named));

        holder.kill();
        // The killed reader's lock is taken over at once.
        QVERIFY(lock.tryLock());
        QVERIFY(lock.isLocked());
    }

    void aHeldLockKeepsTheReaderOut()
    {
        QTemporaryDir run;
        QTemporaryDir books;
        const QString book = makeBook(books);
        BookLock lock(book, run.path());
        QVERIFY(lock.tryLock());
        QVERIFY(!BookLock(book, run.path()).tryLock());
        // The reader finds the book held and nobody answering on its socket.
        SingleReader reader(run.path());
        QCOMPARE(reader.claim(book), SingleReader::Claim::Unanswered);
        QCOMPARE(QDir(run.path()).entryList({QStringLiteral("*.lock")}, QDir::Files).size(), 1);
    }

    void otherBooksHaveOtherLocks()
    {
        QTemporaryDir run;
        QTemporaryDir books;
        BookLock one(books.filePath(QStringLiteral("one.mdb")), run.path());
        BookLock two(books.filePath(QStringLiteral("two.mdb")), run.path());
        QVERIFY(one.lockPath() != two.lockPath());
        QVERIFY(one.socketName() != two.socketName());
        QVERIFY(one.tryLock());
        QVERIFY(two.tryLock());
    }

    // A lock file that cannot be made at all is told apart from a reader that holds the book.
    void aLockThatCannotBeMadeIsNoReader()
    {
        QTemporaryDir run;
        QTemporaryDir books;
        const QString notAFolder = run.filePath(QStringLiteral("file"));
        QFile file(notAFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        BookLock lock(makeBook(books), notAFolder);
        QVERIFY(!lock.tryLock());
        QVERIFY(!lock.heldByAnother());
    }

    // The folder the lock lives in is made when it is first needed: a tool may be the first to use it.
    void theFolderIsMadeWhenNeeded()
    {
        QTemporaryDir run;
        QTemporaryDir books;
        const QString folder = run.path() + QStringLiteral("/lumivane");
        BookLock lock(makeBook(books), folder);
        QVERIFY(lock.tryLock());
        QVERIFY(QFile::exists(lock.lockPath()));
        QVERIFY(lock.lockPath().startsWith(folder + QLatin1Char('/')));
    }
};

QTEST_MAIN(TestBookLock)
#include "test_booklock.moc"
