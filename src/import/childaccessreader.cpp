/*
 * Runs a converter program on the Access file and loads the book it writes. read() takes a
 * converter path such as findConverter() returns and has the child write into a temporary folder.
 * A crash, a timeout or a nonzero exit code becomes a failure clause, while a zero code leads to a
 * RecordCursor pass that copies the records into the caller's vector.
 */
#include "import/childaccessreader.h"

#include "store/recordcursor.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace ChildAccessReader {

namespace {
constexpr int converterTimeoutMs = 10 * 60 * 1000; // a limit book takes seconds; a hung libmdb must not hold us
}

QString findConverter(const QString &programDirectory)
{
    for (const QString &candidate : {programDirectory + QStringLiteral("/makebook"),
                                     programDirectory + QStringLiteral("/../libexec/lumivane/makebook")}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return {};
}

StoreResult read(const QString &converter, const QString &accessPath, std::vector<BookSection> *sections)
{
    // Declared before the child and the cursor, so it is destroyed after them and both are gone by
    // the time the folder is removed.
    QTemporaryDir folder;
    if (!folder.isValid())
        return StoreResult::failure(QStringLiteral("no temporary folder could be made for it (%1)").arg(folder.errorString()));
    const QString book = folder.filePath(QStringLiteral("converted.mdb"));

    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(converter, {QStringLiteral("--from-access"), accessPath, book});
    if (!child.waitForStarted())
        return StoreResult::failure(QStringLiteral("its converter %1 could not be started (%2)").arg(converter, child.errorString()));
    if (!child.waitForFinished(converterTimeoutMs)) {
        child.kill();
        // kill() does not wait for the child, so this lets it really end before its QProcess and
        // the folder go.
        child.waitForFinished();
        return StoreResult::failure(QStringLiteral("its converter did not finish"));
    }
    // Tested before the exit code, which means nothing after a crash.
    if (child.exitStatus() == QProcess::CrashExit)
        return StoreResult::failure(QStringLiteral("reading it stopped the converter (the file may be damaged)"));
    if (child.exitCode() != 0) {
        // libmdb may say things of its own first; the converter's verdict is its last line.
        QString reason;
        const QStringList lines = QString::fromUtf8(child.readAllStandardError()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            // The prefix is 10 characters long, hence mid(10). From "makebook: The Access book
            // a.mdb could not be converted: it has no table tblMain." the steps below leave "it
            // has no table tblMain".
            if (line.startsWith(QLatin1String("makebook: ")))
                reason = line.mid(10).trimmed();
        }
        reason.remove(QRegularExpression(QStringLiteral("^The Access book .* could not be converted: ")));
        if (reason.endsWith(QLatin1Char('.')))
            reason.chop(1);
        return StoreResult::failure(reason.isEmpty() ? QStringLiteral("its converter failed") : reason);
    }

    RecordCursor cursor;
    cursor.setDatabaseName(book);
    if (StoreResult opened = cursor.refresh(); !opened)
        return opened;
    // Reached only once the book is open, so earlier failures leave the caller's vector as it was.
    sections->clear();
    sections->reserve(static_cast<size_t>(cursor.recordCount()));
    for (; cursor.hasCurrentRecord(); cursor.moveNext()) {
        sections->push_back({cursor.field(BookField::Id).toLongLong(), cursor.field(BookField::Roman),
                             cursor.field(BookField::Page).toLongLong(), cursor.field(BookField::Body),
                             cursor.field(BookField::Note)});
    }
    return {};
}

} // namespace ChildAccessReader
