#include "notes/notesmarkdown.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

// Any file offered as a notes file: a fault names a line of it; a file read whole, written again and
// read back gives the same notes, so what an import takes in is what a later export gives out.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const int lines = int(bytes.count('\n')) + 1;
    NotesDocument document;
    if (const std::optional<NotesIssue> fault = NotesMarkdown::read(bytes, document)) {
        check(fault->line >= 1 && fault->line <= lines);
        check(!fault->message.isEmpty());
        check(document.notes.empty());
        return 0;
    }
    std::vector<NoteRecord> records;
    for (const ImportedNote &note : document.notes) {
        check(note.line >= 2 && note.line <= lines);
        records.push_back({0, note.numeral == QLatin1String("-") ? QVariant() : QVariant(note.numeral), note.page,
                           note.text});
    }
    NotesDocument again;
    check(!NotesMarkdown::read(NotesMarkdown::markdown(document.title, records), again));
    check(again.title == document.title);
    check(again.notes.size() == document.notes.size());
    for (std::size_t i = 0; i < again.notes.size(); ++i) {
        check(again.notes[i].numeral == document.notes[i].numeral);
        check(again.notes[i].page == document.notes[i].page);
        check(again.notes[i].text == document.notes[i].text);
    }
    return 0;
}
