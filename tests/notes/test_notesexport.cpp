/*
 * Exports a book's notes to HTML, ODT and PDF and reads the results back with outside tools, so
 * the exporter is not checked by its own code. The main test fills a book with notes in several
 * scripts, adds one dated note and one marked passage, and exports it either through makebook or
 * through NotesExchange. readBack() turns the written file into plain text, and the same checks on
 * content and order then apply to every format. A second test covers how a file name selects the
 * format.
 */
#include "notes/notesexchange.h"
#include "notes/notesexport.h"
#include "store/bookconnection.h"
#include "store/bookhighlights.h"
#include "store/notehistory.h"
#include "store/recordcursor.h"
#include "support/testbook.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Notes of several lines, in scripts and marks a document writer must carry whole, and characters
// that mean something in HTML and XML.
const QStringList noteTexts{
    QStringLiteral("Grace and peace\r\nα and ω, Ναὶ ἔρχομαι"),
    QStringLiteral("Émigré façade naïve — “quoted” & <kept> as typed"),
    QStringLiteral("Вера, надежда, любовь\r\nStraße 5 > 4\r\nthird line"),
};

// Belongs to the passage in section II, which has no note, so finding this text shows that a
// passage alone is enough to bring its section into the document.
const QString passageNote = QStringLiteral("Ἀμήν — the passage's own note\r\nwith a second line");

std::vector<TestRow> rows()
{
    // Rows 1 and 3 start with a note. Row 4 gets noteTexts[2] later through a cursor, so that it
    // alone has a date in the history, and row 2 gets only a marked passage.
    return {{1, QStringLiteral("I"), 3, QStringLiteral("One"), noteTexts[0]},
            {2, QStringLiteral("II"), 4, QStringLiteral("Ναὶ ἔρχομαι, κύριε Ἰησοῦ"), QVariant()},
            {3, QVariant(), 5, QStringLiteral("Three"), noteTexts[1]},
            {4, QStringLiteral("IV"), 6, QStringLiteral("Four"), QVariant()}};
}

QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A failure comes back as text and not as an empty string. It contains none of the expected
    // notes, so the caller's check fails and prints the reason.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromLocal8Bit(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The paragraphs of an ODT's content.xml as an office suite reads them: runs of spaces, tabs and line
// breaks spelled out.
QStringList odtParagraphs(const QString &xml)
{
    QStringList paragraphs;
    QXmlStreamReader reader(xml);
    QString current;
    // Counts open paragraphs and headings. Text is collected only while it is above zero, and a
    // paragraph is stored when it returns to zero, so one nested inside another adds to the outer
    // one's text.
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // The name comes without its prefix, so "p" matches text:p. The attribute lookup further
        // down needs the qualified form, text:c.
        const QStringView name = reader.name();
        if (reader.isStartElement() && (name == u"p" || name == u"h")) {
            if (depth++ == 0)
                current.clear();
        } else if (reader.isEndElement() && (name == u"p" || name == u"h")) {
            if (--depth == 0)
                paragraphs << current;
        } else if (depth > 0 && reader.isStartElement() && name == u"s") {
            // ODF collapses runs of spaces, so extra ones are stored as an element with a count. A
            // missing count reads as 0 and is raised to 1; a count of 3 gives three spaces.
            current += QString(qMax(1, reader.attributes().value(QStringLiteral("text:c")).toInt()), u' ');
        } else if (depth > 0 && reader.isStartElement() && name == u"tab") {
            current += u'\t';
        } else if (depth > 0 && reader.isStartElement() && name == u"line-break") {
            current += u'\n';
        } else if (depth > 0 && reader.isCharacters()) {
            current += reader.text();
        }
    }
    // An XML error also ends the loop above. It is added as a last paragraph, so it shows in the
    // printed text; this also happens when unzip failed and its message was parsed in place of a
    // document.
    if (reader.hasError())
        paragraphs << QStringLiteral("<not XML: %1>").arg(reader.errorString());
    return paragraphs;
}

// What an independent reader makes of each file: its text, one line a paragraph.
QString readBack(const QString &path)
{
    // The comparison is case-sensitive, so "My Notes.HTML" and "My Notes.html" both fall through
    // to xmllint at the end.
    if (path.endsWith(u".pdf"))
        return run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (path.endsWith(u".odt"))
        return odtParagraphs(run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("content.xml")}))
            .join(u'\n');
    return run(QStringLiteral("xmllint"), {QStringLiteral("--html"), QStringLiteral("--xpath"),
                                           QStringLiteral("string(/html/body)"), path});
}

// Notes are stored with CRLF, while the text read back has plain newlines; without this a note of
// several lines would not be found.
QString lf(QString text)
{
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}

} // namespace

class TestNotesExport : public QObject
{
    Q_OBJECT

private slots:
    // Gives six rows: three formats, each exported once by the library and once by makebook.
    void eachDocumentHoldsEveryNoteExactly_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("byMakebook");
        for (const char *name : {"notes.html", "notes.odt", "notes.pdf"}) {
            QTest::addRow("%s", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s by makebook", name) << QString::fromLatin1(name).toUpper() << true;
        }
    }

    void eachDocumentHoldsEveryNoteExactly()
    {
        QFETCH(QString, name);
        QFETCH(bool, byMakebook);
        TestBook book(rows());
        QVERIFY2(book.isValid(), qPrintable(book.errorString()));
        // One note written in this history, at a time the test sets; the others are older than it.
        const QDateTime written(QDate(2026, 11, 30), QTime(8, 15), Qt::UTC);
        // Must be set before the note is saved, since the history takes its time from this clock.
        // It is cleared afterwards because it is not bound to this test's objects.
        NoteHistory::setClock([written] { return written; });
        {
            RecordCursor cursor;
            cursor.setDatabaseName(book.path());
            QVERIFY(cursor.refresh());
            QVERIFY(cursor.setBookmark(Bookmark{4}));
            cursor.editNote(noteTexts[2]);
            QVERIFY(cursor.update());
        }
        NoteHistory::setClock({});
        // A passage marked in a section without a note of its own, with a note of the passage's.
        {
            BookConnection connection;
            QVERIFY(connection.open(book.path()));
            HighlightRecord made;
            // The passage covers the first eleven characters of row 2: three for the first word,
            // one space and seven for the second. It stops before the comma.
            QVERIFY(BookHighlights::make(connection, {{2, 0, 11}}, 0, passageNote, written, made));
        }

        QTemporaryDir out;
        // The name gets a space, and for makebook the HTML extension is in capitals, so the
        // results are "My Notes.HTML" and "My Notes.html". This checks quoting and the choice of
        // format along with the content.
        const QString path = out.filePath(name.toLower().replace(u"notes"_qs, u"My Notes"_qs)).replace(
            u".html"_qs, byMakebook ? u".HTML"_qs : u".html"_qs);
        if (byMakebook) {
            QProcess makebook;
            makebook.start(QStringLiteral(MAKEBOOK_PATH), {QStringLiteral("--export-notes"), book.path(), path});
            QVERIFY(makebook.waitForFinished(60000));
            QVERIFY2(makebook.exitCode() == 0, makebook.readAllStandardError().constData());
        } else {
            QVERIFY(NotesExchange::exportNotes(book.path(), path));
        }

        const QString text = readBack(path);
        QVERIFY2(text.contains(u"Notes on "_qs), qPrintable(text));
        for (const QString &note : noteTexts)
            QVERIFY2(text.contains(lf(note)), qPrintable(u"missing: "_qs + note + u"\n---\n"_qs + text));
        // The passage under its section's heading, in its place: its colour, quoted words and note.
        QVERIFY2(text.contains(u"Section II, page 4"_qs), qPrintable(text));
        QVERIFY(text.contains(u"Passage marked "_qs));
        QVERIFY(text.contains(u"Ναὶ ἔρχομαι"_qs));
        QVERIFY2(text.contains(lf(passageNote)), qPrintable(text));
        // indexOf() gives -1 for missing text, which would count as coming earlier, so the order
        // checks only mean something together with the contains() checks around them.
        QVERIFY(text.indexOf(u"Section I, page 3"_qs) < text.indexOf(u"Section II, page 4"_qs));
        QVERIFY(text.indexOf(u"Ναὶ ἔρχομαι"_qs) < text.indexOf(u"Section -, page 5"_qs));
        // Under each heading, and the dates where the history knows them.
        QVERIFY(text.contains(u"Section I, page 3"_qs));
        QVERIFY(text.contains(u"Section -, page 5"_qs));
        const QString when = NotesExport::shownTime(written);
        QVERIFY2(text.contains(u"First written "_qs + when + u", last changed "_qs + when), qPrintable(text));
        // Both times are equal since the note was saved once. The notes that were in the book from
        // the start have no known date and must not be given one, so the phrase appears once.
        QCOMPARE(text.count(u"First written"_qs), 1);
        QVERIFY(text.indexOf(u"Section I, page 3"_qs) < text.indexOf(u"Section IV, page 6"_qs));
    }

    void theFormIsChosenByTheExtension_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");
        // The format travels as an int, so the table and the comparison need nothing from the enum
        // type. Case is ignored, and a missing or unknown extension gives Markdown.
        QTest::newRow("md") << u"a.md"_qs << int(NotesExport::Format::Markdown);
        QTest::newRow("no extension") << u"notes"_qs << int(NotesExport::Format::Markdown);
        QTest::newRow("another extension") << u"notes.markdown"_qs << int(NotesExport::Format::Markdown);
        QTest::newRow("txt") << u"a.TXT"_qs << int(NotesExport::Format::PlainText);
        QTest::newRow("htm") << u"a.htm"_qs << int(NotesExport::Format::Html);
        QTest::newRow("odt") << u"a.odt"_qs << int(NotesExport::Format::OpenDocument);
        QTest::newRow("pdf") << u"a.Pdf"_qs << int(NotesExport::Format::Pdf);
    }

    void theFormIsChosenByTheExtension()
    {
        QFETCH(QString, name);
        QFETCH(int, format);
        QCOMPARE(int(NotesExport::formatOf(name)), format);
    }
};

QTEST_MAIN(TestNotesExport)
#include "test_notesexport.moc"
