// Runs a program and prints the most memory it held, in KiB, on standard output; the
// program's own standard output goes to the error output instead.
// Usage: peak_memory PROGRAM [ARGS...]   (exits with the program's status)
//
// Linux counts into a process's peak the peak of the process it was forked from, so a program
// started straight from the benchmark would carry the benchmark's own memory as its floor.
// Started from this small process, the floor is this process's memory, which lies well below
// that of the programs measured.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const pid_t child = fork();
    if (child < 0) return 127;
    if (child == 0) {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return 127;
    std::printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
