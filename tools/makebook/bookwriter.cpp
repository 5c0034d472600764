#include "bookwriter.h"

#include "store/bookconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace {

// The book as the store makes one (its page size, its search index and page and ID indexes), so that the
// reader's first open finds it ready rather than building the index itself.
StoreResult fillBook(const QString &path, const QList<SourceSection> &sections)
{
    if (StoreResult created = BookConnection::createEmpty(path); !created)
        return created;
    BookConnection book;
    if (StoreResult opened = book.open(path); !opened)
        return opened;
    std::vector<BookSection> rows;
    rows.reserve(std::size_t(sections.size()));
    for (const SourceSection &section : sections)
        rows.push_back({section.id, section.roman, section.page, section.body, section.note});
    return book.insertSections(rows);
}
}

StoreResult BookWriter::write(const QString &path, const QList<SourceSection> &sections)
{
    const QFileInfo target(path);
    if (target.isDir())
        return StoreResult::failure(QStringLiteral("%1 is a folder").arg(path));

    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open()) {
        return StoreResult::failure(QStringLiteral("cannot create a file in %1: %2")
                                        .arg(QDir::toNativeSeparators(target.absolutePath()), temporary.errorString()));
    }
    // The store makes the book itself; this file only reserved a name no one else can take.
    temporary.close();
    QFile::remove(temporary.fileName());

    if (StoreResult filled = fillBook(temporary.fileName(), sections); !filled)
        return StoreResult::failure(QStringLiteral("cannot write %1: %2").arg(path, filled.message()));

    // The temporary file is private to its creator; a book is read by whoever runs the reader.
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);

    // std::filesystem::rename replaces an existing target in one step, where QFile::rename refuses to.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporary.fileName().toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), error);
    if (error) {
        return StoreResult::failure(
            QStringLiteral("cannot replace %1: %2").arg(path, QString::fromStdString(error.message())));
    }
    temporary.setAutoRemove(false);
    // Opened once where it now stands, so that this user's reader knows the book as checked and sound.
    BookConnection checked;
    checked.open(target.absoluteFilePath());
    return {};
}
