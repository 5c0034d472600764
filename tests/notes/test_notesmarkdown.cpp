/*
 * Checks the exact bytes of both export forms and that the Markdown form reads back without loss.
 * Some tests send records through NotesMarkdown::markdown() and back through read(); others give
 * read() bytes written out by hand, standing for files that an editor has touched or that were cut
 * off. read() fills a NotesDocument and returns no issue, or returns one with a line and a
 * message. The round trip goes on into NotesMerge::plan(), so writer, reader and merge are held to
 * one idea of when two notes are the same.
 */
#include "common/ui.h"
#include "notes/notesmarkdown.h"
#include "notes/notesmerge.h"
#include "store/bookfacts.h"

#include <QTest>

namespace {

// The numeral is a QVariant because a section may have none; null, empty and blank numerals are
// separate cases below.
NoteRecord noted(qint64 id, const QVariant &roman, qint64 page, const QString &note)
{
    return {id, roman, page, note};
}

// A note of about a megabyte: many lines, some of them headings and escapes in disguise.
QString megabyteNote()
{
    QString note;
    for (int i = 0; note.size() < 1'000'000; ++i) {
        if (i % 97 == 0)
            note += QStringLiteral("## Section %1, page %2\r\n").arg(i).arg(i / 3);
        else if (i % 89 == 0)
            note += QStringLiteral("\\\r\n");
        else
            note += QStringLiteral("Line %1 of a long study, with grâce and \u65E5\u672C.\r\n").arg(i);
    }
    return note;
}

} // namespace

// QTest runs the private slots in turn; a slot named like another with _data added fills the table
// for it, and the other then runs once for each row. A failed check returns from its slot, so
// later lines may rely on the checks before them.
class TestNotesMarkdown : public QObject
{
    Q_OBJECT

private slots:
    void theTitleIsTheAboutBoxs()
    {
        // Expected bytes in the tests below spell this title out, so a change of title has to be
        // made there too.
        QCOMPARE(QString::fromLatin1(BookFacts::sampleTitle), AppTitle::line());
    }

    void writesTheMarkdownForm()
    {
        const std::vector<NoteRecord> notes = {
            noted(3, QStringLiteral("XII"), 34, QStringLiteral("First line\r\n\r\nafter a blank")),
            noted(7, QVariant(), 40, QStringLiteral("## not a heading\r\n# nor a title\r\n\\ nor this\r\n")),
        };
        // The second note ends in a line end, so its text has an empty last line: that is the
        // first of the two blank lines before the end line, and the second is the blank that also
        // closes the first note. A note line starting with # or a backslash gains one backslash in
        // front; the blank line inside the first note goes out as it is.
        const QByteArray expected = "# Notes on Lumivane: Study Tool\n"
                                    "\n"
                                    "## Section XII, page 34\n"
                                    "\n"
                                    "First line\n"
                                    "\n"
                                    "after a blank\n"
                                    "\n"
                                    "## Section -, page 40\n"
                                    "\n"
                                    "\\## not a heading\n"
                                    "\\# nor a title\n"
                                    "\\\\ nor this\n"
                                    "\n"
                                    "\n"
                                    "<!-- end of notes -->\n";
        QCOMPARE(NotesMarkdown::markdown(QString::fromLatin1(BookFacts::sampleTitle), notes), expected);
    }

    void writesThePlainTextForm()
    {
        const std::vector<NoteRecord> notes = {
            noted(3, QStringLiteral("XII"), 34, QStringLiteral("First line\nafter a lone LF")),
            noted(7, QStringLiteral(" "), 40, QStringLiteral("## kept as typed \u00E9")),
        };
        // Here the "## " line is not escaped, no end line follows the last note, and the lone LF
        // becomes CR LF. A numeral of one blank is written as "-", just as a missing one is in the
        // Markdown form.
        const QByteArray expected = "Notes on Lumivane: Study Tool\r\n"
                                    "\r\n"
                                    "Section XII, page 34\r\n"
                                    "\r\n"
                                    "First line\r\n"
                                    "after a lone LF\r\n"
                                    "\r\n"
                                    "Section -, page 40\r\n"
                                    "\r\n"
                                    "## kept as typed \xC3\xA9\r\n";
        QCOMPARE(NotesMarkdown::plainText(QString::fromLatin1(BookFacts::sampleTitle), notes), expected);
    }

    // Exported, read back and merged into a copy of the book without notes, every note comes back as it was.
    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("roman");
        QTest::addColumn<QString>("note");
        const QVariant xii = QStringLiteral("XII");
        QTest::newRow("one line") << xii << QStringLiteral("A single thought");
        QTest::newRow("several lines") << xii << QStringLiteral("first\r\nsecond\r\nthird");
        QTest::newRow("blank lines inside") << xii << QStringLiteral("a\r\n\r\n\r\nb");
        // The file puts blank lines of its own around each note. The reader must take off just
        // those, or the note would lose or gain lines at its ends.
        QTest::newRow("blank lines at both ends") << xii << QStringLiteral("\r\n\r\nmiddle\r\n\r\n");
        QTest::newRow("a line end at the end") << xii << QStringLiteral("Enter Your Note Here\r\n");
        QTest::newRow("blanks kept") << xii << QStringLiteral("  indented\r\n   \r\ntrailing   ");
        QTest::newRow("a ## line") << xii << QStringLiteral("before\r\n## Section XII, page 34\r\nafter");
        QTest::newRow("a # line") << xii << QStringLiteral("# Notes on Lumivane: Study Tool\r\nmore");
        QTest::newRow("a ## line first") << xii << QStringLiteral("## heading-like first line");
        // A line that already starts with a backslash must get another. Without it the reader
        // would take the note's own backslash for the writer's and drop it.
        QTest::newRow("backslash lines") << xii << QStringLiteral("\\ one\r\n\\\\ two\r\n\\# three\r\n\\");
        QTest::newRow("the end line in a note") << xii << QStringLiteral("<!-- end of notes -->");
        QTest::newRow("the end line, then more") << xii << QStringLiteral("x\r\n<!-- end of notes -->\r\n\r\ny");
        QTest::newRow("a joined note") << xii << QStringLiteral("mine\r\n----- imported\r\ntheirs");
        QTest::newRow("Unicode") << xii
                                 << QStringLiteral("Gr\u00E2ce \u2014 \u00C9T\u00C9 \U0001F54A \u65E5\u672C\u8A9E "
                                                   "\u05E2\u05D1\u05E8\u05D9\u05EA");
        QTest::newRow("no numeral") << QVariant() << QStringLiteral("On the preface");
        QTest::newRow("an empty numeral") << QVariant(QString()) << QStringLiteral("On the preface");
        QTest::newRow("a numeral in words") << QVariant(QStringLiteral("Epilogue")) << QStringLiteral("The end");
        // The heading becomes "## Section XII, page 3, page 34". Only a split at the last ", page
        // " gives back the numeral "XII, page 3" and page 34.
        QTest::newRow("a numeral holding ', page '") << QVariant(QStringLiteral("XII, page 3"))
                                                      << QStringLiteral("tricky");
        // If the heading were built with chained QString::arg() calls, the %2 brought in by the
        // numeral would be taken for a place marker and filled with the page.
        QTest::newRow("a numeral holding %0 and %2") << QVariant(QStringLiteral("X%0II %2")) << QStringLiteral("odd");
        // A byte order mark says something about the encoding only at the start of a file;
        // anywhere else it is a character of the note and has to stay.
        QTest::newRow("a line beginning with a byte order mark") << xii << QStringLiteral("a\r\n\uFEFFb");
        QTest::newRow("a 1 MB note") << xii << megabyteNote();
    }

    void roundTrip()
    {
        QFETCH(QVariant, roman);
        QFETCH(QString, note);
        // The note stands between two others, so that its end and start are tested against a neighbour.
        const std::vector<NoteRecord> book = {
            noted(1, QStringLiteral("I"), 3, QStringLiteral("before it")),
            noted(2, roman, 34, note),
            noted(5, QStringLiteral("V"), 35, QStringLiteral("after it\r\n")),
        };
        const QByteArray file = NotesMarkdown::markdown(QString::fromLatin1(BookFacts::sampleTitle), book);
        NotesDocument document;
        const std::optional<NotesIssue> fault = NotesMarkdown::read(file, document);
        // The condition guards the dereference: without a fault the optional is empty and must not
        // be read.
        QVERIFY2(!fault, fault ? qPrintable(fault->message) : "");
        QCOMPARE(document.title, QString::fromLatin1(BookFacts::sampleTitle));
        QVERIFY(document.skipped.empty());
        QCOMPARE(document.notes.size(), std::size_t(3));
        // A null numeral cannot come back as null from a text file, so the expected value is what
        // numeralOf() makes of it, not the original QVariant.
        QCOMPARE(document.notes[1].numeral, NotesMarkdown::numeralOf(roman));
        QCOMPARE(document.notes[1].page, 34);
        QCOMPARE(document.notes[1].text, note);

        // Sections and numerals stay and only the notes go, so each of the three headings finds
        // its section and counts as added.
        std::vector<NoteRecord> empty = book;
        for (NoteRecord &record : empty)
            record.note = QVariant();
        const MergePlan plan = NotesMerge::plan(empty, document);
        QCOMPARE(plan.added, 3);
        QCOMPARE(plan.skipped, 0);
        QCOMPARE(plan.changes.size(), std::size_t(3));
        QCOMPARE(plan.changes[1].after.toString(), note);
        // And into the book it came from, nothing at all.
        const MergePlan again = NotesMerge::plan(book, document);
        // Planned against its own source, the file must yield no changes, even for notes with
        // blank ends or odd line ends; otherwise importing one's own export would pile up copies.
        QCOMPARE(again.alreadyThere, 3);
        QVERIFY(again.changes.empty());
    }

    // Line ends other than CR LF come back as CR LF; the note still counts as the one it was.
    void otherLineEndsComeBackAsCrLf()
    {
        const std::vector<NoteRecord> book = {noted(1, QStringLiteral("I"), 3, QStringLiteral("a\nb\rc"))};
        NotesDocument document;
        QVERIFY(!NotesMarkdown::read(NotesMarkdown::markdown(QStringLiteral("T"), book), document));
        // The LF and the lone CR each become one CR LF, so the stored note and the one read differ
        // in their characters. The merge must still see them as equal.
        QCOMPARE(document.notes.at(0).text, QStringLiteral("a\r\nb\r\nc"));
        QCOMPARE(NotesMerge::plan(book, document).alreadyThere, 1);
    }

    void readsAFileAsEditorsLeaveIt_data()
    {
        QTest::addColumn<QByteArray>("file");
        const QByteArray lf = "# Notes on T\n\n## Section I, page 3\n\nmy note\n\n<!-- end of notes -->\n";
        QTest::newRow("as written") << lf;
        // replace() alters the array it is called on, so it works on a copy and leaves lf as it
        // was for the rows below.
        QByteArray crlf = lf;
        QTest::newRow("CR LF line ends") << crlf.replace("\n", "\r\n");
        QTest::newRow("a byte order mark") << QByteArray("\xEF\xBB\xBF" + lf);
        QTest::newRow("no line end at the end") << lf.chopped(1);
        // The file must stop at the end line, yet blank lines after it are allowed, also ones that
        // hold spaces.
        QTest::newRow("blank lines after the end line") << QByteArray(lf + "\n  \n");
        QTest::newRow("no blank line after the heading")
            << QByteArray("# Notes on T\n## Section I, page 3\nmy note\n<!-- end of notes -->\n");
    }

    void readsAFileAsEditorsLeaveIt()
    {
        QFETCH(QByteArray, file);
        NotesDocument document;
        const std::optional<NotesIssue> fault = NotesMarkdown::read(file, document);
        QVERIFY2(!fault, fault ? qPrintable(fault->message) : "");
        QCOMPARE(document.title, QStringLiteral("T"));
        QCOMPARE(document.notes.size(), std::size_t(1));
        QCOMPARE(document.notes[0].numeral, QStringLiteral("I"));
        QCOMPARE(document.notes[0].page, 3);
        QCOMPARE(document.notes[0].line, file.startsWith("# Notes on T\n##") ? 2 : 3);
        QCOMPARE(document.notes[0].text, QStringLiteral("my note"));
    }

    // What an import takes in is what a later export gives out: a lone CR comes in as a line end, and
    // blanks around the title go.
    void aLoneCrIsALineEnd()
    {
        // Under the heading, the CR after "a" ends one line and the first CR after "b" ends
        // another. The CR LF then closes an empty line, and the last blank line belongs to the
        // file. That leaves "a", "b" and an empty line, which is "a\r\nb\r\n".
        const QByteArray file = "# Notes on  T \r\r\n\n## Section I, page 3\n\na\rb\r\r\n\n<!-- end of notes -->\n";
        NotesDocument document;
        QVERIFY(!NotesMarkdown::read(file, document));
        QCOMPARE(document.title, QStringLiteral("T"));
        QCOMPARE(document.notes.at(0).text, QStringLiteral("a\r\nb\r\n"));
        std::vector<NoteRecord> records = {{1, QStringLiteral("I"), 3, document.notes.at(0).text}};
        NotesDocument again;
        // A second trip must change nothing more: what reading evens out, it evens out the first
        // time.
        QVERIFY(!NotesMarkdown::read(NotesMarkdown::markdown(document.title, records), again));
        QCOMPARE(again.title, document.title);
        QCOMPARE(again.notes.at(0).text, document.notes.at(0).text);
    }

    void refusesAFileThatCannotBeReadWhole_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("says");
        const QByteArray good = "# Notes on T\n\n## Section I, page 3\n\nmy note\nmore\n\n<!-- end of notes -->\n";
        QTest::newRow("empty") << QByteArray() << 1 << QStringLiteral("title line");
        QTest::newRow("no title line") << good.mid(good.indexOf("##")) << 1 << QStringLiteral("title line");
        QTest::newRow("another file") << QByteArray("== I 3\nA book source\n") << 1 << QStringLiteral("title line");
        QTest::newRow("not UTF-8") << QByteArray(good).replace("more", "m\xE9re") << 6 << QStringLiteral("UTF-8");
        QTest::newRow("a character cut short") << QByteArray(good).replace("more", "mor\xC3") << 6
                                               << QStringLiteral("UTF-8");
        // The length is given because a QByteArray made from the bare literal would end at the NUL
        // and the byte under test would be missing.
        QTest::newRow("a NUL byte") << QByteArray(good).replace("my note", QByteArray("my\0note", 7)) << 5
                                    << QStringLiteral("NUL");
        // The cut falls after the line end of "more", so each line left is complete and only the
        // missing end line shows the loss. The line reported is the last one with text, 6.
        QTest::newRow("cut after a note") << good.left(good.indexOf("\n<!--")) << 6 << QStringLiteral("cut short");
        QTest::newRow("cut inside a line") << good.left(good.indexOf("more") + 2) << 6 << QStringLiteral("cut short");
        QTest::newRow("only the title") << QByteArray("# Notes on T\n") << 1 << QStringLiteral("cut short");
        QTest::newRow("text before the first heading")
            << QByteArray(good).replace("\n\n## ", "\nstray words\n## ") << 2 << QStringLiteral("before the first");
    }

    void refusesAFileThatCannotBeReadWhole()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        QFETCH(QString, says);
        NotesDocument document;
        const std::optional<NotesIssue> fault = NotesMarkdown::read(file, document);
        QVERIFY(fault);
        QCOMPARE(fault->line, line);
        QVERIFY2(fault->message.contains(says), qPrintable(fault->message));
        // A refused file gives no notes at all, not even those before the fault, so a caller
        // cannot merge half a file by mistake.
        QVERIFY(document.notes.empty());
    }

    // A note whose last line reads like the end line does not make a file cut after it look whole.
    void aNoteCannotFakeTheEndLine()
    {
        const std::vector<NoteRecord> book = {noted(1, QStringLiteral("I"), 3, QStringLiteral("x\r\n<!-- end of notes -->")),
                                              noted(2, QStringLiteral("II"), 4, QStringLiteral("lost if cut"))};
        const QByteArray file = NotesMarkdown::markdown(QStringLiteral("T"), book);
        // indexOf() finds the first match, which is inside the first note, and 10 is the length of
        // the text searched for. The cut thus falls right after the note's imitation of the end
        // line.
        const QByteArray cut = file.left(file.indexOf("notes -->\n") + 10);
        // endsWith() also passes when something stands before the text on that line, so this shows
        // where the cut fell, not that the line is a true end line.
        QVERIFY(cut.endsWith("<!-- end of notes -->\n"));
        QVERIFY(!cut.contains("lost if cut"));
        NotesDocument document;
        const std::optional<NotesIssue> fault = NotesMarkdown::read(cut, document);
        QVERIFY(fault);
        QVERIFY2(fault->message.contains(QStringLiteral("cut short")), qPrintable(fault->message));
    }

    // A "## " line that is no section heading is named and its note left out; the rest is read.
    void aHeadingOfAnotherShapeIsSkipped()
    {
        // The first heading lacks the comma before "page". Its text must be left out with it and
        // not run into the note of Section II.
        const QByteArray file = "# Notes on T\n\n## Section I page 3\n\nlost\n\n## Section II, page 4\n\nkept\n\n"
                                "<!-- end of notes -->\n";
        NotesDocument document;
        QVERIFY(!NotesMarkdown::read(file, document));
        QCOMPARE(document.notes.size(), std::size_t(1));
        QCOMPARE(document.notes[0].text, QStringLiteral("kept"));
        QCOMPARE(document.skipped.size(), std::size_t(1));
        // The skipped heading keeps its line in the file, so that the reader of a message can find
        // it there.
        QCOMPARE(document.skipped[0].line, 3);
    }
};

// The class is declared in a .cpp file, so the moc output included next has to be compiled
// together with it.
QTEST_MAIN(TestNotesMarkdown)
#include "test_notesmarkdown.moc"
