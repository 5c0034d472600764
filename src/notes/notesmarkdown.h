#pragma once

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

struct NotesDocument
{
    QString title;
    std::vector<ImportedNote> notes;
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

QByteArray markdown(const QString &title, const std::vector<NoteRecord> &notes);
// The same without the # marks, the escapes or the end line: UTF-8 with CR LF line ends.
QByteArray plainText(const QString &title, const std::vector<NoteRecord> &notes);

// Reads a Markdown notes file whole, or gives the fault that keeps it from being read whole (not UTF-8,
// a NUL byte, no title line, text before the first heading, no end line), with its line.
std::optional<NotesIssue> read(const QByteArray &bytes, NotesDocument &document);

} // namespace NotesMarkdown
