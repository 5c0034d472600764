#include "notes/notesexchange.h"

#include "notes/notesexport.h"
#include "notes/notesfile.h"
#include "notes/notesmarkdown.h"
#include "store/bookconnection.h"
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
    return NotesExport::write(outPath, BookFacts::titleOf(book), notes, dates);
}

StoreResult importNotes(const QString &bookPath, const QString &inPath, MergePlan &plan, const QString &lockFolder)
{
    plan = {};
    // The whole file is read and checked before the book is so much as opened.
    QByteArray bytes;
    if (StoreResult read = NotesFile::read(inPath, bytes); !read)
        return nothingImported(read.message() + QLatin1Char('.'));
    NotesDocument document;
    if (const std::optional<NotesIssue> fault = NotesMarkdown::read(bytes, document))
        return nothingImported(QStringLiteral("%1:%2: %3.").arg(shown(inPath), QString::number(fault->line), fault->message));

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
    MergePlan merged = NotesMerge::plan(sections, document);
    if (!merged.changes.empty()) {
        if (StoreResult written = BookNotes::writeAll(book, merged.changes); !written)
            return StoreResult::failure(written.message());
    }
    plan = std::move(merged);
    return {};
}

} // namespace NotesExchange
