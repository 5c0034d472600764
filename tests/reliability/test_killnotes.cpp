#include "bookprobe.h"
#include "store/bookconnection.h"
#include "support/testbook.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>

// SIGKILL at random moments while notes are being written: every note the writer printed as written is
// in the book afterwards, and the book is sound. LUMIVANE_KILL_ROUNDS runs more rounds by hand.
class KillNotesTest : public QObject
{
    Q_OBJECT

private slots:
    void everyPrintedNoteSurvivesAKill_data();
    void everyPrintedNoteSurvivesAKill();
};

namespace {

struct Written
{
    qint64 counter = 0;
    QString note;
};

// "note <counter> on <id> xxx": the counter tells which of two notes on one section came later.
qint64 counterOf(const QString &note)
{
    return note.section(QLatin1Char(' '), 1, 1).toLongLong();
}

} // namespace

void KillNotesTest::everyPrintedNoteSurvivesAKill_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("linesBeforeKill");
    QTest::addColumn<bool>("typing"); // notes typed and left to the save after the typing, not moved from
    const int rounds = qEnvironmentVariableIsSet("LUMIVANE_KILL_ROUNDS")
                           ? qEnvironmentVariableIntValue("LUMIVANE_KILL_ROUNDS")
                           : 30;
    // A fixed seed, so that every run makes the same rounds; LUMIVANE_KILL_SEED tries others by hand. The
    // seed is printed, so that a failing round can be run again exactly.
    const quint32 listSeed = qEnvironmentVariableIsSet("LUMIVANE_KILL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("LUMIVANE_KILL_SEED"))
                                 : 20261226u;
    qInfo("kill rounds: %d, LUMIVANE_KILL_SEED=%u", rounds, listSeed);
    QRandomGenerator random(listSeed);
    for (int round = 1; round <= rounds; ++round) {
        // Round 1 kills before the first note is through; the others at a random point of the run.
        const int lines = round == 1 ? 0 : int(random.bounded(1, 300));
        const bool typing = round % 2 == 0;
        QTest::addRow("round %d%s", round, typing ? ", typed" : "") << random.generate()
                                                                   << (typing ? lines / 30 : lines) << typing;
    }
}

void KillNotesTest::everyPrintedNoteSurvivesAKill()
{
    QFETCH(quint32, seed);
    QFETCH(int, linesBeforeKill);
    QFETCH(bool, typing);

    TestBook book(TestBook::generatedRows(40));
    QVERIFY2(book.isValid(), qPrintable(book.errorString()));

    QProcess writer;
    writer.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList arguments{book.path(), QString::number(seed)};
    if (typing)
        arguments << QStringLiteral("--typing");
    writer.start(QStringLiteral(NOTEWRITER_PATH), arguments);
    QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
    QByteArray out;
    QTRY_VERIFY2_WITH_TIMEOUT((out += writer.readAllStandardOutput()).count('\n') >= linesBeforeKill
                                  || writer.state() == QProcess::NotRunning,
                              qPrintable(QString::fromUtf8(writer.readAllStandardError())), 60000);
    QCOMPARE(writer.state(), QProcess::Running);
    ::kill(pid_t(writer.processId()), SIGKILL);
    QVERIFY(writer.waitForFinished(10000));
    QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
    out += writer.readAllStandardOutput();

    // A line cut off by the kill was never fully printed, so it promises nothing.
    QMap<qint64, Written> promised;
    qint64 lastCounter = 0;
    const QList<QByteArray> lines = out.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        const qint64 id = line.section(QLatin1Char('\t'), 0, 0).toLongLong();
        const QString note = line.section(QLatin1Char('\t'), 1);
        promised[id] = {counterOf(note), note};
        lastCounter = counterOf(note);
    }

    // The next start opens the book for writing, which rolls back what the kill cut short.
    BookConnection reopened;
    const StoreResult opened = reopened.open(book.path());
    QVERIFY2(opened, qPrintable(opened.message()));
    reopened.close();
    QCOMPARE(BookProbe::integrity(book.path()), QStringLiteral("ok"));

    const QMap<qint64, QVariant> stored = BookProbe::notes(book.path());
    QCOMPARE(stored.size(), 40);
    for (auto it = promised.cbegin(); it != promised.cend(); ++it) {
        const QString note = stored.value(it.key()).toString();
        // The one note in flight at the kill may stand over a printed one, but nothing older may; a note
        // being typed may be in as far as the typing had got.
        const QString inFlight = QStringLiteral("note %1 on %2 ").arg(lastCounter + 1).arg(it.key());
        const bool partOfTheNext = typing && !note.isEmpty() && inFlight.startsWith(note);
        QVERIFY2(note == it->note || note.startsWith(inFlight) || partOfTheNext,
                 qPrintable(QStringLiteral("section %1 holds \"%2\", printed \"%3\"")
                                .arg(it.key())
                                .arg(note.left(40), it->note.left(40))));
    }
}

QTEST_GUILESS_MAIN(KillNotesTest)
#include "test_killnotes.moc"
