/*
 * Checks how a sentence about a failed save is joined to its cause. The sentence goes in without a
 * full stop and comes back with a colon, the cause and one end mark, or with just a full stop when
 * the cause is empty or blank. The data function fills a table, and the test function runs once
 * for each of its rows.
 */
#include "base/sentence.h"

#include <QTest>

class TestSentence : public QObject
{
    Q_OBJECT

private slots:
    void withCause_data();
    void withCause();
};

void TestSentence::withCause_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("expected");

    // Ends in the colon that leads into a cause, so the two rows without a cause spell out their
    // sentence instead.
    const QString head = QStringLiteral("Your note could not be saved in the book file /b/velluna.mdb: ");
    QTest::newRow("a clause gets the full stop") << "disk I/O error" << head + "disk I/O error.";
    QTest::newRow("a sentence keeps its one full stop")
        << "The book file /b/velluna.mdb was deleted or replaced by another program after Lumivane opened it."
        << head + "The book file /b/velluna.mdb was deleted or replaced by another program after Lumivane opened it.";
    QTest::newRow("a question keeps its mark") << "Is the disk full?" << head + "Is the disk full?";
    QTest::newRow("an exclamation keeps its mark") << "The disk is gone!" << head + "The disk is gone!";
    QTest::newRow("an ellipsis is an end") << QStringLiteral("It stopped\u2026") << head + QStringLiteral("It stopped\u2026");
    QTest::newRow("blanks after the stop are dropped") << "It is locked. \r\n" << head + "It is locked.";
    QTest::newRow("a stop inside the cause is not its end") << "see v1.2 notes" << head + "see v1.2 notes.";
    QTest::newRow("no cause: the sentence ends")
        << "" << QStringLiteral("Your note could not be saved in the book file /b/velluna.mdb.");
    QTest::newRow("blanks are no cause")
        << " \t" << QStringLiteral("Your note could not be saved in the book file /b/velluna.mdb.");
}

void TestSentence::withCause()
{
    QFETCH(QString, cause);
    QFETCH(QString, expected);
    QCOMPARE(Sentence::withCause(QStringLiteral("Your note could not be saved in the book file /b/velluna.mdb"), cause),
             expected);
}

// Strings are compared without any application object.
QTEST_APPLESS_MAIN(TestSentence)
#include "test_sentence.moc"
