#pragma once

#include "notes/notesmarkdown.h"
#include "store/booknotes.h"

#include <QString>
#include <vector>

// What merging a notes file into a book comes to: the notes to write, and what became of each heading.
struct MergePlan
{
    std::vector<NoteChange> changes;
    int added = 0;        // the section had no note (or only blanks) and takes the imported one
    int alreadyThere = 0; // the section's note holds the imported text already
    int joined = 0;       // the section keeps its own note, and the imported text after it
    int skipped = 0;
    std::vector<NotesIssue> skippedHeadings; // in line order
};

// Merges the notes of a notes file into the notes of a book, without losing either side's text. A note
// is read as parts split at lines "----- imported": a section that has a note gains, after such a
// line, each imported part it does not hold yet; parts are the same when they are equal once their line
// ends are made alike and blanks at their start and end are left aside. So importing the same file
// again, or a file exported from a book that once imported this one, adds nothing twice.
namespace NotesMerge {

inline constexpr const char *importedLine = "----- imported";

// `book`: every section of the book, in book order (BookNotes::readAll).
MergePlan plan(const std::vector<NoteRecord> &book, const NotesDocument &document);

// `stored` with each part of `imported` it does not hold yet, after a line "----- imported".
QString joined(const QString &stored, const QString &imported);
bool holds(const QString &stored, const QString &imported);

// "3 added, 1 already there, 2 joined, 0 skipped".
QString summary(const MergePlan &plan);

} // namespace NotesMerge
