/*
 * Checks how the texts typed into search boxes become a query. Rows of box texts and connectors go
 * through QueryBuilder::MakeSQLString, and the Query that comes back is compared with one put
 * together by hand from term(). Two smaller tests cover QueryBuilder::containing, which adds the
 * asterisks, and FindText::stripBlanks. A slot ending in _data fills the rows for the slot it is
 * named after, and QFETCH reads them by column name, so the names in both must agree.
 */
#include "reading/findtext.h"
#include "search/querybuilder.h"

#include <QTest>

using QueryBuilder::Connectors;
using QueryBuilder::Terms;

namespace {

constexpr Query::Connector And = Query::Connector::And;
constexpr Query::Connector Or = Query::Connector::Or;

// The text must already carry its asterisks. Writing them out in the rows keeps the expected
// patterns independent of QueryBuilder::containing.
Query::Term term(Query::Connector connector, const QString &text)
{
    return {connector, Criteria::like(BookField::Body, text)};
}

Connectors allConnectors(Query::Connector c)
{
    Connectors connectors{};
    connectors.fill(c);
    return connectors;
}

} // namespace

class TestQueryBuilder : public QObject
{
    Q_OBJECT

private slots:
    void containingWrapsTheTextAsTyped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("a word") << "love" << "*love*";
        QTest::newRow("blanks kept") << " love " << "* love *";
        QTest::newRow("an apostrophe") << "servant's" << "*servant's*";
        QTest::newRow("a double quote") << "say \"yes\"" << "*say \"yes\"*";
        QTest::newRow("pattern characters stay patterns") << "l?ve#" << "*l?ve#*";
    }

    void containingWrapsTheTextAsTyped()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        const Criteria criteria = QueryBuilder::containing(BookField::Note, text);
        QCOMPARE(criteria, Criteria::like(BookField::Note, pattern));
    }

    void queries_data()
    {
        QTest::addColumn<Terms>("terms");
        QTest::addColumn<Connectors>("connectors");
        QTest::addColumn<Query>("expected");

        Query one;
        // The first term is expected with And although the connectors passed are all Or: no
        // connector stands beside box 1.
        one.terms = {term(And, "*love*")};
        QTest::newRow("one term") << Terms{"love"} << allConnectors(Or) << one;

        Connectors mixed = allConnectors(And);
        mixed[1] = Or; // beside box 3
        Query skipping;
        // Entry i of the connectors belongs to box i + 2. Box 2 is empty, so entry 0 (And) is
        // dropped with it, and entry 1 (Or) joins "light" to "mercy".
        skipping.terms = {term(And, "*mercy*"), term(Or, "*light*")};
        QTest::newRow("boxes 1 and 3, box 2 empty: the connector beside box 3 joins")
            << Terms{"mercy", "", "light"} << mixed << skipping;

        // Six connectors serve seven boxes: entry 0 goes with b and entry 5 with g, so the
        // expected terms from b onwards repeat this list in order.
        Connectors alternating{And, Or, And, Or, And, Or};
        Query seven;
        seven.terms = {term(And, "*a*"), term(And, "*b*"), term(Or, "*c*"), term(And, "*d*"),
                       term(Or, "*e*"), term(And, "*f*"), term(Or, "*g*")};
        QTest::newRow("all seven, the seventh by the sixth connector")
            << Terms{"a", "b", "c", "d", "e", "f", "g"} << alternating << seven;

        Query quoted;
        quoted.terms = {term(And, "*say \"yes\"*")};
        QTest::newRow("a double quote stays in the term") << Terms{"say \"yes\""} << allConnectors(And) << quoted;

        Query spaces;
        spaces.terms = {term(And, "*  *"), term(And, "* x *")};
        QTest::newRow("a first box of spaces is a term; terms are not trimmed")
            << Terms{"  ", " x "} << allConnectors(And) << spaces;

        Query last;
        last.terms = {term(And, "*first*"), term(Or, "*last*")};
        Connectors onlyLast = allConnectors(And);
        // The last entry, 5, stands beside box 7; the five empty boxes between take their And
        // connectors with them.
        onlyLast[5] = Or;
        QTest::newRow("only the first and the seventh")
            << Terms{"first", "", "", "", "", "", "last"} << onlyLast << last;
    }

    void queries()
    {
        QFETCH(Terms, terms);
        QFETCH(Connectors, connectors);
        QFETCH(Query, expected);
        const std::optional<Query> query = QueryBuilder::MakeSQLString(terms, connectors);
        // QVERIFY leaves the slot on failure, so the optional is dereferenced only when it holds a
        // query.
        QVERIFY(query.has_value());
        QCOMPARE(*query, expected);
    }

    void anEmptyFirstBoxGivesNothingToRun()
    {
        // An empty box 1 yields no query even with later boxes filled, whereas an empty box
        // further on is just skipped.
        QVERIFY(!QueryBuilder::MakeSQLString(Terms{"", "love", "light"}, allConnectors(And)).has_value());
    }

    void stripBlanks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stripped");
        QTest::newRow("both ends") << "  love  " << "love";
        QTest::newRow("inner blanks stay") << " a  b " << "a  b";
        QTest::newRow("only blanks") << "   " << "";
        // Only the space character counts as a blank: the leading tab stays while the space at the
        // end goes.
        QTest::newRow("a tab is not a blank") << "\tlove " << "\tlove";
        QTest::newRow("empty") << "" << "";
    }

    void stripBlanks()
    {
        QFETCH(QString, text);
        QFETCH(QString, stripped);
        QCOMPARE(FindText::stripBlanks(text), stripped);
    }
};

QTEST_APPLESS_MAIN(TestQueryBuilder)
#include "test_querybuilder.moc"
