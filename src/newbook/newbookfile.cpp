#include "newbookfile.h"

#include "store/bookconnection.h"
#include "store/bookfacts.h"
#include "store/checkedbooks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <filesystem>
#include <system_error>

namespace NewBookFile {
namespace {

// The book as the store makes one (its page size, its search index and page and ID indexes), so that the
// reader's first open finds it ready rather than building the index itself.
StoreResult fillBook(const QString &path, const std::vector<BookSection> &sections, const QString &title)
{
    if (StoreResult created = BookConnection::createEmpty(path); !created)
        return created;
    BookConnection book;
    if (StoreResult opened = book.open(path); !opened)
        return opened;
    if (StoreResult inserted = book.insertSections(sections); !inserted)
        return inserted;
    if (!title.trimmed().isEmpty())
        return BookFacts::writeTitle(book, title.simplified());
    return {};
}

bool asked(const StopRequested &stopRequested)
{
    return stopRequested && stopRequested();
}

} // namespace

Written write(const QString &path, const std::vector<BookSection> &sections, const QString &title,
              const StopRequested &stopRequested)
{
    const QFileInfo target(path);
    if (target.isDir())
        return {StoreResult::failure(QStringLiteral("%1 is a folder").arg(path))};

    QTemporaryFile temporary(target.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(target.fileName())));
    if (!temporary.open()) {
        return {StoreResult::failure(QStringLiteral("cannot create a file in %1: %2")
                                         .arg(QDir::toNativeSeparators(target.absolutePath()), temporary.errorString()))};
    }
    // The store makes the book itself; this file only reserved a name no one else can take.
    temporary.close();
    QFile::remove(temporary.fileName());
    // From here the temporary name is ours to clear away on every path but success. The store keeps a
    // record of the file it made and checked there, which the name must not keep once the file is gone.
    const auto forgetTemporary = [&temporary] {
        CheckedBooks::forget(QFileInfo(temporary.fileName()).canonicalFilePath());
    };
    const auto removeTemporary = [&temporary, &forgetTemporary] {
        forgetTemporary();
        QFile::remove(temporary.fileName());
        QFile::remove(temporary.fileName() + QStringLiteral("-journal"));
    };

    if (asked(stopRequested))
        return {{}, true};
    if (StoreResult filled = fillBook(temporary.fileName(), sections, title); !filled) {
        removeTemporary();
        return {StoreResult::failure(QStringLiteral("cannot write %1: %2").arg(path, filled.message()))};
    }
    if (asked(stopRequested)) {
        removeTemporary();
        return {{}, true};
    }

    // The temporary file is private to its creator; a book is read by whoever runs the reader.
    QFile::setPermissions(temporary.fileName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                    | QFileDevice::ReadGroup | QFileDevice::ReadOther);

    forgetTemporary();
    // std::filesystem::rename replaces an existing target in one step, where QFile::rename refuses to.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(temporary.fileName().toStdU16String()),
                            std::filesystem::path(target.absoluteFilePath().toStdU16String()), error);
    if (error) {
        removeTemporary();
        return {StoreResult::failure(
            QStringLiteral("cannot replace %1: %2").arg(path, QString::fromStdString(error.message())))};
    }
    temporary.setAutoRemove(false);
    // Opened once where it now stands, so that this user's reader knows the book as checked and sound.
    BookConnection checked;
    checked.open(target.absoluteFilePath());
    return {};
}

} // namespace NewBookFile
