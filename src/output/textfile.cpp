#include "output/textfile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

namespace TextFile {

QByteArray encode(const QString &text)
{
    QStringEncoder encoder(QStringConverter::System);
    return encoder.encode(text);
}

StoreResult write(const QString &path, const QString &text)
{
    const QString shown = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return StoreResult::failure(QStringLiteral("The file %1 could not be written: %2").arg(shown, file.errorString()));
    const QByteArray bytes = encode(text);
    // commit() alone does not see a failed final flush (a full disk), so every step is checked here.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        file.commit();
        return StoreResult::failure(QStringLiteral("The file %1 could not be written: %2").arg(shown, reason));
    }
    if (!file.commit())
        return StoreResult::failure(QStringLiteral("The file %1 could not be written: %2").arg(shown, file.errorString()));
    return {};
}

} // namespace TextFile
