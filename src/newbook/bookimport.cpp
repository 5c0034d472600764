#include "bookimport.h"

#include "epubbook.h"
#include "markdownbook.h"
#include "newbookfile.h"
#include "plaintextbook.h"

#include <QFileInfo>

namespace BookImport {

std::optional<Kind> kindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("epub"))
        return Kind::Epub;
    if (suffix == QLatin1String("md") || suffix == QLatin1String("markdown"))
        return Kind::Markdown;
    if (suffix == QLatin1String("txt"))
        return Kind::Text;
    return std::nullopt;
}

ImportOutcome read(Kind kind, const QString &path, ImportedBook *book, const ImportProgress &progress)
{
    switch (kind) {
    case Kind::Epub:
        return EpubBook::read(path, book, progress);
    case Kind::Markdown:
        return MarkdownBook::read(path, book);
    case Kind::Text:
        return PlainTextBook::read(path, book);
    }
    return {};
}

ImportOutcome make(Kind kind, const QString &in, const QString &out, QStringList *notices,
                   const ImportProgress &progress)
{
    // The read is most of the work; the write is the last step of ten.
    constexpr int readSteps = 9;
    const ImportProgress reading = [&progress](int done, int total) {
        return !progress || progress(total > 0 ? done * readSteps / total : 0, readSteps + 1);
    };
    ImportedBook book;
    if (ImportOutcome read = BookImport::read(kind, in, &book, reading); !read)
        return read;
    if (!reading(1, 1))
        return {{}, true};
    const NewBookFile::Written written =
        NewBookFile::write(out, book.sections, book.title, [&progress] { return progress && !progress(readSteps, readSteps + 1); });
    if (written.stopped)
        return {{}, true};
    if (!written.result)
        return {written.result};
    if (progress)
        progress(readSteps + 1, readSteps + 1);
    if (notices)
        *notices = book.notices;
    return {};
}

} // namespace BookImport
