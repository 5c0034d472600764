/*
 * Writes a book's notes and highlights to a file and merges such a file back into a book,
 * reporting by return value and not by a window. Export gathers what it needs from the book before
 * it writes. Import checks the file, locks and opens the book, plans the merge against what is
 * stored, then writes section notes, new highlights and passage notes in that order. A failed step
 * ends the work at once.
 */
#include "notes/notesexchange.h"

#include "notes/notesexport.h"
#include "notes/notesfile.h"
#include "notes/notesmarkdown.h"
#include "settings/settingsstore.h"
#include "store/bookconnection.h"
#include "store/bookhighlights.h"
#include "store/bookfacts.h"
#include "store/bookobjects.h"
#include "store/booknotes.h"
#include "base/sentence.h"
#include "store/notehistory.h"

#include <QDir>

namespace NotesExchange {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// For failures before the first write. The reason brings its own full stop: "notes.md:12: Bad
// heading." becomes "notes.md:12: Bad heading. Nothing was imported."
StoreResult nothingImported(const QString &reason)
{
    return StoreResult::failure(reason + QStringLiteral(" Nothing was imported."));
}

} // namespace

StoreResult exportNotes(const QString &bookPath, const QString &outPath)
{
    BookConnection book;
    if (StoreResult opened = book.open(bookPath); !opened)
        return opened;
    std::vector<NoteRecord> notes;
    if (StoreResult read = BookNotes::readAll(book, notes, true); !read)
        return read;
    std::map<qint64, NoteDates> dates;
    if (StoreResult read = NoteHistory::dates(book, dates); !read)
        return read;
    // A second reading with the flag off; its ids become the book order that the highlights are
    // written with.
    std::vector<NoteRecord> sections;
    if (StoreResult read = BookNotes::readAll(book, sections, false); !read)
        return read;
    std::vector<HighlightRecord> records;
    std::map<qint64, NoteRecord> places;
    if (StoreResult read = BookHighlights::readAll(book, records); !read)
        return read;
    if (StoreResult read = BookHighlights::readSections(book, places); !read)
        return read;
    NotesMarkdown::Highlights highlights;
    for (HighlightRecord &record : records) {
        // The place is looked up before the record is moved from. A section missing from the map
        // leaves an empty NoteRecord beside the highlight.
        const auto place = places.find(record.firstSection());
        highlights.listed.push_back({std::move(record), place != places.end() ? place->second : NoteRecord{}});
    }
    for (const NoteRecord &section : sections)
        highlights.bookOrder.push_back(section.id);
    highlights.names = HighlightColourNames::load(SettingsStore());
    // The output comes last, so a book that cannot be read leaves an existing file at outPath as
    // it was.
    return NotesExport::write(outPath, BookFacts::titleOf(book), notes, dates, highlights);
}

StoreResult importNotes(const QString &bookPath, const QString &inPath, MergePlan &plan, const QString &lockFolder)
{
    plan = {};
    // The whole file is read and checked before the book is so much as opened.
    QByteArray bytes;
    if (StoreResult read = NotesFile::read(inPath, bytes); !read)
        return nothingImported(read.message() + QLatin1Char('.'));
    NotesDocument document;
    // The three texts are filled in by one call, so a "%2" within the path is not taken for a
    // marker.
    if (const std::optional<NotesIssue> fault = NotesMarkdown::read(bytes, document))
        return nothingImported(QStringLiteral("%1:%2: %3.").arg(shown(inPath), QString::number(fault->line), fault->message));

    // Declared before the connection and so destroyed after it: on each return below, the
    // connection goes before the lock does.
    BookLock lock(bookPath, lockFolder);
    if (!lock.tryLock() && lock.heldByAnother())
        return nothingImported(QStringLiteral("The book %1 is open in a running reader (%2): close that reader, "
                                              "then import again.")
                                   .arg(shown(bookPath), lock.holder()));
    if (!lock.isLocked())
        return nothingImported(QStringLiteral("The lock file %1 that keeps readers from the book meanwhile could "
                                              "not be made.")
                                   .arg(shown(lock.lockPath())));
    BookConnection book;
    if (StoreResult opened = book.open(bookPath); !opened)
        return nothingImported(opened.message());
    if (const QString cause = book.readOnlyCause(); !cause.isEmpty()) {
        // Said on the command line, where a line ends with LF alone.
        return StoreResult::failure(
            nothingImported(Sentence::withCause(QStringLiteral("The notes cannot be imported into %1").arg(shown(bookPath)),
                                                cause))
                .message()
            + QLatin1Char('\n') + BookObjects::cleanBook(bookPath).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    }
    std::vector<NoteRecord> sections;
    if (StoreResult read = BookNotes::readAll(book, sections, false); !read)
        return nothingImported(read.message());
    // The plan is made in memory, and planHighlights() adds to the same one. The stored sections
    // and highlights are both read before the first write, so a failed read changes nothing.
    MergePlan merged = NotesMerge::plan(sections, document);
    std::vector<HighlightRecord> stored;
    if (StoreResult read = BookHighlights::readAll(book, stored); !read)
        return nothingImported(read.message());
    NotesMerge::planHighlights(merged, sections, stored, document);
    // From here on a failure no longer says that nothing was imported, since an earlier step may
    // already have changed the book. A plan with no changes, new highlights or passage notes
    // writes nothing.
    if (!merged.changes.empty()) {
        if (StoreResult written = BookNotes::writeAll(book, merged.changes); !written)
            return StoreResult::failure(written.message());
    }
    if (!merged.newHighlights.empty()) {
        if (StoreResult written = BookHighlights::insertAll(book, merged.newHighlights); !written)
            return StoreResult::failure(written.message());
    }
    for (const MergePlan::PassageNote &note : merged.passageNotes) {
        if (StoreResult written = BookHighlights::change(book, note.id, note.colour, note.note,
                                                         QDateTime::currentDateTimeUtc());
            !written)
            return StoreResult::failure(written.message());
    }
    // A book rebuilt with corrected texts: each quote is looked for again near where it was.
    if (!merged.newHighlights.empty()) {
        // This has to follow insertAll(), so that the new highlights are in the book to be looked
        // for; an import that adds none skips it.
        BookHighlights::Reanchoring moved;
        if (StoreResult written = BookHighlights::reanchor(book, moved); !written)
            return StoreResult::failure(written.message());
    }
    // The caller's plan was cleared at the start and is filled only here, so after a failure it is
    // empty.
    plan = std::move(merged);
    return {};
}

} // namespace NotesExchange
