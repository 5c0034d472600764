/*
 * Checks JetBookReader against the book in the Jet fixtures: what it reads, and which files and
 * records it turns away. initTestCase reads the book once into m_book, and many of the later tests
 * compare that shared copy with known IDs, pages, notes and texts without changing it. The tests
 * of refusals take other fixtures, or write altered copies into temporary directories, and check
 * both the reader's message and that the output is left empty. Section i of the vector has ID i +
 * 1, which one test proves and others rely on for their lookups.
 */
#include "import/jetbookreader.h"
#include "jetfixtures.h"
#include "store/romannumeral.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
using Sections = std::vector<BookSection>;
using IdSet = QSet<qint64>;

// Runs the rule over the fixture's whole ID range, 1 to 184, so that an expected set can be
// written as arithmetic. For example, id % 10 == 7 gives 7, 17 and so on up to 177, which is 18
// IDs.
IdSet idsWhere(const std::function<bool(qint64)> &rule)
{
    IdSet ids;
    for (qint64 id = 1; id <= 184; ++id) {
        if (rule(id))
            ids.insert(id);
    }
    return ids;
}

bool isAscii(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 128; });
}

QString readError(const QString &file, Sections *sections)
{
    return JetBookReader::read(file, sections).message();
}
}

class TestJetBookReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(JetFixtures::present(), "the Jet fixtures are missing from " JET_FIXTURES_DIR);
        // Qt Test runs no test function after a failed initTestCase, so none of them goes on to
        // work with a book that could not be read.
        const StoreResult read = JetBookReader::read(JetFixtures::path(JetFixtures::velluna), &m_book);
        QVERIFY2(read, qPrintable(read.message()));
    }

    void everySectionArrivesInBookOrder()
    {
        QCOMPARE(m_book.size(), std::size_t(184));
        for (std::size_t i = 0; i < m_book.size(); ++i) {
            const BookSection &section = m_book.at(i);
            QCOMPARE(section.id, qint64(i + 1));
            // The numeral is worked out from the position, not from the ID that was read, so a
            // numeral attached to the wrong record shows up here.
            QCOMPARE(section.roman.toString(), RomanNumeral::fromNumber(int(i + 1)));
        }
    }

    void pagesAreThoseOfTheBook()
    {
        QCOMPARE(m_book.front().page, qint64(3));
        QCOMPARE(m_book.back().page, qint64(339));
        QSet<qint64> distinct;
        IdSet sameAsBefore;
        for (std::size_t i = 0; i < m_book.size(); ++i) {
            distinct.insert(m_book[i].page);
            if (i > 0) {
                // Since pages never run backwards, sections that share a page are neighbours, and
                // comparing each one with its predecessor finds every repeat.
                QVERIFY(m_book[i].page >= m_book[i - 1].page);
                if (m_book[i].page == m_book[i - 1].page)
                    sameAsBefore.insert(m_book[i].id);
            }
        }
        // The two figures support each other: 184 sections less the 7 that repeat a page leave 177
        // distinct pages.
        QCOMPARE(distinct.size(), 177);
        // The parentheses are needed because the preprocessor would otherwise take the commas
        // inside the braces as separators of macro arguments.
        QCOMPARE(sameAsBefore, (IdSet{10, 11, 50, 120, 121, 150, 183}));
        // Indexes are one less than IDs. IDs 9, 10 and 11 share page 18, and index 118 is ID 119,
        // the first of the three on page 220.
        QCOMPARE(m_book[8].page, qint64(18));
        QCOMPARE(m_book[10].page, qint64(18));
        QCOMPARE(m_book[118].page, qint64(220));
    }

    void notesArriveAsTheReaderWroteThem_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QVariant>("note");
        QTest::newRow("none") << qint64(1) << QVariant();
        QTest::newRow("none, the last but one") << qint64(183) << QVariant();
        // An empty note is a valid QVariant that holds a text without characters, whereas the two
        // rows above expect an invalid QVariant, which stands for Null.
        QTest::newRow("empty text") << qint64(5) << QVariant(QString(QLatin1String("")));
        QTest::newRow("one blank") << qint64(6) << QVariant(QStringLiteral(" "));
        QTest::newRow("feast") << qint64(12) << QVariant(QStringLiteral("Read this at the feast"));
        QTest::newRow("feast again") << qint64(150) << QVariant(QStringLiteral("Read this at the feast"));
        QTest::newRow("memorise") << qint64(33) << QVariant(QStringLiteral("Memorise the second paragraph"));
        QTest::newRow("study circle") << qint64(77) << QVariant(QStringLiteral("Shared with the study circle"));
        QTest::newRow("accents and an em dash") << qint64(100) << QVariant(QStringLiteral("Café \u2014 naïve"));
        QTest::newRow("apostrophe") << qint64(130) << QVariant(QStringLiteral("The servant's portion, see page 250"));
        QTest::newRow("last") << qint64(184) << QVariant(QStringLiteral("Last passage of the book"));
    }

    void notesArriveAsTheReaderWroteThem()
    {
        QFETCH(qint64, id);
        QFETCH(QVariant, note);
        const BookSection &section = m_book.at(std::size_t(id - 1));
        // An invalid QVariant also converts to an empty string, so the comparison of texts below
        // could not tell Null from empty. Validity has to be compared on its own.
        QCOMPARE(section.note.isValid(), note.isValid());
        if (note.isValid())
            QCOMPARE(section.note.typeId(), QMetaType::QString);
        QCOMPARE(section.note.toString(), note.toString());
    }

    void everyOtherNoteIsNull()
    {
        const auto nulls = std::count_if(m_book.cbegin(), m_book.cend(), [](const BookSection &s) { return !s.note.isValid(); });
        // Nine records have a note: 5, 6, 12, 33, 77, 100, 130, 150 and 184. That leaves 184 - 9 =
        // 175 Nulls, and the empty text of 5 and the blank of 6 count as notes.
        QCOMPARE(nulls, 175);
        for (const BookSection &section : m_book) {
            QVERIFY(section.roman.isValid());
            QVERIFY(section.body.isValid());
        }
    }

    void bodiesKeepEveryCharacter_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<IdSet>("ids");
        // ID 92 is a multiple of 4 but is left out: it is the long body of numbered paragraphs,
        // without this phrase. That makes 46 - 1 = 45 IDs.
        QTest::newRow("God's") << "God's" << idsWhere([](qint64 id) { return id % 4 == 0 && id != 92; });
        QTest::newRow("servant's") << "servant's" << idsWhere([](qint64 id) { return id % 6 == 1; });
        // These are every 17th ID from 5 on, up to 5 + 10 * 17 = 175.
        QTest::newRow("double quotes") << "\"" << IdSet{5, 22, 39, 56, 73, 90, 107, 124, 141, 158, 175};
        QTest::newRow("Véranne") << "Véranne" << idsWhere([](qint64 id) { return id % 10 == 7; });
        QTest::newRow("Álmora") << "Álmora" << idsWhere([](qint64 id) { return id % 10 == 7; });
        QTest::newRow("Dávion") << "Dávion" << idsWhere([](qint64 id) { return id % 10 == 7; });
        QTest::newRow("typographic apostrophe") << "traveller\u2019s" << IdSet{140};
    }

    void bodiesKeepEveryCharacter()
    {
        QFETCH(QString, text);
        QFETCH(IdSet, ids);
        IdSet found;
        for (const BookSection &section : m_book) {
            // Collecting every match and comparing whole sets catches a stray match as well as a
            // missing one.
            if (section.body.toString().contains(text))
                found.insert(section.id);
        }
        QCOMPARE(found, ids);
    }

    void onlyThoseBodiesHoldNonAsciiText()
    {
        IdSet found;
        for (const BookSection &section : m_book) {
            if (!isAscii(section.body.toString()))
                found.insert(section.id);
        }
        // Eighteen IDs end in 7, and 140 joins them for its typographic apostrophe, so 19 bodies
        // may hold characters beyond ASCII. Mangled text in any other body would add its ID to the
        // set.
        QCOMPARE(found, idsWhere([](qint64 id) { return id % 10 == 7 || id == 140; }));
    }

    void theTopicWordsAreWhereTheBookPutsThem_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<qint64>("id");
        QTest::newRow("love") << "love" << qint64(1);
        QTest::newRow("justice") << "justice" << qint64(2);
        QTest::newRow("mercy") << "mercy" << qint64(3);
        QTest::newRow("light") << "light" << qint64(4);
        QTest::newRow("unity") << "unity" << qint64(5);
    }

    void theTopicWordsAreWhereTheBookPutsThem()
    {
        QFETCH(QString, word);
        QFETCH(qint64, id);
        QVERIFY(m_book.at(std::size_t(id - 1)).body.toString().contains(word, Qt::CaseInsensitive));
    }

    void theLongestBodyArrivesWhole_data()
    {
        QTest::addColumn<int>("readSize");
        QTest::newRow("the default buffer") << int(JetDatabase::defaultReadSize);
        // The body has 41069 characters, so a first buffer of 16384 cannot hold it and the reader
        // has to fetch the rest by itself.
        QTest::newRow("libmdb's own default, which cuts it") << 16384;
    }

    void theLongestBodyArrivesWhole()
    {
        QFETCH(int, readSize);
        Sections book;
        QVERIFY(JetBookReader::read(JetFixtures::path(JetFixtures::velluna), &book, std::size_t(readSize)));
        const QString body = book.at(91).body.toString();
        QCOMPARE(body.size(), 41069);
        QVERIFY(isAscii(body));
        const QStringList paragraphs = body.split(QStringLiteral("\r\n\r\n"));
        // 129 paragraphs mean 128 separators of four characters, so 512 of the 41069 characters
        // are line breaks.
        QCOMPARE(paragraphs.size(), 129);
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            // The running number in each paragraph shows a piece that was lost, doubled or
            // misplaced between two reads, even where the total length happens to agree.
            QVERIFY2(paragraphs.at(i).startsWith(QStringLiteral("Paragraph %1. ").arg(i + 1)), qPrintable(paragraphs.at(i).left(20)));
            QVERIFY(!paragraphs.at(i).contains(QLatin1Char('\n')));
        }
        QVERIFY(body.endsWith(QStringLiteral("Hold fast to it, and thou shalt not falter.")));
    }

    void readsTheFieldsByNameInAnyOrderAndLetterCase()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString swapped = dir.filePath(QStringLiteral("swapped.mdb"));
        // body and note change places among the columns, and three names change their letter case.
        QVERIFY(JetFixtures::writeRenamed(swapped, {{"body", "note"}, {"note", "body"}, {"roman", "ROMAN"}, {"page", "Page"}}));
        Sections book;
        const StoreResult read = JetBookReader::read(swapped, &book);
        QVERIFY2(read, qPrintable(read.message()));
        QCOMPARE(book.size(), m_book.size());
        for (std::size_t i = 0; i < book.size(); ++i) {
            QCOMPARE(book[i].id, m_book[i].id);
            QCOMPARE(book[i].roman, m_book[i].roman);
            QCOMPARE(book[i].page, m_book[i].page);
            // The column now named body holds the old notes, so most bodies here are Null, as in
            // section 1. The read must still succeed, because the reader goes by field names and
            // accepts Null in both fields.
            QCOMPARE(book[i].body, m_book[i].note);
            QCOMPARE(book[i].note, m_book[i].body);
        }
    }

    // Each reason is the beginning of the expected message, which lets the Access 97 row stop in
    // the middle of the list of tables.
    void refusesAFileThatIsNoBookByName_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QStringList>("renames"); // pairs: from, to
        QTest::addColumn<QString>("reason");
        QTest::newRow("no tblMain") << JetFixtures::noTblMain << QStringList()
                                    << "it has no table tblMain (its only table is Contacts)";
        QTest::newRow("made by Access 97, 29 tables") << JetFixtures::access97 << QStringList()
                                                      << "it has no table tblMain (its tables are Table1, Table1_desc, ";
        QTest::newRow("no note") << JetFixtures::velluna << QStringList{"note", "nota"}
                                 << "its table tblMain has no field note";
        QTest::newRow("no page and no note") << JetFixtures::velluna << QStringList{"page", "leaf", "note", "nota"}
                                             << "its table tblMain has no fields page and note";
        QTest::newRow("none but the ID") << JetFixtures::velluna
                                          << QStringList{"roman", "romen", "page", "leaf", "body", "text", "note", "nota"}
                                          << "its table tblMain has no fields roman, page, body and note";
        // Exchanging the two names leaves every field present, so the reader can object only to
        // the type: the column called page is now the memo.
        QTest::newRow("a memo where the page belongs") << JetFixtures::velluna << QStringList{"page", "body", "body", "page"}
                                                       << "the field page of its table tblMain is a Memo field, where a whole number belongs";
    }

    void refusesAFileThatIsNoBookByName()
    {
        QFETCH(QString, fixture);
        QFETCH(QStringList, renames);
        QFETCH(QString, reason);
        QString file = JetFixtures::path(fixture);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        if (!renames.isEmpty()) {
            QList<std::pair<QString, QString>> pairs;
            // Takes the flat list two at a time: page, leaf, note, nota becomes page to leaf and
            // note to nota. An odd name at the end would be ignored.
            for (qsizetype i = 0; i + 1 < renames.size(); i += 2)
                pairs.append({renames.at(i), renames.at(i + 1)});
            file = dir.filePath(QStringLiteral("velluna.mdb"));
            QVERIFY(JetFixtures::writeRenamed(file, pairs));
        }
        // The vector starts with a section in it, so the check for emptiness below proves that a
        // refusal clears old content.
        Sections book{{1, QStringLiteral("I"), 3, QStringLiteral("left over"), QVariant()}};
        const QString error = readError(file, &book);
        QVERIFY2(error.startsWith(reason), qPrintable(error));
        QVERIFY(book.empty());
    }

    // The original ID and page together pick out the row to patch, and changedTo replaces only the
    // ID.
    void refusesIdsThatAreNoBookIds_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("changedTo");
        QTest::addColumn<QString>("reason");
        QTest::newRow("two records with one ID") << 2 << 5 << 1 << "the ID 1 stands on more than one record of its table tblMain";
        QTest::newRow("ID 0") << 3 << 7 << 0 << "the ID 0 in its table tblMain is outside 1 to 32767, where book IDs belong";
        QTest::newRow("a negative ID") << 184 << 339 << -5 << "the ID -5 in its table tblMain is outside 1 to 32767";
    }

    void refusesIdsThatAreNoBookIds()
    {
        QFETCH(int, id);
        QFETCH(int, page);
        QFETCH(int, changedTo);
        QFETCH(QString, reason);
        // A row of tblMain starts with its column count, then the fixed fields ID and page, 16 bits each.
        const auto row = [](int rowId, int rowPage) {
            // The length is passed explicitly because the second byte is zero and would otherwise
            // end the string.
            QByteArray bytes("\x05\x00", 2);
            // Low byte first: ID 184 on page 339 gives 05 00 B8 00 53 01. With ID -5 the middle
            // pair becomes FB FF, the two's complement form in 16 bits.
            for (int value : {rowId, rowPage})
                bytes.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
            return bytes;
        };
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("velluna.mdb"));
        // Both patterns are six bytes long, so nothing else in the file changes its place.
        QVERIFY(JetFixtures::write(file, JetFixtures::patched(JetFixtures::bytes(JetFixtures::path(JetFixtures::velluna)),
                                                               {{row(id, page), row(changedTo, page)}})));
        Sections book;
        const QString error = readError(file, &book);
        QVERIFY2(error.startsWith(reason), qPrintable(error));
        QVERIFY(book.empty());
    }

    void aLongListOfTablesIsCutShort()
    {
        Sections book;
        const QString error = readError(JetFixtures::path(JetFixtures::access97), &book);
        // The fixture has 29 tables, so a message that ends with 24 more has named the first five.
        QVERIFY2(error.endsWith(QStringLiteral(" and 24 more)")), qPrintable(error));
    }

private:
    Sections m_book;
};

// The reader needs no window, so a main with a QCoreApplication is enough. The moc include below
// is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestJetBookReader)
#include "test_jetbookreader.moc"
