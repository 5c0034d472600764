#pragma once

#include <QString>

// What a helper program does to itself before it writes, so that a test can make its writes fail even
// when it runs as root, for whom permission bits mean nothing.
namespace ChildLimits {

// Caps the size of every file the process writes (RLIMIT_FSIZE) and turns the SIGXFSZ that would kill
// it into an ordinary write error. Gives an empty text, or why the cap could not be set.
QString limitFileSize(qint64 bytes);

} // namespace ChildLimits
