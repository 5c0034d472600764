#pragma once

#include <QString>
#include <QStringList>

// One run of another program: wall time from just before the fork to its exit, and its peak memory.
struct ProcessRun
{
    bool ok = false;       // it ran and exited with status 0
    double seconds = 0;
    long peakKiB = 0;      // the kernel's high-water mark of its resident set
    double firstOutputSeconds = -1; // from just before the fork to its first output, when kept
    QString output;        // what it wrote to standard output, when asked for
};

// Runs `program` with `arguments`, its environment extended by `environment` ("NAME=value").
// Standard error goes to /dev/null; standard output is kept when `keepOutput` is set.
ProcessRun runProcess(const QString &program, const QStringList &arguments, const QStringList &environment,
                      bool keepOutput = false);
