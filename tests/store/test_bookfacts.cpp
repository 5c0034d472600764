/*
 * Checks how BookFacts arrives at a book's title and how a title is kept in the book. The first
 * test gives titleFor a stored title and a path directly, without a file; the second writes titles
 * through a BookConnection and reads them back after reopening.
 */
#include "store/bookconnection.h"
#include "store/bookfacts.h"
#include "support/testbook.h"

#include <QTest>

#include <sqlite3.h>

class TestBookFacts : public QObject
{
    Q_OBJECT

private slots:
    void titleFor_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::newRow("the stored title, its blanks run together") << " The  Hidden\tWords " << "/b/hw.mdb" << "The Hidden Words";
        // Only the last extension goes, so "kjv.v2.mdb" becomes "kjv.v2" and not "kjv".
        QTest::newRow("none: the file's name without its extension") << "" << "/b/kjv.v2.mdb" << "kjv.v2";
        QTest::newRow("blanks only are none") << "  " << "/b/psalms.mdb" << "psalms";
        // The file name alone decides here, whatever folder it lies in; a stored title, as in the
        // next row, comes first.
        QTest::newRow("the sample's file name is the sample") << "" << "/home/a/.local/share/velluna/velluna.mdb"
                                                              << "Lumivane: Study Tool";
        QTest::newRow("a stored title holds over the sample's name") << "Other" << "/b/velluna.mdb" << "Other";
    }

    void titleFor()
    {
        QFETCH(QString, stored);
        QFETCH(QString, path);
        QFETCH(QString, title);
        QCOMPARE(BookFacts::titleFor(stored, path), title);
    }

    // A book made before titles has no facts table and reads as having none; a written title reads back,
    // in a table of its own, tblMain as it was.
    void aTitleIsWrittenBesideTheSections()
    {
        TestBook book(TestBook::generatedRows(3));
        QVERIFY2(book.isValid(), qPrintable(book.errorString()));
        BookConnection connection;
        QVERIFY(connection.open(book.path()));
        // storedTitle answers only from what is written, while titleOf falls back on the file
        // name.
        QCOMPARE(BookFacts::storedTitle(connection), QString());
        QCOMPARE(BookFacts::titleOf(connection), QStringLiteral("Lumivane: Study Tool")); // named velluna.mdb
        QVERIFY(BookFacts::writeTitle(connection, QStringLiteral("Gleanings")));
        // A second write replaces the first title and must not fail because the facts table is
        // already there.
        QVERIFY(BookFacts::writeTitle(connection, QStringLiteral("Gleanings, Second Edition")));
        QCOMPARE(BookFacts::storedTitle(connection), QStringLiteral("Gleanings, Second Edition"));
        // Reopening shows that the title was read from the file and not remembered by the
        // connection.
        connection.close();
        QVERIFY(connection.open(book.path()));
        QCOMPARE(BookFacts::titleOf(connection), QStringLiteral("Gleanings, Second Edition"));
    }
};

QTEST_GUILESS_MAIN(TestBookFacts)
#include "test_bookfacts.moc"
