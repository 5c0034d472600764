#pragma once

#include "notes/notesmarkdown.h"
#include "store/booknotes.h"
#include "store/notehistory.h"
#include "base/storeresult.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTextDocument;

// The reader's notes exported as a file, its form chosen by the file's extension: the Markdown notes file
// (.md, and any name without another known extension: what --import-notes reads back) and plain text
// (.txt) as NotesMarkdown writes them; HTML (.html, .htm), OpenDocument Text (.odt) and PDF (.pdf) as a
// document made by Qt's own writers, with the book's title, then each note under its section and page
// with when it was first written and last changed.
namespace NotesExport {

enum class Format { Markdown, PlainText, Html, OpenDocument, Pdf };

Format formatOf(const QString &path);
// Whether the format needs a QGuiApplication (fonts and page layout).
bool isDocument(Format format);
// The save dialog's filter, Markdown first.
QString saveFilter();

// "2026-12-01 09:30" in the reader's own time, as the history window shows it; empty for no time.
QString shownTime(const QDateTime &time);

// The document the HTML, ODT and PDF forms are written from: each section's note, then the passages
// marked there, each with its colour's name, its quoted words and its note.
std::unique_ptr<QTextDocument> document(const QString &title, const std::vector<NoteRecord> &notes,
                                        const std::map<qint64, NoteDates> &dates,
                                        const NotesMarkdown::Highlights &highlights = {});

// Writes the file in the form its name asks for, whole or not at all: a failure names it, and a file
// that was there is kept as it was. The Markdown and document forms carry the highlights too.
StoreResult write(const QString &path, const QString &title, const std::vector<NoteRecord> &notes,
                  const std::map<qint64, NoteDates> &dates, const NotesMarkdown::Highlights &highlights = {});

} // namespace NotesExport
