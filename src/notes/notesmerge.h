#pragma once

#include "notes/notesmarkdown.h"
#include "store/bookhighlights.h"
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

    // The file's highlights the book does not hold yet, to put in; and the notes of those it holds that
    // gain the file's note after their own.
    std::vector<HighlightRecord> newHighlights;
    struct PassageNote
    {
        qint64 id = 0;
        int colour = 0;
        QVariant note;
    };
    std::vector<PassageNote> passageNotes;
    int highlightsAdded = 0;
    int highlightsAlreadyThere = 0; // the same quotes in the same sections
    bool hasHighlights = false;     // the file lists some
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
// The same for the file's highlights, against those the book holds (`stored`); a highlight is there
// already when the book marks the same quotes in the same sections, wherever they have moved to.
void planHighlights(MergePlan &plan, const std::vector<NoteRecord> &book, const std::vector<HighlightRecord> &stored,
                    const NotesDocument &document);

// `stored` with each part of `imported` it does not hold yet, after a line "----- imported".
QString joined(const QString &stored, const QString &imported);
bool holds(const QString &stored, const QString &imported);

// "3 added, 1 already there, 2 joined, 0 skipped", and where the file lists highlights
// "; highlights: 2 added, 1 already there".
QString summary(const MergePlan &plan);

} // namespace NotesMerge
