/*
 * Loads the rows of the book at SAMPLE_BOOK_PATH once and checks that they have the properties the
 * sample is meant to offer: running IDs and numerals, pages in order, a single body beyond the
 * display limit, and words of known spread. The test functions share m_rows, which initTestCase()
 * fills; Qt Test runs that function first and skips the others if it fails. The last test does not
 * use the rows: it runs the generator and compares its output with the committed source.
 */
#include "bookrows.h"
#include "store/romannumeral.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

namespace {
// The last row of the numeral table below, 184 with CLXXXIV, depends on this count, so the two
// change together.
constexpr int sectionCount = 184;
// Compared with QString::size(), so it counts UTF-16 units, and each CR LF adds two. A body of
// exactly 31500 does not count as longer.
constexpr int displayLimit = 31500;

int sectionsContaining(const QList<BookRow> &rows, const QString &word)
{
    // Without the Unicode option É would not be a word character, so \b could not match between a
    // blank and the start of "Éliane". The boundaries also keep "light" from matching inside
    // "lighting".
    const QRegularExpression pattern(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(word)),
                                     QRegularExpression::CaseInsensitiveOption |
                                         QRegularExpression::UseUnicodePropertiesOption);
    int count = 0;
    for (const BookRow &row : rows)
        count += row.body.toString().contains(pattern) ? 1 : 0;
    // This is the number of sections that hold the word, not of its occurrences: a body with the
    // word five times adds one.
    return count;
}
}

class TestSampleBook : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QString error;
        m_rows = readBookRows(QStringLiteral(SAMPLE_BOOK_PATH), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The later tests call constFirst(), constLast() and at(id - 1) without checking the size;
        // this comparison is what makes that possible.
        QCOMPARE(m_rows.size(), sectionCount);
    }

    void sectionsAreNumberedInOrder()
    {
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const BookRow &row = m_rows.at(i);
            QCOMPARE(row.id, qint64(i + 1));
            QCOMPARE(row.roman.toString(), RomanNumeral::fromNumber(int(i + 1)));
            // A note has to be missing altogether; an empty string would be a valid QVariant and
            // fail.
            QVERIFY(!row.note.isValid());
        }
    }

    void numeralsFollowTheUsualRules_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("numeral");
        QTest::newRow("first") << 1 << "I";
        QTest::newRow("four") << 4 << "IV";
        QTest::newRow("forty-nine") << 49 << "XLIX";
        QTest::newRow("eighty-eight") << 88 << "LXXXVIII";
        QTest::newRow("ninety-nine") << 99 << "XCIX";
        QTest::newRow("one hundred forty") << 140 << "CXL";
        QTest::newRow("last") << 184 << "CLXXXIV";
    }

    void numeralsFollowTheUsualRules()
    {
        QFETCH(int, id);
        QFETCH(QString, numeral);
        // IDs start at 1 and list positions at 0, so ID 184 is at position 183. This relies on the
        // row order that sectionsAreNumberedInOrder() checks.
        QCOMPARE(m_rows.at(id - 1).roman.toString(), numeral);
    }

    void pagesRunThroughTheBook()
    {
        QCOMPARE(m_rows.constFirst().page, qint64(3));
        QVERIFY2(m_rows.constLast().page <= 339, qPrintable(QString::number(m_rows.constLast().page)));
        QHash<qint64, int> sectionsOnPage;
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            if (i > 0)
                QVERIFY2(m_rows.at(i).page >= m_rows.at(i - 1).page, qPrintable(QString::number(i + 1)));
            // operator[] inserts a zero for a page seen for the first time, so the count starts
            // correctly. Two sections on the same page are allowed, since the check above only
            // refuses a step back.
            ++sectionsOnPage[m_rows.at(i).page];
        }
        int sharedPages = 0;
        for (const int count : std::as_const(sectionsOnPage))
            sharedPages += count >= 2 ? 1 : 0;
        QVERIFY2(sharedPages > 0, "no page begins two sections");
        int pagesWithoutStart = 0;
        // Sections that start on pages 3 and 5 with none on 4 make page 4 count here. contains()
        // is used because operator[] would add the page to the hash.
        for (qint64 page = m_rows.constFirst().page; page <= m_rows.constLast().page; ++page)
            pagesWithoutStart += sectionsOnPage.contains(page) ? 0 : 1;
        QVERIFY2(pagesWithoutStart > 0, "no section spans a page");
    }

    void exactlyOneBodyIsLongerThanTheDisplayLimit()
    {
        int longer = 0;
        int oneLine = 0;
        for (const BookRow &row : std::as_const(m_rows)) {
            const QString body = row.body.toString();
            longer += body.size() > displayLimit ? 1 : 0;
            oneLine += body.contains(QLatin1Char('\n')) ? 0 : 1;
            // Every line break is CR LF, the way the reader and its text files expect.
            QCOMPARE(body.count(QLatin1Char('\n')), body.count(QStringLiteral("\r\n")));
            // Both comparisons are needed: the one above finds a lone LF, this one a lone CR.
            // "a\rb\r\n" has one LF and one pair, but two CRs.
            QCOMPARE(body.count(QLatin1Char('\r')), body.count(QStringLiteral("\r\n")));
        }
        QCOMPARE(longer, 1);
        QVERIFY2(oneLine > 0, "no one-line section");
    }

    void wordsAreSpreadAcrossSections_data()
    {
        // Both bounds are inclusive. An upper bound of sectionCount - 1 means that at least one
        // section must lack the word.
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("fewest");
        QTest::addColumn<int>("most");
        // The six themes run through many sections but not through every one.
        for (const char *word : {"unity", "love", "justice", "mercy", "light", "prayer"})
            QTest::newRow(word) << QString::fromLatin1(word) << 10 << sectionCount - 1;
        // Rare words give a search a short, known answer.
        for (const char *word : {"steadfastness", "forbearance", "detachment", "equanimity"})
            QTest::newRow(word) << QString::fromLatin1(word) << 2 << 3;
        QTest::newRow("apostrophe") << QStringLiteral("soul's") << 1 << sectionCount - 1;
        QTest::newRow("accented name") << QStringLiteral("Éliane") << 1 << 10;
        QTest::newRow("umlaut") << QStringLiteral("Zürich") << 1 << 10;
        QTest::newRow("tilde") << QStringLiteral("Núñez") << 1 << 10;
    }

    void wordsAreSpreadAcrossSections()
    {
        QFETCH(QString, word);
        QFETCH(int, fewest);
        QFETCH(int, most);
        const int count = sectionsContaining(m_rows, word);
        QVERIFY2(count >= fewest && count <= most, qPrintable(QStringLiteral("%1 in %2 sections").arg(word).arg(count)));
    }

    // The committed source is what the build reads; it must be what the generator writes today.
    void sourceIsWhatTheGeneratorWrites()
    {
        QFile committed(QStringLiteral(SAMPLE_SOURCE_PATH));
        // Opened without QIODevice::Text, so line ends reach the comparison below untranslated.
        QVERIFY(committed.open(QIODevice::ReadOnly));
        QProcess generator;
        generator.start(QStringLiteral(SAMPLEBOOKGEN_PATH), QStringList());
        // Also false when the generator could not be started, not only when it runs longer than 60
        // seconds.
        QVERIFY(generator.waitForFinished(60000));
        QCOMPARE(generator.exitCode(), 0);
        const QByteArray generated = generator.readAllStandardOutput();
        // Without this check, no output at all would match an empty committed file.
        QVERIFY(!generated.isEmpty());
        QVERIFY2(generated == committed.readAll(), "data/velluna.txt is stale: rebuild the samplebook-source target");
    }

private:
    QList<BookRow> m_rows;
};

QTEST_GUILESS_MAIN(TestSampleBook)
#include "test_samplebook.moc"
