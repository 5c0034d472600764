/*
 * Checks JetDatabase directly: listing tables and columns, decoding text, reading rows, and
 * refusing files it cannot read. Most tests go through readWhole, which opens a file, reads one
 * table and hands back the rows together with the error text, while the tests of tables and
 * columns open a database themselves. The fixtures are a Jet 4 book with 184 records, an Access 97
 * file with 29 tables, and a file without tblMain. initTestCase sets two environment variables for
 * the whole process, so every later read also shows that they have no influence.
 */
#include "import/jetdatabase.h"
#include "jetfixtures.h"
#include "support/testbook.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Rows = std::vector<QVariantList>;

// Opens a fresh database for each call, so no state passes from one read to the next. readTable
// runs only if open succeeded, and done keeps the result of the last step tried. Without an error
// pointer a failure goes unreported, so callers that leave it out must check the rows.
JetDatabase::Table readWhole(const QString &file, const QString &table, const QStringList &columns,
                             std::size_t readSize = JetDatabase::defaultReadSize, QString *error = nullptr)
{
    JetDatabase database;
    database.setReadSize(readSize);
    JetDatabase::Table result;
    StoreResult done = database.open(file);
    if (done)
        done = database.readTable(table, columns, &result);
    if (error)
        *error = done.message();
    return result;
}

// Values in a row follow the order of the columns asked for, so with this list 0 is the ID, 3 the
// body and 4 the note. The tests below use those positions, and a change of order here has to be
// carried over to them.
const QStringList bookColumns = {QStringLiteral("ID"), QStringLiteral("roman"), QStringLiteral("page"),
                                 QStringLiteral("body"), QStringLiteral("note")};

// Expects the ID in the first column. The pointer refers into rows, so it is valid only as long as
// that vector lives unchanged; it is null when no row has the ID.
const QVariantList *rowWithId(const Rows &rows, qint64 id)
{
    for (const QVariantList &row : rows) {
        if (row.at(0).toLongLong() == id)
            return &row;
    }
    return nullptr;
}
}

class TestJetDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(JetFixtures::present(), "the Jet fixtures are missing from " JET_FIXTURES_DIR);
        // A session set up for other tools: libmdb's own converters would follow these and garble the text.
        qputenv("MDBICONV", "ISO-8859-1");
        // Byte 0xE9 shows the difference: the Access 97 fixture means é by it, while CP1251 would
        // make it й. The row for e acute below would then fail.
        qputenv("MDB_JET3_CHARSET", "CP1251");
    }

    void listsTheOwnersTables_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("some");
        QTest::newRow("the Jet 4 book") << JetFixtures::velluna << 1 << QStringList{"tblMain"};
        QTest::newRow("no tblMain") << JetFixtures::noTblMain << 1 << QStringList{"Contacts"};
        QTest::newRow("Access 97") << JetFixtures::access97 << 29
                                   << QStringList{"Table1", "Table1_desc", "Table12_desc_asc", "Table15"};
    }

    void listsTheOwnersTables()
    {
        QFETCH(QString, fixture);
        QFETCH(int, count);
        QFETCH(QStringList, some);
        JetDatabase database;
        const StoreResult opened = database.open(JetFixtures::path(fixture));
        QVERIFY2(opened, qPrintable(opened.message()));
        const QStringList tables = database.userTables();
        QCOMPARE(tables.size(), count);
        for (const QString &name : some)
            QVERIFY2(tables.contains(name), qPrintable(tables.join(u',')));
        // MSysObjects is the catalogue that Jet keeps in the file for itself, so it must not be
        // counted among the user's tables.
        QVERIFY(!tables.contains(QStringLiteral("MSysObjects")));
    }

    void findsATableInAnyLetterCase()
    {
        JetDatabase database;
        QVERIFY(database.open(JetFixtures::path(JetFixtures::velluna)));
        // The result is the name as spelled in the file, not as asked for. A name that only begins
        // like a table's gives a null string.
        QCOMPARE(database.tableNamed(QStringLiteral("TBLMAIN")), QStringLiteral("tblMain"));
        QCOMPARE(database.tableNamed(QStringLiteral("tblmain")), QStringLiteral("tblMain"));
        QVERIFY(database.tableNamed(QStringLiteral("tblMains")).isNull());
        // Jet 4 stores text as Unicode, so there is no code page to report and the value is 0. Jet
        // 3 files such as the Access 97 one store bytes that need one.
        QCOMPARE(database.codePage(), 0);
    }

    void describesTheColumns()
    {
        JetDatabase database;
        QVERIFY(database.open(JetFixtures::path(JetFixtures::velluna)));
        QList<JetDatabase::Column> columns;
        QVERIFY(database.columns(QStringLiteral("tblMain"), &columns));
        // The lists of expected names and types have five entries each, so this check also keeps
        // the loop below within their bounds.
        QCOMPARE(columns.size(), 5);
        const QStringList names = {"ID", "roman", "page", "body", "note"};
        const QStringList types = {"Integer", "Text", "Integer", "Memo", "Memo"};
        for (qsizetype i = 0; i < columns.size(); ++i) {
            QCOMPARE(columns.at(i).name, names.at(i));
            QCOMPARE(columns.at(i).typeName, types.at(i));
            // Positions 0 and 2 are ID and page. Text and Memo differ in typeName but count as the
            // same kind.
            const bool number = i == 0 || i == 2;
            QCOMPARE(columns.at(i).kind, number ? JetDatabase::ColumnKind::WholeNumber : JetDatabase::ColumnKind::Text);
        }
        QVERIFY(!database.columns(QStringLiteral("tblNothing"), &columns));
    }

    // Each value stands between two pairs of A, so a character that is dropped, doubled or turned
    // into several shows up against the frame. In most rows the number in the name is the value of
    // the byte under test, such as row233 for 0xE9.
    void decodesJet3TextInTheFilesCodePage_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QVariant>("data");
        QTest::newRow("just the frame") << "row0" << QVariant(QStringLiteral("AA"));
        QTest::newRow("line feed") << "row10" << QVariant(QStringLiteral("AA\nAA"));
        QTest::newRow("apostrophe") << "row39" << QVariant(QStringLiteral("AA'AA"));
        // A byte to which the code page assigns no character comes through as the code point of
        // the same number, here U+0081. Row130 holds a real question mark, so it must not be
        // confused with a substitute for something unreadable.
        QTest::newRow("undefined byte 0x81") << "row129" << QVariant(QStringLiteral("AA\u0081AA"));
        QTest::newRow("undefined byte 0x9D") << "row157" << QVariant(QStringLiteral("AA\u009DAA"));
        QTest::newRow("literal question mark") << "row130" << QVariant(QStringLiteral("AA?AA"));
        QTest::newRow("no-break space") << "row160" << QVariant(QStringLiteral("AA\u00A0AA"));
        QTest::newRow("e acute") << "row233" << QVariant(QStringLiteral("AA\u00E9AA"));
        QTest::newRow("y diaeresis") << "row255" << QVariant(QStringLiteral("AA\u00FFAA"));
        QTest::newRow("Null") << "row600" << QVariant();
    }

    void decodesJet3TextInTheFilesCodePage()
    {
        QFETCH(QString, row);
        QFETCH(QVariant, data);
        QString error;
        const JetDatabase::Table table = readWhole(JetFixtures::path(JetFixtures::access97), QStringLiteral("Table1"),
                                                   {QStringLiteral("name"), QStringLiteral("data")},
                                                   JetDatabase::defaultReadSize, &error);
        QCOMPARE(error, QString());
        const auto found = std::find_if(table.rows.cbegin(), table.rows.cend(),
                                        [&](const QVariantList &values) { return values.at(0).toString() == row; });
        // Must come before found is dereferenced, since a missing row would leave it at the end of
        // the vector.
        QVERIFY(found != table.rows.cend());
        // Null and an empty text both convert to an empty string, so only validity tells row600
        // from a row with no text.
        QCOMPARE(found->at(1).isValid(), data.isValid());
        QCOMPARE(found->at(1).toString(), data.toString());
    }

    void readsAsManyRowsAsEachTableDeclares_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<int>("count");
        QTest::newRow("Table1") << "Table1" << "name" << 275;
        QTest::newRow("Table14_desc") << "Table14_desc" << "data" << 256;
        QTest::newRow("Table11, a Long Integer") << "Table11" << "id" << 52;
        QTest::newRow("Table12_asc_desc") << "Table12_asc_desc" << "data2" << 10;
        QTest::newRow("Table6, dates") << "Table6" << "data" << 23;
        QTest::newRow("Table10, yes or no") << "Table10" << "data" << 5;
    }

    void readsAsManyRowsAsEachTableDeclares()
    {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(int, count);
        QString error;
        const JetDatabase::Table read =
            readWhole(JetFixtures::path(JetFixtures::access97), table, {column}, JetDatabase::defaultReadSize, &error);
        QCOMPARE(error, QString());
        // The count the table declares and the rows actually delivered are each compared with the
        // known figure, so a read that stops early cannot pass by lowering both.
        QCOMPARE(read.declaredRows, qint64(count));
        QCOMPARE(qint64(read.rows.size()), qint64(count));
    }

    void wholeNumbersArriveAsNumbers()
    {
        const JetDatabase::Table ids = readWhole(JetFixtures::path(JetFixtures::access97), QStringLiteral("Table11"),
                                                 {QStringLiteral("id")});
        QVERIFY(!ids.rows.empty());
        // Table11 has a Long Integer column and tblMain has Integer ones, yet callers get a 64-bit
        // value for either and need not care about the width in the file.
        for (const QVariantList &row : ids.rows)
            QCOMPARE(row.at(0).typeId(), QMetaType::LongLong);

        // Asks for page before ID, the reverse of their order in the table, to show that the
        // request decides the order: the first row is 3, 1 and not 1, 3.
        const JetDatabase::Table book = readWhole(JetFixtures::path(JetFixtures::velluna), QStringLiteral("tblMain"),
                                                  {QStringLiteral("page"), QStringLiteral("ID")});
        QCOMPARE(book.rows.size(), std::size_t(184));
        QCOMPARE(book.rows.front(), (QVariantList{qint64(3), qint64(1)}));
        QCOMPARE(book.rows.back(), (QVariantList{qint64(339), qint64(184)}));
    }

    void keepsNullEmptyAndBlankApart_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QVariant>("note");
        QTest::newRow("Null") << qint64(1) << QVariant();
        QTest::newRow("empty text") << qint64(5) << QVariant(QString(QLatin1String("")));
        QTest::newRow("one blank") << qint64(6) << QVariant(QStringLiteral(" "));
        QTest::newRow("non-ASCII, stored inline") << qint64(100) << QVariant(QStringLiteral("Café — naïve"));
        QTest::newRow("straight apostrophe") << qint64(130) << QVariant(QStringLiteral("The servant's portion, see page 250"));
    }

    void keepsNullEmptyAndBlankApart()
    {
        QFETCH(qint64, id);
        QFETCH(QVariant, note);
        const JetDatabase::Table book = readWhole(JetFixtures::path(JetFixtures::velluna), QStringLiteral("tblMain"), bookColumns);
        const QVariantList *row = rowWithId(book.rows, id);
        QVERIFY(row);
        // Compared separately because toString gives an empty string for Null too.
        QCOMPARE(row->at(4).isValid(), note.isValid());
        QCOMPARE(row->at(4).toString(), note.toString());
    }

    void longValuesArriveWholeWhateverTheFirstBuffer_data()
    {
        QTest::addColumn<int>("readSize");
        QTest::newRow("smallest") << 8;
        QTest::newRow("a thousand bytes") << 1000;
        QTest::newRow("libmdb's own default") << 16384;
        // The size equals the number of characters in the body, all of them ASCII, so it leaves no
        // room for a terminating zero.
        QTest::newRow("just short of the long body") << 41069;
        QTest::newRow("room to spare") << 200000;
    }

    void longValuesArriveWholeWhateverTheFirstBuffer()
    {
        QFETCH(int, readSize);
        const QString file = JetFixtures::path(JetFixtures::velluna);
        const JetDatabase::Table reference = readWhole(file, QStringLiteral("tblMain"), bookColumns);
        QString error;
        const JetDatabase::Table read = readWhole(file, QStringLiteral("tblMain"), bookColumns, std::size_t(readSize), &error);
        QCOMPARE(error, QString());
        const QVariantList *longest = rowWithId(read.rows, 92);
        QVERIFY(longest);
        // The length is checked against a fixed figure because comparing with the reference alone
        // would pass if both reads were cut at the same place.
        QCOMPARE(longest->at(3).toString().size(), 41069);
        QCOMPARE(read.rows, reference.rows);
    }

    void refusesWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        const QByteArray jet = JetFixtures::bytes(JetFixtures::path(JetFixtures::velluna));
        // The header contains zero bytes, so its length is given: 4 bytes, 15 for the name and 2
        // more make 21. The padding then fills it up to 8192.
        QByteArray ace("\x00\x01\x00\x00Standard ACE DB\x00\x02", 21);
        ace += QByteArray(8192 - ace.size(), '\0');
        QTest::newRow("empty") << QByteArray() << "it is cut short";
        QTest::newRow("an ACE header over nothing") << ace << "its list of tables cannot be read";
        // Pages are 4096 bytes, so 24 of them end at 98304 and this cut falls 1696 bytes into the
        // next one. The two rows below cut at page boundaries instead and must be caught by other
        // means.
        QTest::newRow("cut inside a page") << jet.left(100000) << "it is cut short";
        QTest::newRow("cut to its first page") << jet.left(4096) << "its list of tables cannot be read";
        QTest::newRow("its last page missing") << jet.left(jet.size() - 4096)
                                               << "a memo of record 181 in its table tblMain cannot be read whole";
    }

    void refusesWhatItCannotRead()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("velluna.mdb"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(content), content.size());
        // Closing flushes what QFile still holds in its buffer; without it readWhole might see a
        // shorter file than intended.
        out.close();
        QString error;
        const JetDatabase::Table read = readWhole(file, QStringLiteral("tblMain"), bookColumns, 8, &error);
        QVERIFY2(error.contains(reason), qPrintable(error));
        // With the last page gone the failure comes only at record 181, yet the records read
        // before it must not be handed out as if they were the whole table.
        QVERIFY(read.rows.empty());
    }

    void refusesAnSQLiteBook()
    {
        TestBook book({{1, QStringLiteral("I"), 3, QStringLiteral("Text."), QVariant()}});
        QVERIFY(book.isValid());
        JetDatabase database;
        const StoreResult opened = database.open(book.path());
        QVERIFY(!opened);
        // A failed open must leave the object closed, not half open on a file of another format.
        QVERIFY(!database.isOpen());
    }

    void namesAMissingTableOrField()
    {
        QString error;
        readWhole(JetFixtures::path(JetFixtures::velluna), QStringLiteral("tblNotes"), bookColumns, 64, &error);
        QCOMPARE(error, QStringLiteral("it has no table tblNotes"));
        readWhole(JetFixtures::path(JetFixtures::velluna), QStringLiteral("TBLMAIN"),
                  {QStringLiteral("id"), QStringLiteral("notes")}, 64, &error);
        // Field names match in any letter case, so id is found and only notes is reported. The
        // message repeats the table name as the caller wrote it.
        QCOMPARE(error, QStringLiteral("its table TBLMAIN has no field notes"));
    }

    void leavesTheFileAsItWas()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("velluna.mdb"));
        QVERIFY(QFile::copy(JetFixtures::path(JetFixtures::velluna), file));
        // Taken after the copy and before the read, so that a change can only come from reading.
        const QDateTime modified = QFileInfo(file).lastModified();
        QString error;
        readWhole(file, QStringLiteral("tblMain"), bookColumns, 8, &error);
        QCOMPARE(error, QString());
        // This is the checksum of the fixture itself, so it has to be replaced whenever the
        // fixture is.
        QCOMPARE(JetFixtures::sha256(file), QByteArray("03c96ecb031db17025a99e88d4d36e5d259ff0b32afd2d03d7e7240d75711e17"));
        QCOMPARE(QFileInfo(file).lastModified(), modified);
        // The directory must hold nothing but the copy, which rules out a lock file or temporary
        // file left beside it.
        QCOMPARE(JetFixtures::entries(dir.path()), QStringList{QStringLiteral("velluna.mdb")});
    }
};

QTEST_GUILESS_MAIN(TestJetDatabase)
#include "test_jetdatabase.moc"
