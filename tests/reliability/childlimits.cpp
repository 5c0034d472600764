/*
 * Caps the calling process's own file size: SIGXFSZ is ignored first, then soft and hard limits
 * drop together.
 */
#include "childlimits.h"

#include <csignal>
#include <cstring>
#include <sys/resource.h>

QString ChildLimits::limitFileSize(qint64 bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = rlim_t(bytes);
    limit.rlim_max = rlim_t(bytes);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return {};
}
