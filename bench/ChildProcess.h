#pragma once
// A benchmark step in a child process of its own (fork): its memory is its
// alone, and the child's peak resident size comes back from wait4.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <type_traits>

template <class T> struct TChildRun {
    T Value{};         // what the step returned; T{} when the child gave nothing
    bool Ok = false;   // the child returned a value
    double PeakMB = 0; // the child's peak resident size
};

// Runs step() in a child; its result (plain bytes) comes back through a pipe.
template <class T, class F> TChildRun<T> RunInChild(F &&step)
{
    static_assert(std::is_trivially_copyable_v<T>, "the result crosses a pipe as bytes");
    TChildRun<T> r;
    int fd[2];
    if (pipe(fd) != 0)
        return r;
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fd[0]);
        const T value = step();
        if (write(fd[1], &value, sizeof value) != sizeof value)
            _exit(1);
        _exit(0);
    }
    close(fd[1]);
    r.Ok = read(fd[0], &r.Value, sizeof r.Value) == sizeof r.Value;
    if (!r.Ok)
        r.Value = T{};
    close(fd[0]);
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    r.PeakMB = double(ru.ru_maxrss) / 1024;
    return r;
}
