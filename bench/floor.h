#ifndef VODARIS_BENCH_FLOOR_H
#define VODARIS_BENCH_FLOOR_H
/* What the floors of batch_bench share: the least a batch of vodaris-report
 * must do, with nothing computed, so that the program's time can be read
 * against it. */

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* A failed step ends the floor, as an error ends the program's command. */
static void floorFail(const char* step, const char* path) {
    fprintf(stderr, "%s %s: %s\n", step, path, strerror(errno));
    exit(2);
}

/* Reads one data file whole, as the program does: open, read to its end,
 * close. */
static void readInput(const char* path) {
    char buffer[65536];
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) floorFail("open", path);
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0) {
    }
    if (got < 0) floorFail("read", path);
    close(fd);
}

/* ".floor-PID-N.tmp", its numbers in hexadecimal. */
static inline void temporaryName(char* out, unsigned long pid, unsigned long n) {
    static const char digits[] = "0123456789abcdef";
    char* at = out;
    const unsigned long parts[2] = {pid, n};
    memcpy(at, ".floor", 6);
    at += 6;
    for (int i = 0; i < 2; ++i) {
        char reversed[2 * sizeof(unsigned long)];
        int len = 0;
        unsigned long v = parts[i];
        do {
            reversed[len++] = digits[v & 15];
            v >>= 4;
        } while (v != 0);
        *at++ = '-';
        while (len > 0) *at++ = reversed[--len];
    }
    memcpy(at, ".tmp", 5);
}

#endif
