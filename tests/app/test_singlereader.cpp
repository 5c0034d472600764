#include "app/runningreader.h"
#include "app/singlereader.h"
#include "store/booklock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWidget>

#include <future>
#include <memory>
#include <tuple>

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
    // A later start hands over only when the running reader's window is shown and active; otherwise the
    // running reader says why, and the later start does not call it a hand-over.
    void aSecondStartHandsOverOnlyToAShownWindow_data()
    {
        QTest::addColumn<bool>("withWindow");
        QTest::addColumn<SingleReader::Claim>("claim");
        QTest::addColumn<QString>("reason");
        QTest::newRow("shown and active") << true << SingleReader::Claim::HandedOver << QString();
        QTest::newRow("no window yet") << false << SingleReader::Claim::NotShown
                                       << QStringLiteral("it is still opening the book");
    }

    void aSecondStartHandsOverOnlyToAShownWindow()
    {
        QFETCH(bool, withWindow);
        QFETCH(SingleReader::Claim, claim);
        QFETCH(QString, reason);
        QTemporaryDir run;
        QTemporaryDir books;
        const QString book = makeBook(books);
        SingleReader first(run.path());
        first.setShowWait(300);
        QCOMPARE(first.claim(book), SingleReader::Claim::Ours);
        QWidget window;
        if (withWindow)
            first.setWindow(&window);
        QSignalSpy handed(&first, &SingleReader::handedOver);

        // The later start asks from a thread of its own, as another process would, by another way to the
        // same file; this thread's event loop answers it.
        const QString samePlace = books.path() + QStringLiteral("/./velluna.mdb");
        auto second = std::async(std::launch::async, [&run, samePlace] {
            SingleReader later(run.path());
            const SingleReader::Claim answer = later.claim(samePlace);
            return std::make_tuple(answer, later.reason(), later.holder());
        });
        QTRY_VERIFY(second.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
        const auto [answer, said, holder] = second.get();
        QCOMPARE(answer, claim);
        QCOMPARE(said, reason);
        QVERIFY2(holder.contains(QString::number(QCoreApplication::applicationPid())), qPrintable(holder));
        QCOMPARE(handed.count(), 1);
        QCOMPARE(window.isVisible(), withWindow);
    }

    // A reader that ends while a later start asks gives its lock up; the later start takes the book then.
    void aLockGivenUpWhileAskingIsTaken()
    {
        QTemporaryDir run;
        QTemporaryDir books;
        const QString book = makeBook(books);
        auto lock = std::make_unique<BookLock>(book, run.path());
        QVERIFY(lock->tryLock());
        // A QThread, as the claim that wins listens for later starts in its thread.
        SingleReader::Claim claim = SingleReader::Claim::Unanswered;
        std::unique_ptr<QThread> later(
            QThread::create([&run, &book, &claim] { claim = SingleReader(run.path()).claim(book); }));
        later->start();
        lock.reset();
        QVERIFY(later->wait());
        QCOMPARE(claim, SingleReader::Claim::Ours);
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
