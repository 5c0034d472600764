/*
 * Checks the list of notes without a window: which notes a filter shows, how the list follows
 * saved changes, and the short texts made for display. The tests fill a NotesList with setNotes(),
 * change it with update() or setFilter(), and compare all(), shown() and countLine(). The filter
 * changes only what shown() gives, while all() keeps the full list. One test runs the same words
 * through LikePattern over folded text, so that the filter and the find cannot come to differ.
 */
#include "notes/noteslist.h"
#include "store/likepattern.h"
#include "store/plainfold.h"

#include <QTest>

namespace {

NoteRecord noted(qint64 id, const QString &note)
{
    // Section and page are the same for every record, since these tests tell records apart by ID
    // and note alone.
    return {id, QStringLiteral("X"), 10, note};
}

// Keeps the order of the records, so comparing the result checks sorting as well as membership.
QList<qint64> idsOf(const std::vector<NoteRecord> &records)
{
    QList<qint64> ids;
    for (const NoteRecord &record : records)
        ids << record.id;
    return ids;
}

} // namespace

class TestNotesList : public QObject
{
    Q_OBJECT

private slots:
    // The filter finds what Find All finds when it ignores accents: each row is checked against the LIKE
    // matcher over the folded texts as well.
    void filtersAsTheFindMatches_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same case") << QStringLiteral("grace") << QStringLiteral("by grace alone") << true;
        QTest::newRow("other case") << QStringLiteral("GRACE") << QStringLiteral("by Grace alone") << true;
        QTest::newRow("accented capitals") << QStringLiteral("\u00C9T\u00C9") << QStringLiteral("un \u00E9t\u00E9")
                                           << true;
        QTest::newRow("accented, other case") << QStringLiteral("gr\u00E2ce") << QStringLiteral("GR\u00C2CE") << true;
        QTest::newRow("Greek") << QStringLiteral("\u03A3\u039F\u03A6\u0399\u0391")
                               << QStringLiteral("\u03C3\u03BF\u03C6\u03B9\u03B1") << true;
        QTest::newRow("on a later line") << QStringLiteral("third") << QStringLiteral("first\r\nsecond\r\nthird")
                                         << true;
        QTest::newRow("not there") << QStringLiteral("mercy") << QStringLiteral("by grace alone") << false;
        // Both sides are folded, so the two accented spellings become "grace" and match. An accent
        // in the filter does not narrow the search.
        QTest::newRow("a letter with another accent") << QStringLiteral("gr\u00E0ce") << QStringLiteral("gr\u00E2ce")
                                                      << true;
        QTest::newRow("without its accent") << QStringLiteral("cafe") << QStringLiteral("au caf\u00E9") << true;
        // The filter has é as one character, while the note has e followed by a combining accent;
        // folding must bring both to the same letters.
        QTest::newRow("decomposed in the note") << QStringLiteral("caf\u00E9") << QStringLiteral("cafe\u0301 noir")
                                                << true;
        QTest::newRow("curly apostrophe") << QStringLiteral("it's") << QStringLiteral("it\u2019s late") << true;
        QTest::newRow("another letter") << QStringLiteral("cave") << QStringLiteral("au caf\u00E9") << false;
        QTest::newRow("longer than the note") << QStringLiteral("grace alone, always") << QStringLiteral("grace")
                                              << false;
    }

    void filtersAsTheFindMatches()
    {
        QFETCH(QString, filter);
        QFETCH(QString, note);
        QFETCH(bool, matches);
        NotesList list;
        list.setNotes({noted(1, note)});
        list.setFilter(filter);
        // all() still holds the note when the filter hides it, so front() is valid in the rows
        // that expect no match too.
        QCOMPARE(list.matches(list.all().front()), matches);
        QCOMPARE(list.shown().size(), std::size_t(matches ? 1 : 0));
        // The stars on both ends make the pattern mean "contains". This works as a cross-check
        // because no filter in the table has a pattern character of its own.
        const std::optional<LikePattern> find =
            LikePattern::compile(QLatin1Char('*') + PlainFold::folded(filter) + QLatin1Char('*'));
        QVERIFY(find);
        QCOMPARE(find->matches(PlainFold::folded(note)), matches);
    }

    // What the reader types is looked for as it stands: the find's pattern characters are plain here.
    void patternCharactersArePlainText_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QList<qint64>>("shown");
        QTest::newRow("[") << QStringLiteral("[") << QList<qint64>{2};
        QTest::newRow("*") << QStringLiteral("*") << QList<qint64>{3};
        // As a wildcard, "a?" would also match "ai" in "plain" and show note 1. As plain text it
        // is found only in "a? b* c".
        QTest::newRow("?") << QStringLiteral("a?") << QList<qint64>{3};
        QTest::newRow("#") << QStringLiteral("#1") << QList<qint64>{2};
        QTest::newRow("empty") << QString() << QList<qint64>{1, 2, 3};
    }

    void patternCharactersArePlainText()
    {
        QFETCH(QString, filter);
        QFETCH(QList<qint64>, shown);
        NotesList list;
        list.setNotes({noted(1, QStringLiteral("plain words 12")), noted(2, QStringLiteral("see [note #1]")),
                       noted(3, QStringLiteral("a? b* c"))});
        list.setFilter(filter);
        QCOMPARE(idsOf(list.shown()), shown);
    }

    // Shows that update() inserts, replaces or removes depending on the note it is given, and
    // keeps the list ordered by ID. The IDs are added out of order on purpose: 4 goes between 2
    // and 5, 9 to the end and 1 to the front.
    void followsTheNotesAsTheyAreSaved()
    {
        NotesList list;
        list.setNotes({noted(2, QStringLiteral("two")), noted(5, QStringLiteral("five"))});
        list.update(4, noted(4, QStringLiteral("four, new")));
        list.update(9, noted(9, QStringLiteral("nine, new")));
        list.update(1, noted(1, QStringLiteral("one, new")));
        QCOMPARE(idsOf(list.all()), (QList<qint64>{1, 2, 4, 5, 9}));
        list.update(5, noted(5, QStringLiteral("five, changed")));
        // The list is now 1, 2, 4, 5, 9, so index 3 is note 5: it was replaced in place and not
        // added a second time.
        QCOMPARE(list.all()[3].note, QVariant(QStringLiteral("five, changed")));
        list.update(2, noted(2, QStringLiteral(" "))); // emptied: the pane leaves a blank
        list.update(9, std::nullopt);                  // the section is gone
        list.update(7, noted(7, QStringLiteral("x"))); // one character is no note
        QCOMPARE(idsOf(list.all()), (QList<qint64>{1, 4, 5}));
        // The filter holds across changes.
        list.setFilter(QStringLiteral("NEW"));
        list.update(3, noted(3, QStringLiteral("three")));
        // Notes 1 and 4 contain "new" and stay. Note 3 joins the full list, making it 1, 3, 4, 5,
        // but the filter keeps it hidden; hence "2 of 4".
        QCOMPARE(idsOf(list.shown()), (QList<qint64>{1, 4}));
        QCOMPARE(list.countLine(), QStringLiteral("2 of 4 notes"));
    }

    void theCountLine_data()
    {
        QTest::addColumn<int>("notes");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << 0 << QString() << QStringLiteral("No notes");
        QTest::newRow("one") << 1 << QString() << QStringLiteral("1 note");
        QTest::newRow("twelve") << 12 << QString() << QStringLiteral("12 notes");
        // "note 1" is part of "note 1", "note 10", "note 11" and "note 12", so four of the twelve
        // are shown.
        QTest::newRow("filtered") << 12 << QStringLiteral("note 1") << QStringLiteral("4 of 12 notes");
        QTest::newRow("filtered to none") << 12 << QStringLiteral("nothing") << QStringLiteral("0 of 12 notes");
        // With a filter set, the line names both numbers even when nothing is hidden, and the
        // singular follows the total.
        QTest::newRow("filtered, of one") << 1 << QStringLiteral("note") << QStringLiteral("1 of 1 note");
    }

    void theCountLine()
    {
        QFETCH(int, notes);
        QFETCH(QString, filter);
        QFETCH(QString, line);
        std::vector<NoteRecord> records;
        // Counts from 1 so that the texts run from "note 1" to "note 12", which the expected
        // number of matches depends on.
        for (int i = 1; i <= notes; ++i)
            records.push_back(noted(i, QStringLiteral("note %1").arg(i)));
        NotesList list;
        list.setNotes(records);
        list.setFilter(filter);
        QCOMPARE(list.countLine(), line);
    }

    void theFirstLine_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("line");
        const QString words = QStringLiteral("Grace upon grace, the word was with us and we beheld it, full of light "
                                             "and truth for all");
        QTest::newRow("one line") << QStringLiteral("A thought") << QStringLiteral("A thought");
        QTest::newRow("the first of several") << QStringLiteral("First\r\nSecond") << QStringLiteral("First");
        // Lines of nothing but spaces are passed over, and the spaces around the chosen line are
        // dropped.
        QTest::newRow("blank lines first") << QStringLiteral("\r\n   \r\n  Third line  ") << QStringLiteral("Third line");
        QTest::newRow("tabs run together") << QStringLiteral("a\t\tb") << QStringLiteral("a b");
        // Up to "and" the text has 74 characters, 75 with the ellipsis. The next word would end at
        // 80 and leave no room for the ellipsis, so the cut comes before it.
        QTest::newRow("cut at a word") << words
                                       << QStringLiteral("Grace upon grace, the word was with us and we beheld it, full "
                                                         "of light and\u2026");
        QTest::newRow("exactly 80") << QString(80, u'w') << QString(80, u'w');
        // There is no space to cut at, so the word itself is cut after 79 characters and the
        // ellipsis makes 80.
        QTest::newRow("one word too long") << QString(100, u'w') << QString(79, u'w') + QChar(0x2026);
        // Each bird takes two UTF-16 units, so the text has 82. A cut after 79 would keep half of
        // the first bird; it moves back to 78, and the result has 79 units.
        QTest::newRow("a pair not split") << QString(78, u'w') + QStringLiteral("\U0001F54A\U0001F54A")
                                          << QString(78, u'w') + QChar(0x2026);
    }

    void theFirstLine()
    {
        QFETCH(QString, note);
        QFETCH(QString, line);
        QCOMPARE(NotesList::firstLine(note), line);
        // The limit includes the ellipsis and is checked for each row, whether or not the text was
        // cut.
        QVERIFY(NotesList::firstLine(note).size() <= 80);
    }
};

QTEST_MAIN(TestNotesList)
#include "test_noteslist.moc"
