/*
 * Checks the text form of a book in memory, with BookSource::parse as the reader and
 * BookSourceWriter::write as the writer, and no files. Sections made by hand are written, compared
 * byte for byte with the expected source, then parsed again and compared field by field. One
 * larger source goes through parse and write twice, to show that the written form settles at once.
 * A last table holds sections the writer must refuse, leaving its output empty.
 */
#include "booksource.h"
#include "booksourcewriter.h"

#include <QTest>

namespace {
// The two comment lines the writer puts before the first section. The write test compares them as
// part of the output, so a change to the writer's wording must be made here too.
const QByteArray preamble = "# A Lumivane book source, written by makebook --to-text.\n"
                            "# Build the book again with: makebook SOURCE.txt OUT.mdb\n";

// Wraps text as a valid QVariant, even when it is empty. A default QVariant stands for a NULL
// field, so the two must not be swapped in the tables below.
QVariant text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The leading 0 is the source line, which a section made by hand does not have. sameSections
// leaves the line out, so such a section can be compared with a parsed one.
SourceSection section(qint64 id, const QVariant &roman, int page, const QVariant &body, const QVariant &note = {})
{
    return {0, id, roman, page, body, note};
}

// Gives an empty string when there are no errors, so it can be passed to QVERIFY2 whatever the
// outcome.
QString firstError(const BookSource &source)
{
    return source.errors().isEmpty() ? QString()
                                     : QStringLiteral("line %1: %2").arg(source.errors().constFirst().line).arg(source.errors().constFirst().message);
}

// Validity is compared first because an invalid QVariant and an empty text both turn into an empty
// string. Without it a lost NULL would go unseen.
bool sameText(const QVariant &a, const QVariant &b)
{
    return a.isValid() == b.isValid() && a.toString() == b.toString();
}

// Brackets make blanks and empty text visible: an empty note shows as [], a note of one blank as [
// ], and a missing one as Null.
QString describe(const SourceSection &s)
{
    const auto shown = [](const QVariant &v) {
        return v.isValid() ? QLatin1Char('[') + v.toString() + QLatin1Char(']') : QStringLiteral("Null");
    };
    return QStringLiteral("ID %1, numeral %2, page %3, body %4, note %5")
        .arg(s.id)
        .arg(shown(s.roman))
        .arg(s.page)
        .arg(shown(s.body), shown(s.note));
}

// Stops at the first section that differs and puts both into the message. The difference is
// written only when the result is false.
bool sameSections(const QList<SourceSection> &a, const QList<SourceSection> &b, QString *difference)
{
    if (a.size() != b.size()) {
        *difference = QStringLiteral("%1 sections against %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        const SourceSection &x = a.at(i);
        const SourceSection &y = b.at(i);
        if (x.id != y.id || x.page != y.page || !sameText(x.roman, y.roman) || !sameText(x.body, y.body)
            || !sameText(x.note, y.note)) {
            *difference = describe(x) + QStringLiteral("\nagainst\n") + describe(y);
            return false;
        }
    }
    return true;
}

const QByteArray richSource = "# Another title of the series\n"
                              "\n"
                              "== - 1\n"
                              "A preface without a numeral.\n"
                              "== I 3 id=10\n"
                              "First paragraph.\n"
                              "\n"
                              "Second paragraph.\n"
                              "== note\n"
                              "A note of two lines,\n"
                              "the second after a line break.\n"
                              "\n"
                              "== II 3\n"
                              "== body\n"
                              "\n"
                              "\\== not a header\n"
                              "\\\\ a line that starts with a backslash\n"
                              "\\\n"
                              "== note\n"
                              "\n"
                              "== \"Epilogue, \"\"last\"\"\" 9 id=32767\n"
                              "== body null\n"
                              "== note\n"
                              "\\ \n";
}

// Each test with a _data partner runs once for every row of that table. The others run once.
class TestBookText : public QObject
{
    Q_OBJECT

private slots:
    void readsTheRichForm()
    {
        const BookSource source = BookSource::parse(richSource);
        QVERIFY2(source.isValid(), qPrintable(firstError(source)));
        // IDs are counted on from the last one: the first section gets 1, the second sets 10, and
        // the third, which sets none, gets 11. In section II the blank line after "== body" falls
        // away, while the lone backslash stands for an empty line that is kept, so the body ends
        // in CR LF.
        const QList<SourceSection> expected = {
            section(1, QVariant(), 1, text("A preface without a numeral.")),
            section(10, text("I"), 3, text("First paragraph.\r\n\r\nSecond paragraph."),
                    text("A note of two lines,\r\nthe second after a line break.")),
            section(11, text("II"), 3,
                    text("== not a header\r\n\\ a line that starts with a backslash\r\n"), text("")),
            section(32767, text("Epilogue, \"last\""), 9, QVariant(), text(" ")),
        };
        QString difference;
        QVERIFY2(sameSections(source.sections(), expected, &difference), qPrintable(difference));
        QCOMPARE(source.sections().at(2).line, 13);
    }

    void writesEachKindOfValueSoThatItReadsBack_data()
    {
        QTest::addColumn<SourceSection>("written");
        QTest::addColumn<QByteArray>("source");

        // The second column holds only what follows the preamble. Bodies use CR LF in the section
        // and a plain LF in the source.
        QTest::newRow("numeral, page, body") << section(1, text("I"), 3, text("One line.")) << QByteArray("\n== I 3\nOne line.\n");
        QTest::newRow("paragraphs") << section(1, text("IV"), 3, text("First.\r\n\r\nSecond."))
                                    << QByteArray("\n== IV 3\nFirst.\n\nSecond.\n");
        QTest::newRow("no numeral") << section(1, QVariant(), 3, text("x")) << QByteArray("\n== - 3\nx\n");
        QTest::newRow("an empty numeral") << section(1, text(""), 3, text("x")) << QByteArray("\n== \"\" 3\nx\n");
        // A bare numeral must be a Roman one in capitals, so "iv" is written in quotes to keep its
        // own spelling. The dash in the next row needs quotes too, because a bare dash means no
        // numeral.
        QTest::newRow("a numeral written another way") << section(1, text("iv"), 3, text("x")) << QByteArray("\n== \"iv\" 3\nx\n");
        QTest::newRow("a dash as text") << section(1, text("-"), 3, text("x")) << QByteArray("\n== \"-\" 3\nx\n");
        // A quote inside a quoted numeral is doubled, and the blanks next to the outer quotes
        // belong to the value.
        QTest::newRow("quotes and blanks in a numeral") << section(1, text(" \"A\" B "), 3, text("x"))
                                                        << QByteArray("\n== \" \"\"A\"\" B \" 3\nx\n");
        // Counting would give the first section ID 1, so 7 has to be written out. The rows with ID
        // 1 show that an ID the count already gives is left out.
        QTest::newRow("an ID after a gap") << section(7, text("VII"), 3, text("x")) << QByteArray("\n== VII 3 id=7\nx\n");
        QTest::newRow("an empty body") << section(1, text("I"), 3, text("")) << QByteArray("\n== I 3\n");
        // An empty body is written as nothing at all, so a null one needs its own line to be told
        // apart from it.
        QTest::newRow("a null body") << section(1, text("I"), 3, QVariant()) << QByteArray("\n== I 3\n== body null\n");
        QTest::newRow("a note") << section(1, text("I"), 3, text("x"), text("Mine.")) << QByteArray("\n== I 3\nx\n== note\nMine.\n");
        QTest::newRow("an empty note") << section(1, text("I"), 3, text("x"), text("")) << QByteArray("\n== I 3\nx\n== note\n");
        QTest::newRow("a note of one blank") << section(1, text("I"), 3, text("x"), text(" "))
                                             << QByteArray("\n== I 3\nx\n== note\n\\ \n");
        // The middle line is a single backslash and is written as two. The reader takes one
        // leading backslash off, which gives back the header look-alikes as body text.
        QTest::newRow("lines that look like structure") << section(1, text("I"), 3, text("== I 4\r\n\\\r\n== note"))
                                                        << QByteArray("\n== I 3\n\\== I 4\n\\\\\n\\== note\n");
        // The body splits into five lines: empty, two blanks, x, empty, empty. Only the first and
        // the last get a backslash, since blank lines at the edges would be dropped on reading and
        // those between them are kept.
        QTest::newRow("blank lines at the edges") << section(1, text("I"), 3, text("\r\n  \r\nx\r\n\r\n"))
                                                  << QByteArray("\n== I 3\n\\\n  \nx\n\n\\\n");
        QTest::newRow("a body of blanks") << section(1, text("I"), 3, text("   ")) << QByteArray("\n== I 3\n\\   \n");
        QTest::newRow("a comment sign and trailing blanks") << section(1, text("I"), 3, text("# not a comment  \r\n\tindented"))
                                                            << QByteArray("\n== I 3\n# not a comment  \n\tindented\n");
        // Covers accents, a character that needs four bytes in UTF-8 and a control character. All
        // of them go into the source as they are, without an escape.
        QTest::newRow("every kind of character") << section(1, text("I"), 3, text("Café — naïve ’ \xF0\x9F\x95\x8A \x01"))
                                                 << QByteArray("\n== I 3\nCafé — naïve ’ \xF0\x9F\x95\x8A \x01\n");
    }

    void writesEachKindOfValueSoThatItReadsBack()
    {
        QFETCH(SourceSection, written);
        QFETCH(QByteArray, source);
        QByteArray out;
        const StoreResult result = BookSourceWriter::write({written}, &out);
        QVERIFY2(result, qPrintable(result.message()));
        // Compared before reading back, because a writer and a reader that share the same mistake
        // would still agree with each other.
        QCOMPARE(out, preamble + source);
        const BookSource reread = BookSource::parse(out);
        QVERIFY2(reread.isValid(), qPrintable(firstError(reread)));
        QString difference;
        QVERIFY2(sameSections(reread.sections(), {written}, &difference), qPrintable(difference));
    }

    // The first written text need not equal richSource, which has a comment and optional lines of
    // its own. So the sections are compared after one round, and the bytes only between the first
    // and the second writing.
    void aWholeBookReadsBackAndWritesTheSameText()
    {
        const BookSource first = BookSource::parse(richSource);
        QVERIFY(first.isValid());
        QByteArray written;
        QVERIFY(BookSourceWriter::write(first.sections(), &written));
        const BookSource second = BookSource::parse(written);
        QVERIFY(second.isValid());
        QString difference;
        QVERIFY2(sameSections(second.sections(), first.sections(), &difference), qPrintable(difference));
        QByteArray again;
        QVERIFY(BookSourceWriter::write(second.sections(), &again));
        QCOMPARE(again, written);
    }

    // Messages are matched as parts of the whole text, so some rows give only the part that tells
    // the reason.
    void refusesWhatTheFormatCannotHold_data()
    {
        QTest::addColumn<QList<SourceSection>>("sections");
        QTest::addColumn<QString>("message");
        // The first section is fine, which shows that the message names the section at fault and
        // that the sections before it are not left in the output.
        QTest::newRow("a line feed alone") << QList<SourceSection>{section(1, text("I"), 3, text("ok")), section(2, text("II"), 3, text("a\nb"))}
                                           << "the section with ID 2 cannot be written as a book source: its body holds a line break other than CR LF";
        QTest::newRow("a carriage return alone") << QList<SourceSection>{section(4, text("IV"), 3, text("x"), text("a\rb"))}
                                                 << "the section with ID 4 cannot be written as a book source: its note holds a line break other than CR LF";
        QTest::newRow("a carriage return at the end") << QList<SourceSection>{section(1, text("I"), 3, text("x\r"))}
                                                      << "its body holds a line break other than CR LF";
        // CR LF is allowed in a body but not here, since a numeral has to fit on its header line.
        QTest::newRow("a line break in a numeral") << QList<SourceSection>{section(1, text("I\r\nI"), 3, text("x"))}
                                                   << "its numeral holds a line break";
        QTest::newRow("page 0") << QList<SourceSection>{section(1, text("I"), 0, text("x"))}
                                << "the section with ID 1 cannot be written as a book source: the page 0 is below 1";
        QTest::newRow("a page that goes back") << QList<SourceSection>{section(1, text("I"), 5, text("x")), section(2, text("II"), 4, text("y"))}
                                               << "the section with ID 2 cannot be written as a book source: the page 4 comes before page 5";
        QTest::newRow("IDs out of order") << QList<SourceSection>{section(5, text("V"), 3, text("x")), section(3, text("III"), 3, text("y"))}
                                          << "the section with ID 3 cannot be written as a book source: the ID 3 is not above the ID 5";
        QTest::newRow("ID 0") << QList<SourceSection>{section(0, text("I"), 3, text("x"))} << "the ID '0' is not a whole number from 1 to 32767";
        QTest::newRow("an ID beyond 32767") << QList<SourceSection>{section(40000, text("I"), 3, text("x"))} << "the ID '40000'";
        QTest::newRow("no sections") << QList<SourceSection>() << "the book holds no sections";
    }

    void refusesWhatTheFormatCannotHold()
    {
        QFETCH(QList<SourceSection>, sections);
        QFETCH(QString, message);
        // Filled beforehand, so the last check shows that a refused write empties the output and
        // does not merely leave it alone.
        QByteArray out = "left over";
        const StoreResult result = BookSourceWriter::write(sections, &out);
        QVERIFY(!result);
        QVERIFY2(result.message().contains(message), qPrintable(result.message()));
        QVERIFY(out.isEmpty());
    }
};

// Runs with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestBookText)
#include "test_booktext.moc"
