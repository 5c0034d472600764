#pragma once

#include "base/storeresult.h"

#include <QString>

// Plain text files as the reader saves them: CR LF line ends (already in `text`), the system's 8-bit code
// page or UTF-8 where the system speaks UTF-8, written to a temporary file beside the target and renamed
// over it only when whole, so a failed write never tears or loses the file that was there.
namespace TextFile {

StoreResult write(const QString &path, const QString &text);

// The bytes `write` would put in the file, for tests and for size checks.
QByteArray encode(const QString &text);

} // namespace TextFile
