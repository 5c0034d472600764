/*
 * Finds the book file and, when its folder cannot be written, provides a copy that notes can be
 * saved in. fromEnvironment() gathers the base folders, candidates() turns them into an ordered
 * list of paths, and locateBook() returns the first one FileExists() accepts. ensureWritableBook()
 * takes that path and returns the one to open, copying the book to userBookPath() if need be. That
 * path is also the first candidate, so a later start with the same environment finds the copy
 * before the shared book.
 */
#include "booklocator.h"

#include "bookschema.h"
#include "base/sentence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Joins without doubling the separator when the folder is "/" or ends with one.
QString inFolder(const QString &folder, const QString &relative)
{
    // A folder of "/" is chopped to nothing and gives "/velluna.mdb". An empty folder would give
    // the same root path, so candidates() tests programDirectory before joining it.
    QString base = folder;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base + QLatin1Char('/') + relative;
}

bool isSameFile(const QString &a, const QString &b)
{
    // The canonical path follows links and is empty for a file that does not exist. Without the
    // test for empty, two missing files would pass as the same one.
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

StoreResult copyFile(const QString &from, const QString &to)
{
    const auto failed = [&](const QString &reason) {
        return StoreResult::failure(Sentence::withCause(
            QStringLiteral("The book %1 could not be copied to %2").arg(shown(from), shown(to)), reason));
    };
    if (!QDir().mkpath(QFileInfo(to).absolutePath()))
        return failed(QStringLiteral("the folder %1 could not be created").arg(shown(QFileInfo(to).absolutePath())));
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return failed(source.errorString());
    // A temporary file beside the target, renamed over it only when complete: a half-copied book is
    // never left where the next start would find it.
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return failed(target.errorString());
    QByteArray chunk;
    // Reads up to 1 << 20 bytes (1 MiB) at a time: a book of 2.5 MiB takes three chunks, and a
    // fourth, empty read ends the loop. A read error gives an empty chunk too, so source.error()
    // is asked afterwards; without that, a cut-off copy would be committed.
    while (!(chunk = source.read(1 << 20)).isEmpty()) {
        if (target.write(chunk) != chunk.size()) {
            // Taken first, because cancelWriting() puts an error text of its own in place of this
            // one.
            const QString reason = target.errorString();
            target.cancelWriting();
            return failed(reason);
        }
    }
    if (source.error() != QFileDevice::NoError) {
        target.cancelWriting();
        return failed(source.errorString());
    }
    if (!target.commit())
        return failed(target.errorString());
    return {};
}

} // namespace

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const int fd = _wopen(reinterpret_cast<const wchar_t *>(path.utf16()), _O_RDONLY | _O_BINARY);
#else
    // O_NONBLOCK so that a FIFO with the book's name cannot hang the start-up.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
#endif
    // A refused open counts as a file that is there, so locateBook() stops at a book it may not
    // read instead of passing on to a later one.
    if (fd < 0)
        return errno == EACCES || errno == EPERM;
#ifdef Q_OS_WIN
    struct _stat status;
    const bool isFolder = _fstat(fd, &status) == 0 && (status.st_mode & _S_IFDIR);
    _close(fd);
#else
    struct stat status;
    // On Unix a folder opens for reading as a file does, so the open descriptor is asked what it
    // is. If fstat() fails, the path counts as a file.
    const bool isFolder = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    ::close(fd);
#endif
    return !isFolder;
}

BookPlaces BookPlaces::fromEnvironment(const QString &programDirectory)
{
    BookPlaces places;
    places.dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (places.dataHome.isEmpty())
        places.dataHome = inFolder(QDir::homePath(), QStringLiteral(".local/share"));
    // "/a::/b" gives two folders; a value of nothing but colons gives none and so takes the
    // defaults, as an unset variable does.
    places.dataDirs = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (places.dataDirs.isEmpty())
        places.dataDirs = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    places.currentDirectory = QDir::currentPath();
    places.programDirectory = programDirectory;
    return places;
}

QStringList BookPlaces::candidates() const
{
    const QString book = QLatin1StringView(BookSchema::fileName);
    QStringList paths;
    // The reader's own folder goes before the shared ones. With the two default data dirs each
    // call adds 3 paths, so the list has 4 x 3, the bare name, the current directory and the
    // program's folder: 15 in all.
    const auto onEveryDrive = [&](const QString &relative) {
        paths << inFolder(dataHome, relative);
        for (const QString &dir : dataDirs)
            paths << inFolder(dir, relative);
    };
    onEveryDrive(QStringLiteral("velluna/") + book);
    paths << book;
    paths << inFolder(currentDirectory.trimmed(), book);
    onEveryDrive(QStringLiteral("folioset/velluna/") + book);
    onEveryDrive(QStringLiteral("sorvex/velluna/") + book);
    onEveryDrive(QStringLiteral("tovrin/velluna/") + book);
    // Where the message for a missing book tells the reader to put it.
    if (!programDirectory.isEmpty())
        paths << inFolder(programDirectory, book);
    return paths;
}

QString BookPlaces::userBookPath() const
{
    // Must stay equal to the first path candidates() adds, or the next start could find the
    // read-only book before the copy.
    return inFolder(dataHome, QStringLiteral("velluna/") + QLatin1StringView(BookSchema::fileName));
}

QString locateBook(const BookPlaces &places)
{
    for (const QString &candidate : places.candidates()) {
        if (FileExists(candidate))
            return candidate;
    }
    return {};
}

WritableBook ensureWritableBook(const QString &foundPath, const BookPlaces &places,
                                const std::function<bool(const QString &folder)> &canWriteFolder)
{
    if (foundPath.isEmpty())
        return {{}, false, StoreResult::failure(QStringLiteral("No book file was found to open."))};
    // For the bare relative candidate, absolutePath() gives the current directory. The folder is
    // tested rather than the file, since SQLite makes its journal beside the book.
    if (canWriteFolder(QFileInfo(foundPath).absolutePath()))
        return {foundPath, false, {}};
    const QString userBook = places.userBookPath();
    // Nowhere better to copy it to: notes will fail with a message when they are saved.
    if (isSameFile(foundPath, userBook))
        return {foundPath, false, {}};
    // Copying again would replace this file and the notes already written in it.
    if (FileExists(userBook))
        return {userBook, false, {}};
    if (StoreResult copied = copyFile(foundPath, userBook); !copied)
        return {foundPath, false, copied};
    // `copied` is true on this path only, when the copy was made by this very call.
    return {userBook, true, {}};
}

bool canWriteFolder(const QString &folder)
{
    // The X's become a unique name, so the probe cannot overwrite a file, and QTemporaryFile
    // removes it when `probe` goes out of scope.
    QTemporaryFile probe(inFolder(folder, QStringLiteral(".lumivane-write-check-XXXXXX")));
    return probe.open();
}
