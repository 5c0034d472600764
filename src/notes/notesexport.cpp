/*
 * Turns a book's notes and highlights into an export file whose form follows from the file name's
 * suffix. Markdown and plain text come as finished bytes from NotesMarkdown; HTML, ODT and PDF
 * share one QTextDocument, built paragraph by paragraph and then handed to Qt's writers. In each
 * case the bytes are complete in memory before NotesFile::write gets them. The document is built
 * by merging notes and highlights in one forward pass, so both lists must come in ascending
 * section id.
 */
#include "notes/notesexport.h"

#include "notes/notesfile.h"
#include "notes/notesmarkdown.h"

#include <QBuffer>
#include <QDateTime>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>

#include <algorithm>

namespace NotesExport {

namespace {

// Either date may be invalid and is then left out, so the second part takes a capital only when it
// stands alone: "First written A, last changed B", or "Last changed B". With neither, the result
// is empty and document() adds no paragraph for it.
QString datesLine(const NoteDates &dates)
{
    QStringList parts;
    if (dates.firstWritten.isValid())
        parts << QStringLiteral("First written %1").arg(shownTime(dates.firstWritten));
    if (dates.lastChanged.isValid())
        parts << (parts.isEmpty() ? QStringLiteral("Last changed %1") : QStringLiteral("last changed %1"))
                     .arg(shownTime(dates.lastChanged));
    return parts.join(QStringLiteral(", "));
}

// A paragraph at the end of the document; the document's own first one is the title's.
void addBlock(QTextCursor &cursor, const QString &text, int headingLevel, qreal pointSize, bool bold, bool italic,
              qreal topMargin, bool first = false, qreal indent = 0)
{
    QTextBlockFormat block;
    // Level 0 is an ordinary paragraph; a higher level makes the block a heading in the document's
    // structure, not just in its look.
    block.setHeadingLevel(headingLevel);
    block.setTopMargin(topMargin);
    block.setLeftMargin(indent);
    QTextCharFormat characters;
    characters.setFontPointSize(pointSize);
    characters.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    characters.setFontItalic(italic);
    // A new document already holds one empty block, so inserting another for the title would leave
    // a blank paragraph above it.
    if (first) {
        cursor.setBlockFormat(block);
        cursor.setBlockCharFormat(characters);
    } else {
        cursor.insertBlock(block, characters);
    }
    cursor.insertText(text, characters);
}

// Only the HTML and ODF branch can set `error`. print() returns nothing, so a PDF that could not
// be made can show only as empty bytes, which write() tests for too.
QByteArray documentBytes(Format format, QTextDocument &document, const QString &title, QString &error)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (format == Format::Pdf) {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QStringLiteral("Lumivane"));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                      QPageLayout::Millimeter));
        document.print(&pdf);
    } else {
        QTextDocumentWriter writer(&buffer, format == Format::Html ? QByteArrayLiteral("HTML") : QByteArrayLiteral("ODF"));
        if (!writer.write(&document))
            error = QStringLiteral("the document could not be made");
    }
    buffer.close();
    return bytes;
}

// A stored text's lines, as typed: CR LF or LF between them.
QStringList linesOf(const QVariant &text)
{
    // Splitting an empty string still gives one empty line, so a text that is not there becomes
    // one empty paragraph, not none.
    QString lines = text.isValid() ? text.toString() : QString();
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return lines.split(QLatin1Char('\n'));
}

} // namespace

// Only what follows the last dot counts, in any letter case: "Notes.PDF" is a PDF, while
// "notes.txt.bak" and a name with no suffix are Markdown.
Format formatOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("txt"))
        return Format::PlainText;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return Format::Html;
    if (suffix == QLatin1String("odt"))
        return Format::OpenDocument;
    if (suffix == QLatin1String("pdf"))
        return Format::Pdf;
    return Format::Markdown;
}

// Must agree with write(), which sends these three forms through a QTextDocument.
bool isDocument(Format format)
{
    return format == Format::Html || format == Format::OpenDocument || format == Format::Pdf;
}

// Each suffix offered here, except the default .md, needs its test in formatOf(), or the file
// would be written as Markdown under another form's name.
QString saveFilter()
{
    return QStringLiteral("Markdown (*.md);;Plain Text (*.txt);;HTML (*.html *.htm);;OpenDocument Text (*.odt);;"
                          "PDF (*.pdf)");
}

QString shownTime(const QDateTime &time)
{
    return time.isValid() ? time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm")) : QString();
}

std::unique_ptr<QTextDocument> document(const QString &title, const std::vector<NoteRecord> &notes,
                                        const std::map<qint64, NoteDates> &dates,
                                        const NotesMarkdown::Highlights &highlights)
{
    auto document = std::make_unique<QTextDocument>();
    document->setMetaInformation(QTextDocument::DocumentTitle, QStringLiteral("Notes on ") + title);
    QTextCursor cursor(document.get());
    addBlock(cursor, QStringLiteral("Notes on ") + title, 1, 18, true, false, 0, true);
    const auto noteLines = [&cursor](const QVariant &note, qreal indent) {
        // Each line of the note a paragraph of its own, as typed.
        const QStringList lines = linesOf(note);
        // Only the first line has space above it, so the lines of one note stand together.
        for (qsizetype i = 0; i < lines.size(); ++i)
            addBlock(cursor, lines[i], 0, 11, false, false, i == 0 ? 6 : 0, false, indent);
    };
    // Each section's passages after its note, in book order; a section with passages and no note has
    // its heading alone, in its place, as in the Markdown form.
    auto highlight = highlights.listed.begin();
    // `highlight` is shared with the loops below and only moves forward, so no passage is written
    // twice. A call takes the run of passages at `id` and does nothing when the next one belongs
    // to another section.
    const auto passagesOf = [&](qint64 id) {
        for (; highlight != highlights.listed.end() && highlight->section.id == id; ++highlight) {
            const HighlightRecord &record = highlight->record;
            // The colour indexes the names, so a value outside them is drawn to the nearest end:
            // -1 gives the first name.
            const int colour = std::clamp(record.colour, 0, HighlightColourNames::count - 1);
            addBlock(cursor, QStringLiteral("Passage marked %1").arg(highlights.names[std::size_t(colour)].simplified()),
                     0, 10, true, false, 10);
            for (const HighlightPiece &piece : record.pieces) {
                for (const QString &line : linesOf(piece.quote))
                    addBlock(cursor, line, 0, 11, false, true, 2, false, 24);
            }
            if (BookNotes::isNote(record.note))
                noteLines(record.note, 0);
        }
    };
    const auto heading = [&](const NoteRecord &section) {
        addBlock(cursor, NotesMarkdown::headingOf(section), 2, 13, true, false, 14);
    };
    for (const NoteRecord &record : notes) {
        // Sections with passages but no note that come before this one. With notes in 3 and 7 and
        // passages in 5 and 7, section 5 is written here before the heading of 7. passagesOf()
        // moves on by at least one passage, so the loop ends.
        while (highlight != highlights.listed.end() && highlight->section.id < record.id) {
            heading(highlight->section);
            passagesOf(highlight->section.id);
        }
        heading(record);
        if (const auto found = dates.find(record.id); found != dates.end()) {
            if (const QString line = datesLine(found->second); !line.isEmpty())
                addBlock(cursor, line, 0, 9, false, true, 2);
        }
        noteLines(record.note, 0);
        passagesOf(record.id);
    }
    // Passages after the last note; when the book has no notes, all of them are written here.
    while (highlight != highlights.listed.end()) {
        heading(highlight->section);
        passagesOf(highlight->section.id);
    }
    return document;
}

StoreResult write(const QString &path, const QString &title, const std::vector<NoteRecord> &notes,
                  const std::map<qint64, NoteDates> &dates, const NotesMarkdown::Highlights &highlights)
{
    const Format format = formatOf(path);
    if (format == Format::Markdown)
        return NotesFile::write(path, NotesMarkdown::markdown(title, notes, highlights));
    // Plain text carries neither dates nor highlights.
    if (format == Format::PlainText)
        return NotesFile::write(path, NotesMarkdown::plainText(title, notes));
    const std::unique_ptr<QTextDocument> made = document(title, notes, dates, highlights);
    QString error;
    const QByteArray bytes = documentBytes(format, *made, QStringLiteral("Notes on ") + title, error);
    // Filling both places with one arg() call keeps a "%2" in the path from being replaced in its
    // turn.
    if (!error.isEmpty() || bytes.isEmpty())
        return StoreResult::failure(QStringLiteral("The file %1 could not be written: %2.")
                                        .arg(QFileInfo(path).absoluteFilePath(),
                                             error.isEmpty() ? QStringLiteral("the document could not be made") : error));
    return NotesFile::write(path, bytes);
}

} // namespace NotesExport
