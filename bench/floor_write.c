/* floor_guarantee DIR PACK... -- INPUT...
 * floor_direct    DIR PACK... -- INPUT...
 *
 * The floors of vodaris-report -d: every data file read whole, and the files
 * of a run made beforehand by the program written into DIR with the same
 * bytes, nothing computed. PACK holds those files one after another (see
 * nextFile), in the order of the data files, so the floor reads them from
 * one open file.
 *
 * floor_guarantee (built with FLOOR_DURABLE) keeps the crash guarantee of a
 * batch as the program does: in groups of 1024 files, as the program groups
 * them, each file goes to a temporary of its own created exclusively with
 * mode 0600 and closed, the file system is synced once, every temporary is
 * renamed over its target and the folder is synced. DIR is the one folder of
 * every target, so one file system: one syncfs and one folder sync a group.
 * floor_direct is the same without either sync, the floor of --no-sync. */

#define _GNU_SOURCE /* syncfs */
#include <stdint.h>
#include <sys/stat.h>

#include "floor.h"

enum { kGroup = 1024 };

/* One file of the packs: a 4-byte name length and a 4-byte size in the
 * machine's order, then the name, then the bytes, which are copied in pieces
 * so that a large file (the summary table) takes no more memory than a
 * report. */
struct Packs {
    char** paths;
    int count, next;
    FILE* in;
    char* name;
    size_t nameRoom;
    uint32_t size;
};

static void readExactly(struct Packs* p, void* into, size_t size) {
    if (size > 0 && fread(into, size, 1, p->in) != 1) {
        errno = EINVAL;
        floorFail("read", p->paths[p->next - 1]);
    }
}

/* The next file of the packs, its name in p->name and its size in p->size,
 * its bytes next in p->in; 0 after the last. */
static int nextFile(struct Packs* p) {
    uint32_t head[2];
    for (;;) {
        if (p->in != NULL) {
            if (fread(head, sizeof head, 1, p->in) == 1) break;
            fclose(p->in);
            p->in = NULL;
        }
        if (p->next == p->count) return 0;
        p->in = fopen(p->paths[p->next++], "rb");
        if (p->in == NULL) floorFail("open", p->paths[p->next - 1]);
    }
    if ((size_t)head[0] + 1 > p->nameRoom) {
        p->nameRoom = (size_t)head[0] + 1;
        p->name = realloc(p->name, p->nameRoom);
        if (p->name == NULL) floorFail("allocate", "name");
    }
    readExactly(p, p->name, head[0]);
    p->name[head[0]] = '\0';
    p->size = head[1];
    return 1;
}

/* Writes the bytes of the file nextFile gave into `fd`. */
static void copyBytes(struct Packs* p, int fd, const char* temporary) {
    static char piece[65536];
    for (uint32_t left = p->size; left > 0;) {
        const size_t n = left < sizeof piece ? left : sizeof piece;
        readExactly(p, piece, n);
        for (size_t done = 0; done < n;) {
            const ssize_t wrote = write(fd, piece + done, n - done);
            if (wrote < 0) floorFail("write", temporary);
            done += (size_t)wrote;
        }
        left -= (uint32_t)n;
    }
}

int main(int argc, char** argv) {
    int dash = 2;
    while (dash < argc && strcmp(argv[dash], "--") != 0) ++dash;
    if (argc < 3 || dash == argc) {
        fputs("usage: floor DIR PACK... -- INPUT...\n", stderr);
        return 2;
    }
    const int folder = open(argv[1], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) floorFail("open", argv[1]);
    /* A new report gets the mode the user's mask leaves, as the program's do. */
    const mode_t mask = umask(0);
    umask(mask);
    const mode_t mode = 0666 & ~mask;

    struct Packs packs = {argv + 2, dash - 2, 0, NULL, NULL, 0, 0};
    char** inputs = argv + dash + 1;
    const int inputCount = argc - dash - 1;
    int nextInput = 0;
    static char temporaries[kGroup][48];
    static char* targets[kGroup];
    unsigned long made = 0;
    const unsigned long pid = (unsigned long)getpid();
    for (;;) {
        int n = 0;
        while (n < kGroup && nextFile(&packs)) {
            if (nextInput < inputCount) readInput(inputs[nextInput++]);
            temporaryName(temporaries[n], pid, made++);
            const int fd = openat(folder, temporaries[n], O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0) floorFail("create", temporaries[n]);
            copyBytes(&packs, fd, temporaries[n]);
            if (fchmod(fd, mode) != 0) floorFail("chmod", temporaries[n]);
            if (close(fd) != 0) floorFail("close", temporaries[n]);
            targets[n] = strdup(packs.name);
            ++n;
        }
        if (n == 0) break;
#ifdef FLOOR_DURABLE
        if (syncfs(folder) != 0) floorFail("syncfs", argv[1]);
#endif
        for (int i = 0; i < n; ++i) {
            if (renameat(folder, temporaries[i], folder, targets[i]) != 0) floorFail("rename", targets[i]);
            free(targets[i]);
        }
#ifdef FLOOR_DURABLE
        if (fsync(folder) != 0) floorFail("fsync", argv[1]);
#endif
    }
    while (nextInput < inputCount) readInput(inputs[nextInput++]);
    return 0;
}
