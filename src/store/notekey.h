#pragma once

#include <QtGlobal>
#include <optional>

// Which note a version belongs to: a section's own note, or (with a passage) the note on a passage of
// that section. The note history takes one everywhere, so passage notes share its table and its window.
struct NoteKey
{
    qint64 sectionId = 0;
    std::optional<qint64> passageId; // none: the section's own note
    friend bool operator==(const NoteKey &, const NoteKey &) = default;
};

// What made the store keep a version.
enum class VersionCause {
    Typed,    // the reader's own save; saves of one sitting share one version
    Earlier,  // the text a write replaced when the history did not hold it yet (written before, or elsewhere)
    Joined,   // another writer had changed the note, and both texts were kept
    Imported, // a notes file merged into the book
    Restored, // an older version made the note again
};
