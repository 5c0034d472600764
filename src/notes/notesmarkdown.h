#pragma once

#include "settings/highlightcolournames.h"
#include "store/bookhighlights.h"
#include "store/booknotes.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// A place in a notes file, and what is wrong there.
struct NotesIssue
{
    int line = 0;
    QString message;
};

// A note as a notes file holds it: the heading's numeral ("-" for none) and page, and the text.
struct ImportedNote
{
    int line = 0; // of its heading
    QString numeral;
    qint64 page = 0;
    QString text; // CR LF line ends, as the book keeps notes
};

// A highlight as the reader's book holds it, with the section it starts in (numeral and page).
struct ListedHighlight
{
    HighlightRecord record;
    NoteRecord section;
};

// A highlight as a notes file holds it, under the heading of the section it starts in. Its pieces name
// their sections by how many sections after that one they lie, so another copy of the book places them.
struct ImportedHighlight
{
    int line = 0; // of its "### " heading
    QString numeral;
    qint64 page = 0;
    struct Piece
    {
        int sectionsAfter = 0;
        int start = 0;
        int end = 0;
        bool found = true;
        QString quote; // CR LF line ends, as the sections' texts have them
    };
    int colour = 0;
    QVariant note; // LF line ends, as the passage window writes them; invalid for none
    QDateTime made;
    QDateTime changed;
    std::vector<Piece> pieces;
};

struct NotesDocument
{
    QString title;
    std::vector<ImportedNote> notes;
    std::vector<ImportedHighlight> highlights;
    std::vector<NotesIssue> skipped; // "## " lines that are no section heading
};

// The reader's notes as one file: Markdown to keep, read back and merge into another copy of the book,
// or plain text to read. The Markdown form, UTF-8 with LF line ends:
//
//   # Notes on <title>
//
//   ## Section XII, page 34
//
//   <the note's lines, as typed>
//
//   <!-- end of notes -->
//
// Each note's lines stand between one blank line after its heading and one before the next heading, so
// blank lines at a note's start or end survive. A note line that begins with '#', '<' or '\' gets one
// backslash in front (which Markdown itself shows as the plain character), so that no line of a note can
// pass for a heading or for the end line; reading takes one leading backslash off every note line. The
// end line tells a whole file from one cut short.
namespace NotesMarkdown {

// How a section's numeral stands in a heading: blanks run together, "-" for a section without one.
QString numeralOf(const QVariant &roman);
// "Section XII, page 34".
QString headingOf(const NoteRecord &record);

// The highlights a notes file carries: `listed` in book order, each under its first section's heading
// with its colour's name in `names`; `bookOrder` is every section's ID in book order, for how far a
// piece lies after the first.
struct Highlights
{
    std::vector<ListedHighlight> listed;
    HighlightColourNames::Names names = HighlightColourNames::defaultNames();
    std::vector<qint64> bookOrder;
};

QByteArray markdown(const QString &title, const std::vector<NoteRecord> &notes, const Highlights &highlights = {});
// The same without the # marks, the escapes or the end line: UTF-8 with CR LF line ends.
QByteArray plainText(const QString &title, const std::vector<NoteRecord> &notes);

// Reads a Markdown notes file whole, or gives the fault that keeps it from being read whole (not UTF-8,
// a NUL byte, no title line, text before the first heading, no end line), with its line.
std::optional<NotesIssue> read(const QByteArray &bytes, NotesDocument &document);

} // namespace NotesMarkdown
