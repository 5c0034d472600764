#include "notes/notesexchange.h"
#include "notes/notesfile.h"
#include "store/bookconnection.h"
#include "store/bookhighlights.h"
#include "support/testbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QDateTime madeAt(QDate(2026, 12, 26), QTime(9, 30, 0, 250), Qt::UTC);

// Lines that could pass for Markdown of the file's own, Unicode beyond the first plane, a section
// whose text is one line, and a section of no note between noted ones.
std::vector<TestRow> rows(const QString &prefix = QString())
{
    return {{1, QStringLiteral("I"), 3, prefix + QStringLiteral("Grace be unto you\r\n# not a heading\r\n> not a quote"),
             QStringLiteral("On grace")},
            {2, QStringLiteral("II"), 3, prefix + QStringLiteral("and peace from God \U0001F54A our Father"), QVariant()},
            {3, QStringLiteral("III"), 4, prefix + QStringLiteral("and from the Lord"), QStringLiteral("### three")},
            {4, QStringLiteral("IV"), 4, prefix + QStringLiteral("Amen"), QVariant()}};
}

struct Marked
{
    std::vector<HighlightSpan> spans;
    int colour = 0;
    QVariant note;
};

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

std::vector<HighlightRecord> storedIn(const QString &path)
{
    BookConnection book;
    std::vector<HighlightRecord> records;
    if (book.open(path))
        BookHighlights::readAll(book, records);
    return records;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<Marked>)

// The reader's highlights through the Markdown notes file and back: what is exported, imported into a
// copy without them and exported again is the same file to the byte, and importing twice adds nothing.
class TestHighlightsExchange : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The colours' names are the reader's: this run reads a settings folder of its own.
        QVERIFY(m_config.isValid());
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }

    void theFileComesBackTheSame_data()
    {
        QTest::addColumn<std::vector<Marked>>("marked");
        const QString lines = QStringLiteral("first line\n> a line like a quote\n# and one like a heading\n\\ and a backslash\n\n");
        QTest::newRow("Unicode") << std::vector<Marked>{{{{2, 19, 21}}, 1, QStringLiteral("the dove \U0001F54A, ü")}};
        QTest::newRow("a quote of lines beginning with # and >")
            << std::vector<Marked>{{{{1, 6, 46}}, 2, QStringLiteral("marks")}};
        QTest::newRow("a passage over two sections, no note") << std::vector<Marked>{{{{1, 33, 46}, {2, 0, 9}}, 3, {}}};
        QTest::newRow("a note of many lines") << std::vector<Marked>{{{{3, 4, 8}}, 7, lines}};
        QTest::newRow("a section with no note of its own") << std::vector<Marked>{{{{4, 0, 4}}, 5, QStringLiteral("end")}};
        QTest::newRow("all of them, and the same words twice")
            << std::vector<Marked>{{{{2, 19, 21}}, 1, QStringLiteral("\U0001F54A")},
                                   {{{1, 6, 46}}, 2, QStringLiteral("marks")},
                                   {{{1, 33, 46}, {2, 0, 9}}, 3, {}},
                                   {{{3, 4, 8}}, 7, lines},
                                   {{{3, 4, 8}}, 6, {}},
                                   {{{4, 0, 4}}, 5, QStringLiteral("end")}};
    }
    void theFileComesBackTheSame()
    {
        QFETCH(std::vector<Marked>, marked);
        TestBook original(rows());
        {
            BookConnection book;
            QVERIFY(book.open(original.path()));
            for (const Marked &each : marked) {
                HighlightRecord made;
                QVERIFY(BookHighlights::make(book, each.spans, each.colour, each.note, madeAt, made));
            }
        }
        QTemporaryDir out;
        const QString first = out.filePath(QStringLiteral("first.md"));
        QVERIFY(NotesExchange::exportNotes(original.path(), first));
        const QByteArray exported = bytesOf(first);
        QVERIFY(exported.contains("\n### "));

        // A copy of the book with its section notes and no highlights.
        TestBook copy(rows());
        MergePlan plan;
        QVERIFY(NotesExchange::importNotes(copy.path(), first, plan, out.path()));
        QCOMPARE(plan.highlightsAdded, int(marked.size()));
        QCOMPARE(plan.skipped, 0);
        const QString second = out.filePath(QStringLiteral("second.md"));
        QVERIFY(NotesExchange::exportNotes(copy.path(), second));
        QCOMPARE(QString::fromUtf8(bytesOf(second)), QString::fromUtf8(exported));
        QCOMPARE(bytesOf(second), exported);

        // Again: nothing is added, and the file is still the same.
        QVERIFY(NotesExchange::importNotes(copy.path(), first, plan, out.path()));
        QCOMPARE(plan.highlightsAdded, 0);
        QCOMPARE(plan.highlightsAlreadyThere, int(marked.size()));
        QVERIFY(plan.passageNotes.empty());
        QCOMPARE(storedIn(copy.path()).size(), marked.size());
        QVERIFY(NotesExchange::exportNotes(copy.path(), second));
        QCOMPARE(bytesOf(second), exported);
    }

    // A book made again with corrected texts: each quote moves with its words, and one no longer in the
    // text is kept and listed as not found. The note of a passage already there gains the file's.
    void aCorrectedBookKeepsEveryHighlight()
    {
        TestBook original(rows());
        {
            BookConnection book;
            QVERIFY(book.open(original.path()));
            HighlightRecord made;
            QVERIFY(BookHighlights::make(book, {{2, 4, 9}}, 1, QStringLiteral("peace"), madeAt, made));
            QVERIFY(BookHighlights::make(book, {{4, 0, 4}}, 2, QVariant(), madeAt, made));
        }
        QTemporaryDir out;
        const QString file = out.filePath(QStringLiteral("notes.md"));
        QVERIFY(NotesExchange::exportNotes(original.path(), file));

        std::vector<TestRow> corrected = rows(QStringLiteral("Now "));
        corrected[3].body = QStringLiteral("So be it");
        TestBook rebuilt(corrected);
        MergePlan plan;
        QVERIFY(NotesExchange::importNotes(rebuilt.path(), file, plan, out.path()));
        QCOMPARE(plan.highlightsAdded, 2);
        std::vector<HighlightRecord> stored = storedIn(rebuilt.path());
        QCOMPARE(stored.size(), 2u);
        QCOMPARE(stored[0].pieces[0].span, (HighlightSpan{2, 8, 13})); // moved with "peace"
        QVERIFY(stored[0].found());
        QCOMPARE(stored[1].pieces[0].quote, QStringLiteral("Amen"));
        QVERIFY(!stored[1].found());
        QVERIFY(NotesExchange::exportNotes(rebuilt.path(), file));
        QVERIFY(bytesOf(file).contains("### Blue, not found in the text\n"));

        // The passage's note gains what the file says after its own.
        {
            BookConnection book;
            QVERIFY(book.open(original.path()));
            std::vector<HighlightRecord> own;
            QVERIFY(BookHighlights::readAll(book, own));
            QVERIFY(BookHighlights::change(book, own[0].id, 1, QStringLiteral("peace\nand more"), madeAt));
        }
        QVERIFY(NotesExchange::exportNotes(original.path(), file));
        QVERIFY(NotesExchange::importNotes(rebuilt.path(), file, plan, out.path()));
        QCOMPARE(plan.highlightsAdded, 0);
        QCOMPARE(storedIn(rebuilt.path())[0].note.toString(), QStringLiteral("peace\n----- imported\npeace\nand more"));
    }

private:
    QTemporaryDir m_config;
};

QTEST_MAIN(TestHighlightsExchange)
#include "test_highlightsexchange.moc"
