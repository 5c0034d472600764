#include "app/runningreader.h"
#include "app/singlereader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <future>

namespace {

QString makeBook(const QTemporaryDir &folder)
{
    const QString book = folder.filePath(QStringLiteral("velluna.mdb"));
    QFile file(book);
    file.open(QIODevice::WriteOnly);
    return book;
}

QStringList locksIn(const QTemporaryDir &run)
{
    return QDir(run.path()).entryList({QStringLiteral("*.lock")}, QDir::Files);
}

} // namespace

class TestSingleReader : public QObject
{
    Q_OBJECT

private slots:
    void aSecondStartHandsOver()
    {
        QTemporaryDir run;
        QTemporaryDir books;
        const QString book = makeBook(books);
        SingleReader first(run.path());
        QCOMPARE(first.claim(book), SingleReader::Claim::Ours);
        QWidget window;
        first.setWindow(&window);
        QSignalSpy handed(&first, &SingleReader::handedOver);

        // The later start asks from a thread of its own, as another process would, by another way to the
        // same file; this thread's event loop answers it.
        const QString samePlace = books.path() + QStringLiteral("/./velluna.mdb");
        auto second = std::async(std::launch::async, [&run, samePlace] {
            SingleReader later(run.path());
            return later.claim(samePlace);
        });
        QTRY_VERIFY(second.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        QCOMPARE(second.get(), SingleReader::Claim::HandedOver);
        QCOMPARE(handed.count(), 1);
        QVERIFY(window.isVisible());
    }

    void otherBooksAreTheirOwn()
    {
        QTemporaryDir run;
        QTemporaryDir books;
        SingleReader first(run.path());
        SingleReader second(run.path());
        QCOMPARE(first.claim(books.filePath(QStringLiteral("one.mdb"))), SingleReader::Claim::Ours);
        QCOMPARE(second.claim(books.filePath(QStringLiteral("two.mdb"))), SingleReader::Claim::Ours);
    }

    // A reader killed outright leaves its lock behind; the next start takes it over at once.
    void theLockOfAReaderThatIsGoneIsTakenOver()
    {
        QTemporaryDir run;
        QTemporaryDir books;
        const QString book = makeBook(books);
        RunningReader holder(run.path(), book);
        QTRY_VERIFY(holder.settled());
        QVERIFY2(holder.isRunning(), holder.errors().constData());
        holder.kill();
        QCOMPARE(locksIn(run).size(), 1); // what the killed reader left

        QElapsedTimer clock;
        clock.start();
        SingleReader next(run.path());
        QCOMPARE(next.claim(book), SingleReader::Claim::Ours);
        QVERIFY(clock.elapsed() < 2000); // no wait for an answer that cannot come
    }
};

QTEST_MAIN(TestSingleReader)
#include "test_singlereader.moc"
