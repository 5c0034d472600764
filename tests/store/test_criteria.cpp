/*
 * Checks how a field is found by its name, how a record source is put into words, and how one
 * condition becomes SQL with its operand kept apart. The tests come in pairs: a slot ending in
 * _data fills a table of rows, and its partner runs once for each row and fetches the columns by
 * name. The descriptions are built through Query and RecordSource, while the SQL tests hand a
 * single Criteria to sqlCondition and look at its text and parameters. No database is opened and
 * the tests share no state.
 */
#include "store/criteria.h"
#include "store/criteriasql.h"

#include <QTest>

// Criteria travels through a test table column inside a QVariant, which needs the type to be known
// to Qt's meta-type system.
Q_DECLARE_METATYPE(Criteria)
Q_DECLARE_METATYPE(Query)

class TestCriteria : public QObject
{
    Q_OBJECT

private slots:
    void fieldNames_data();
    void fieldNames();
    void describe_data();
    void describe();
    void operandsStayOutOfSql_data();
    void operandsStayOutOfSql();
    void integerOperands_data();
    void integerOperands();
};

void TestCriteria::fieldNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("field"); // -1: not a field

    QTest::newRow("ID") << "ID" << int(BookField::Id);
    QTest::newRow("id") << "id" << int(BookField::Id);
    QTest::newRow("Roman") << "Roman" << int(BookField::Roman);
    QTest::newRow("PAGE") << "PAGE" << int(BookField::Page);
    QTest::newRow("bOdY") << "bOdY" << int(BookField::Body);
    QTest::newRow("note") << "note" << int(BookField::Note);
    // The whole name has to agree: a word that merely begins with a field's name finds nothing.
    QTest::newRow("notes") << "notes" << -1;
    QTest::newRow("empty") << "" << -1;
}

void TestCriteria::fieldNames()
{
    QFETCH(QString, name);
    QFETCH(int, field);

    const std::optional<BookField> named = bookFieldNamed(name);
    // Found and not found are brought down to one int, so that a single comparison covers both.
    QCOMPARE(named ? int(*named) : -1, field);
    if (named)
        QCOMPARE(QString::fromLatin1(columnName(*named)).compare(name, Qt::CaseInsensitive), 0);
}

void TestCriteria::describe_data()
{
    QTest::addColumn<RecordSource>("source");
    QTest::addColumn<QString>("expected");

    const auto query = [](std::vector<Query::Term> terms) { return RecordSource::fromQuery(Query{std::move(terms)}); };
    const Criteria love = Criteria::like(BookField::Body, QStringLiteral("*love*"));
    const Criteria light = Criteria::like(BookField::Body, QStringLiteral("*light*"));

    QTest::newRow("whole table") << RecordSource::wholeTable() << "tblMain";
    QTest::newRow("like") << query({{Query::Connector::And, love}}) << "body LIKE \"*love*\"";
    QTest::newRow("and") << query({{Query::Connector::And, love}, {Query::Connector::And, light}})
                         << "body LIKE \"*love*\" AND body LIKE \"*light*\"";
    // The first term has nothing before it to be joined to, so its Or leaves no trace in the text.
    // The number 12 stands without quotes, unlike the patterns.
    QTest::newRow("or, and")
        << query({{Query::Connector::Or, love},
                  {Query::Connector::Or, light},
                  {Query::Connector::And, Criteria::equal(BookField::Page, 12)}})
        << "body LIKE \"*love*\" OR body LIKE \"*light*\" AND page = 12";
    // A quote inside the operand is doubled, so that say "x" is written as "say ""x""" and its end
    // stays plain to see.
    QTest::newRow("text equal, quotes doubled")
        << query({{Query::Connector::And, Criteria::equal(BookField::Roman, QStringLiteral("say \"x\""))}})
        << "roman = \"say \"\"x\"\"\"";
    QTest::newRow("null operand") << query({{Query::Connector::And, Criteria::equal(BookField::Note, QVariant())}})
                                  << "note = Null";
}

void TestCriteria::describe()
{
    QFETCH(RecordSource, source);
    QFETCH(QString, expected);

    QCOMPARE(source.describe(), expected);
}

void TestCriteria::operandsStayOutOfSql_data()
{
    QTest::addColumn<Criteria>("criteria");
    QTest::addColumn<QString>("sql");

    // Pasted into the SQL, this text would close a string and begin a statement of its own. The
    // expected SQL has only a ? in its place, so any leak of the operand changes the compared
    // text.
    const QString hostile = QStringLiteral("x'); DROP TABLE tblMain; --");
    QTest::newRow("like") << Criteria::like(BookField::Body, hostile) << "jet_like(?, body)";
    QTest::newRow("text equal") << Criteria::equal(BookField::Note, hostile) << "note = ? COLLATE JETTEXT";
    // The page is compared without the JETTEXT collation that the note gets, even though the
    // operand here is text.
    QTest::newRow("number equal") << Criteria::equal(BookField::Page, hostile) << "page = ?";
}

void TestCriteria::operandsStayOutOfSql()
{
    QFETCH(Criteria, criteria);
    QFETCH(QString, sql);

    const SqlCondition condition = sqlCondition(criteria);
    QCOMPARE(condition.sql, sql);
    // One placeholder needs exactly one parameter; SQLite reads a placeholder left unbound as
    // Null.
    QCOMPARE(condition.parameters.size(), 1);
}

void TestCriteria::integerOperands_data()
{
    QTest::addColumn<QVariant>("operand");
    QTest::addColumn<QVariant>("bound"); // invalid: binds Null, which matches nothing

    QTest::newRow("integer") << QVariant(12) << QVariant::fromValue<qint64>(12);
    QTest::newRow("whole number text") << QVariant(QStringLiteral("12")) << QVariant::fromValue<qint64>(12);
    QTest::newRow("text with blanks") << QVariant(QStringLiteral(" 12 ")) << QVariant::fromValue<qint64>(12);
    // What counts is the value, not the spelling: 12.0 is whole and binds as 12, while 12.5 below
    // must not be rounded to a neighbouring ID.
    QTest::newRow("whole number written as decimal") << QVariant(QStringLiteral("12.0"))
                                                     << QVariant::fromValue<qint64>(12);
    QTest::newRow("fraction text") << QVariant(QStringLiteral("12.5")) << QVariant();
    QTest::newRow("words") << QVariant(QStringLiteral("twelve")) << QVariant();
    // Leading digits are not enough; cutting this down to 12 would find a record nobody asked for.
    QTest::newRow("number then words") << QVariant(QStringLiteral("12abc")) << QVariant();
    QTest::newRow("null") << QVariant() << QVariant();
}

void TestCriteria::integerOperands()
{
    QFETCH(QVariant, operand);
    QFETCH(QVariant, bound);

    const SqlCondition condition = sqlCondition(Criteria::equal(BookField::Id, operand));
    QCOMPARE(condition.sql, QStringLiteral("ID = ?"));
    // A failed check leaves the test function, so front() below is never called on an empty list.
    QCOMPARE(condition.parameters.size(), 1);
    QCOMPARE(condition.parameters.front().isValid(), bound.isValid());
    if (bound.isValid()) {
        // The type is checked apart from the value, since QVariant holds an int 12 and a 64-bit 12
        // to be equal.
        QCOMPARE(condition.parameters.front().typeId(), QMetaType::LongLong);
        QCOMPARE(condition.parameters.front(), bound);
    }
}

QTEST_GUILESS_MAIN(TestCriteria)
#include "test_criteria.moc"
