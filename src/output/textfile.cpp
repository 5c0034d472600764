#include "output/textfile.h"

#include "base/sentence.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <cerrno>
#include <cstring>

namespace TextFile {

namespace {

// Qt tells a write cut short by a full disk or a size cap as "Unknown error", so the system's own
// word for it is taken while errno still holds it.
QString writeFailureReason(const QFileDevice &file, int error)
{
    if (error == ENOSPC || error == EFBIG)
        return QString::fromLocal8Bit(std::strerror(error));
    return file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("only part of it could be written");
}

} // namespace

QByteArray encode(const QString &text)
{
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

StoreResult write(const QString &path, const QString &text)
{
    const QString sentence = QStringLiteral("The file %1 could not be written")
                                 .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return StoreResult::failure(Sentence::withCause(sentence, file.errorString()));
    const QByteArray bytes = encode(text);
    // commit() alone does not see a failed final flush (a full disk), so every step is checked here.
    errno = 0;
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = writeFailureReason(file, errno);
        file.cancelWriting();
        file.commit();
        return StoreResult::failure(Sentence::withCause(sentence, reason));
    }
    if (!file.commit())
        return StoreResult::failure(Sentence::withCause(sentence, file.errorString()));
    return {};
}

} // namespace TextFile
