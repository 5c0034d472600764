#pragma once

#include "base/storeresult.h"

#include <QByteArray>
#include <QString>

// A notes file's bytes, written as the reader's other files are: into a temporary file beside the
// target, renamed over it only when whole, so a failed write never tears or loses the file that was there.
// The bytes are written as given (notes files are UTF-8 whatever the system's code page, so that no
// character of a note is lost on the way).
namespace NotesFile {

StoreResult write(const QString &path, const QByteArray &bytes);

// The largest notes file read: several times the notes of the longest book, and short of what
// reading it whole would cost the memory of a small machine.
inline constexpr qint64 maxReadBytes = 64 * 1024 * 1024;
// The whole file, or a sentence naming it when it cannot be read to its end or is larger than
// maxReadBytes (then nothing of it is read).
StoreResult read(const QString &path, QByteArray &bytes);

} // namespace NotesFile
