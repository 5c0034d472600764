/*
 * Turns an Access book into a book of the store's own format, either in place of the original or
 * at a path the caller gives. Both ways run through one sequence: read every section into memory,
 * write them to a temporary file in the target's folder, read that file back against the sections,
 * keep the original if a backup name was given, then rename the temporary onto the target. The
 * target is not touched before that last rename, so a failing step has just the temporary, and
 * perhaps a backup, to clear away. The backup name is chosen at construction and again after each
 * successful conversion in place.
 */
#include "import/accessconversion.h"

#include "import/jetbookreader.h"
#include "store/bookconnection.h"
#include "store/bookfield.h"
#include "store/criteria.h"
#include "store/recordcursor.h"
#include "base/sentence.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <array>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// After this many conversions beside each other something else is wrong; the reader is told instead.
constexpr int backupNamesTried = 99;
// Files are copied and compared in pieces of 1,048,576 bytes, so a large book is never held in
// memory whole.
constexpr qint64 copyChunk = 1 << 20;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Going through UTF-16 leaves the conversion to the platform's own path encoding to the standard
// library, so names outside ASCII survive.
std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// The store reports whole sentences; inside our own sentence they become a clause.
QString clause(QString sentence)
{
    if (sentence.endsWith(QLatin1Char('.')))
        sentence.chop(1);
    // The second letter is looked at so that abbreviations keep their capitals: "Disk full."
    // becomes "disk full", while "SQL error." becomes "SQL error".
    if (sentence.size() > 1 && sentence.at(0).isUpper() && sentence.at(1).isLower())
        sentence[0] = sentence.at(0).toLower();
    return sentence;
}

void removeBook(const QString &path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// Finds an unused name beside the target; for "Book.db" it is ".Book.db.converting-" and six
// random characters. Staying in the target's folder lets the final rename work within one file
// system. `path` is set only on success, which is how convert knows whether there is a temporary
// to remove.
StoreResult reserveTemporary(const QString &target, QString *path)
{
    const QFileInfo info(target);
    QTemporaryFile reserved(info.absoluteDir().filePath(QStringLiteral(".%1.converting-XXXXXX").arg(info.fileName())));
    if (!reserved.open())
        return StoreResult::failure(QStringLiteral("no file can be created in the folder %1 (%2)")
                                        .arg(shown(info.absolutePath()), reserved.errorString()));
    // The name only: the store creates the book itself and refuses a file that is already there.
    *path = reserved.fileName();
    // `reserved` deletes its file as it goes out of scope here, which leaves the name free for the
    // store to create.
    return {};
}

StoreResult writeBook(const QString &path, const std::vector<BookSection> &sections)
{
    if (StoreResult created = BookConnection::createEmpty(path); !created)
        return created;
    BookConnection connection;
    if (StoreResult opened = connection.open(path); !opened)
        return opened;
    return connection.insertSections(sections);
}

// A missing text equals only a missing text, not an empty one. The stored type counts too: a
// number 12 does not pass for the text "12".
bool sameText(const QVariant &expected, const QVariant &stored)
{
    if (expected.isValid() != stored.isValid())
        return false;
    return !expected.isValid() || (stored.typeId() == QMetaType::QString && stored.toString() == expected.toString());
}

// Reads the new book back the way the reader will read it, and names the first thing that differs.
StoreResult checkBook(const QString &path, const std::vector<BookSection> &sections)
{
    RecordCursor cursor;
    cursor.setDatabaseName(path);
    if (StoreResult opened = cursor.refresh(); !opened)
        return StoreResult::failure(QStringLiteral("the new book cannot be opened: %1").arg(clause(opened.message())));
    // The counts must agree first, because the loop below walks both books side by side, one
    // section per step. It therefore also needs `sections` in the order in which the cursor
    // delivers them.
    if (cursor.recordCount() != int(sections.size()))
        return StoreResult::failure(QStringLiteral("the new book holds %1 sections, where the Access book has %2")
                                        .arg(cursor.recordCount())
                                        .arg(sections.size()));
    for (const BookSection &expected : sections) {
        const QVariant id = cursor.field(BookField::Id);
        if (id.toLongLong() != expected.id)
            return StoreResult::failure(
                QStringLiteral("the new book has the ID %1 where the Access book has %2").arg(id.toLongLong()).arg(expected.id));
        // The page needs its own validity test, since toLongLong turns a missing value into 0 and
        // would let it pass for page 0.
        const std::array<std::pair<const char *, bool>, 4> fields = {{
            {"roman", sameText(expected.roman, cursor.field(BookField::Roman))},
            {"page", cursor.field(BookField::Page).isValid() && cursor.field(BookField::Page).toLongLong() == expected.page},
            {"body", sameText(expected.body, cursor.field(BookField::Body))},
            {"note", sameText(expected.note, cursor.field(BookField::Note))},
        }};
        for (const auto &[name, same] : fields) {
            if (!same)
                return StoreResult::failure(
                    QStringLiteral("the %1 of the section with ID %2 reads back differently from the new book")
                        .arg(QLatin1StringView(name))
                        .arg(expected.id));
        }
        // This also runs after the last section, so stepping on from there must not be reported as
        // a failure.
        if (StoreResult moved = cursor.moveNext(); !moved)
            return StoreResult::failure(QStringLiteral("the new book cannot be read: %1").arg(clause(moved.message())));
    }
    return {};
}

bool sameBytes(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        const QByteArray chunk = first.read(copyChunk);
        if (chunk.isEmpty() || second.read(copyChunk) != chunk)
            return false;
    }
    // The loop can end without a mismatch, so equality is granted only if neither file met an
    // error. Two empty files count as the same.
    return first.error() == QFileDevice::NoError && second.error() == QFileDevice::NoError;
}

StoreResult copyExactly(const QString &from, const QString &to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return StoreResult::failure(source.errorString());
    // QSaveFile writes beside `to` and takes that name only at commit, so a copy broken off
    // halfway never appears under the backup's name.
    QSaveFile copy(to);
    if (!copy.open(QIODevice::WriteOnly))
        return StoreResult::failure(copy.errorString());
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(copyChunk);
        // An empty chunk before the end of the source means that reading failed, not that the copy
        // is done. The reason is fetched before cancelWriting, while it still belongs to the
        // failure.
        if (chunk.isEmpty() || copy.write(chunk) != chunk.size()) {
            const QString reason = chunk.isEmpty() ? source.errorString() : copy.errorString();
            copy.cancelWriting();
            return StoreResult::failure(reason);
        }
    }
    if (!copy.commit())
        return StoreResult::failure(copy.errorString());
    // The copy would otherwise carry the time of copying. Failing to set the time is not an error,
    // as the content is what matters.
    QFile kept(to);
    if (kept.open(QIODevice::ReadWrite))
        kept.setFileTime(QFileInfo(from).lastModified(), QFileDevice::FileModificationTime);
    kept.close();
    if (!sameBytes(from, to)) {
        QFile::remove(to);
        return StoreResult::failure(QStringLiteral("the copy does not read back the same as the original"));
    }
    return {};
}

// A hard link gives the original a second name without copying anything; when the new book is
// later renamed over the first name, the second still leads to the old content. Where a link
// cannot be made, a verified copy takes its place.
StoreResult keepOriginal(const QString &original, const QString &backup, bool useHardLinks)
{
    const auto failed = [&](const QString &reason) {
        return StoreResult::failure(QStringLiteral("the original could not be kept as %1 (%2)").arg(shown(backup), reason));
    };
    const QFileInfo existing(backup);
    // exists() follows links and says no for one that leads nowhere, so links are asked about
    // separately.
    if (existing.exists() || existing.isSymLink())
        return failed(QStringLiteral("a file of that name is already there"));
    if (useHardLinks) {
        std::error_code error;
        std::filesystem::create_hard_link(fsPath(original), fsPath(backup), error);
        if (!error)
            return {};
        // The name was taken after the check above. Falling through to the copy would replace that
        // file, because QSaveFile overwrites on commit.
        if (error == std::errc::file_exists)
            return failed(QStringLiteral("a file of that name is already there"));
    }
    if (StoreResult copied = copyExactly(original, backup); !copied)
        return failed(copied.message());
    return {};
}

// A rename is only lasting once the folder that holds the names is on the disk.
void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    // Failure is ignored here: the rename has already happened, and the new book is in place
    // either way.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

} // namespace

AccessConversion::AccessConversion(const QString &accessPath)
    : m_accessPath(QFileInfo(accessPath).absoluteFilePath()),
      m_kind(AccessFile::kindOf(accessPath)),
      m_backupPath(freeBackupPath(accessPath))
{
}

// For "Book.mdb" it tries "Book-access-original.mdb", then "Book-access-original-2.mdb" and so on
// up to "-99". An empty result means that all were taken, and convertInPlace then refuses to
// start.
QString AccessConversion::freeBackupPath(const QString &path)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString stem = info.completeBaseName() + QStringLiteral("-access-original");
    for (int n = 1; n <= backupNamesTried; ++n) {
        const QString name = stem + (n == 1 ? QString() : QStringLiteral("-%1").arg(n)) + suffix;
        const QFileInfo candidate(info.absoluteDir().filePath(name));
        if (!candidate.exists() && !candidate.isSymLink())
            return candidate.absoluteFilePath();
    }
    return {};
}

QString AccessConversion::question() const
{
    const QString kept = m_backupPath.isEmpty()
                             ? QStringLiteral("The original file will be kept, unchanged, beside the new book.")
                             : QStringLiteral("The original file will be kept, unchanged, beside the new book as %1.")
                                   .arg(QFileInfo(m_backupPath).fileName());
    // All three texts go into one arg call, so a "%2" inside a file name is not mistaken for a
    // placeholder.
    return QStringLiteral("The file %1 is a Microsoft Access book (%2) from the earlier Windows edition. Lumivane "
                          "cannot open it as it is, but it can convert it, with all your notes, into a book it can "
                          "open.\r\n\r\n%3\r\n\r\nConvert it now?")
        .arg(shown(m_accessPath), AccessFile::describe(m_kind), kept);
}

StoreResult AccessConversion::convertInPlace()
{
    if (m_backupPath.isEmpty())
        return StoreResult::failure(
            QStringLiteral("The Access book %1 could not be converted: there is no free name beside it to keep the "
                           "original under.\r\n\r\nThe original file is unchanged.")
                .arg(shown(m_accessPath)));
    // Source and target are the same path here, so a backup name must be passed: the final rename
    // replaces the original.
    StoreResult converted = convert({m_accessPath, QString(), m_accessPath, m_backupPath});
    if (converted) {
        // The next conversion beside this one must not take the name now used.
        m_backupPath = freeBackupPath(m_accessPath);
        return converted;
    }
    // The promise in the message holds because convert has no failing exit after its rename has
    // succeeded.
    return StoreResult::failure(
        Sentence::withCause(QStringLiteral("The Access book %1 could not be converted").arg(shown(m_accessPath)),
                            converted.message())
        + QStringLiteral("\r\n\r\nThe original file is unchanged."));
}

// The original stays under its own name, so no backup is made. A file already at `target` is
// replaced.
StoreResult AccessConversion::convertTo(const QString &target)
{
    const QFileInfo targetInfo(target);
    const auto failed = [&](const QString &reason) {
        return StoreResult::failure(Sentence::withCause(
            QStringLiteral("The Access book %1 could not be converted").arg(shown(m_accessPath)), reason));
    };
    if (targetInfo.isDir())
        return failed(QStringLiteral("%1 is a folder").arg(shown(target)));
    // Canonical paths see through symbolic links and differing spellings. Existence is tested
    // first because a missing file has an empty canonical path.
    if (targetInfo.exists() && targetInfo.canonicalFilePath() == QFileInfo(m_accessPath).canonicalFilePath())
        return failed(QStringLiteral("the new book would be written over it"));
    StoreResult converted = convert({m_accessPath, QString(), targetInfo.absoluteFilePath(), QString()});
    return converted ? converted : failed(converted.message());
}

// Called before each step begins. `files.temporary` is still empty at Step::Reading and filled
// from Step::Writing on.
void AccessConversion::tell(Step step, const Files &files) const
{
    if (m_observer)
        m_observer(step, files);
}

StoreResult AccessConversion::convert(Files files)
{
    m_sectionCount = 0;
    // Captures `files` by reference, so it sees the temporary's name once that is reserved further
    // down and removes the file from then on.
    const auto failed = [&](const QString &reason) {
        if (!files.temporary.isEmpty())
            removeBook(files.temporary);
        return StoreResult::failure(reason);
    };

    tell(Step::Reading, files);
    std::vector<BookSection> sections;
    if (StoreResult read = m_reader ? m_reader(files.access, &sections)
                                    : JetBookReader::read(files.access, &sections, m_readSize);
        !read)
        return failed(read.message());

    if (StoreResult reserved = reserveTemporary(files.target, &files.temporary); !reserved)
        return failed(QStringLiteral("the new book could not be written: %1").arg(reserved.message()));
    tell(Step::Writing, files);
    if (StoreResult written = writeBook(files.temporary, sections); !written)
        return failed(QStringLiteral("the new book could not be written: %1").arg(clause(written.message())));

    tell(Step::Checking, files);
    if (StoreResult checked = checkBook(files.temporary, sections); !checked)
        return failed(checked.message());

    // The original is kept only after the new book has passed its check, so a failed reading,
    // writing or check leaves no backup behind.
    const bool keeping = !files.backup.isEmpty();
    if (keeping) {
        tell(Step::KeepingOriginal, files);
        // The backup is not removed on this path: the name may belong to a file that was there
        // before.
        if (StoreResult kept = keepOriginal(files.access, files.backup, m_useHardLinks); !kept)
            return failed(kept.message());
    }

    tell(Step::Placing, files);
    std::error_code error;
    // Unlike QFile::rename, this replaces an existing target, which a conversion in place depends
    // on.
    std::filesystem::rename(fsPath(files.temporary), fsPath(files.target), error);
    if (error) {
        // The backup is a second name for the original, or a copy of it: dropping it leaves the original alone.
        if (keeping)
            QFile::remove(files.backup);
        return failed(QStringLiteral("the new book could not be put in place of %1 (%2)")
                          .arg(shown(files.target), QString::fromStdString(error.message())));
    }
    syncFolder(QFileInfo(files.target).absolutePath());
    // Set last, so the count stays 0 after any failure.
    m_sectionCount = int(sections.size());
    return {};
}
