/*
 * Starts a program with fork and execve, times it on the steady clock and takes its peak memory
 * from wait4. The argument and environment arrays are built before the fork, so the child only
 * redirects its output and executes. When output is kept, the parent reads the pipe to its end
 * before it waits, so a child with much to write is not left blocked on a full pipe.
 */
#include "processrun.h"

#include <QByteArray>

#include <chrono>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

ProcessRun runProcess(const QString &program, const QStringList &arguments, const QStringList &environment,
                      bool keepOutput)
{
    // Everything the child needs is built before the clock starts.
    std::vector<QByteArray> argumentBytes{program.toLocal8Bit()};
    for (const QString &argument : arguments)
        argumentBytes.push_back(argument.toLocal8Bit());
    // These pointers lead into argumentBytes, which must stay unchanged until execve; the null at
    // the end marks where the list stops.
    std::vector<char *> argv;
    for (QByteArray &bytes : argumentBytes)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);

    std::vector<QByteArray> environmentBytes;
    for (char **entry = environ; *entry; ++entry)
        environmentBytes.emplace_back(*entry);
    for (const QString &entry : environment)
        environmentBytes.push_back(entry.toLocal8Bit());
    std::vector<char *> envp;
    for (QByteArray &bytes : environmentBytes)
        envp.push_back(bytes.data());
    envp.push_back(nullptr);

    int pipeEnds[2] = {-1, -1};
    if (keepOutput && ::pipe(pipeEnds) != 0)
        return {};

    ProcessRun run;
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0)
        return {};
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 2);
        if (keepOutput) {
            ::dup2(pipeEnds[1], 1);
            ::close(pipeEnds[0]);
        } else {
            ::dup2(null, 1);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The parent's copy of the write end must go first, or read would never see the end of the
    // output.
    if (keepOutput) {
        ::close(pipeEnds[1]);
        QByteArray text;
        char buffer[4096];
        ssize_t got;
        while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
            if (text.isEmpty())
                run.firstOutputSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            text.append(buffer, got);
        }
        ::close(pipeEnds[0]);
        run.output = QString::fromLocal8Bit(text);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child)
        return {};
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    run.peakKiB = usage.ru_maxrss;
    // Death by a signal, or the 127 of a failed execve, leaves ok false.
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}
