/* timed_run OUTPUT PROGRAM [ARG]...: runs PROGRAM with its standard output
 * into OUTPUT (truncated), waits for it and writes a struct TimedRun to its
 * descriptor 3.
 *
 * A child's peak memory counts what it shared with its parent before exec,
 * so batch_bench starts every program through this small static process
 * rather than from itself: the child starts as a vfork of a few pages, and
 * the fork and exec timed are those of a process of that size. */

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "timed_run.h"

extern char** environ;

int main(int argc, char** argv) {
    struct TimedRun r = {0.0, 0, 127};
    if (argc < 3) return 2;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addclose(&actions, 3);
    struct timespec start, end;
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid;
    if (posix_spawnp(&pid, argv[2], &actions, NULL, argv + 2, environ) == 0) {
        int status = 0;
        struct rusage usage;
        if (wait4(pid, &status, 0, &usage) == pid) {
            clock_gettime(CLOCK_MONOTONIC, &end);
            r.seconds = (double)(end.tv_sec - start.tv_sec) + 1e-9 * (double)(end.tv_nsec - start.tv_nsec);
            r.maxRssKiB = usage.ru_maxrss;
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
    }
    return write(3, &r, sizeof r) == (ssize_t)sizeof r ? 0 : 1;
}
