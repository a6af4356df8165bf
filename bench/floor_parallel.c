/* floor_parallel_guarantee THREADS DIR PACK... -- INPUT...
 * floor_parallel_direct    THREADS DIR PACK... -- INPUT...
 *
 * The floors of vodaris-report on every core: what floor_guarantee and
 * floor_direct do (floor_write.c), with THREADS threads reading the data
 * files and writing the files of the packs at once, and a committer thread
 * that commits one group while the threads fill the next.
 *
 * Item i of the run reads data file i (when there is one) and writes file i
 * of the packs (when there is one), so a pack of the summary table alone is
 * the floor of --summary: every data file read on every thread, the table
 * written. Each file goes to a temporary of its own created exclusively with
 * mode 0600, gets the mode the user's mask leaves and is closed. A group is
 * 1024 items, and at least two groups from 512 items on, as the program
 * groups its reports; its commit, on the committer thread, is one syncfs,
 * every temporary renamed over its target, one fsync of the folder
 * (floor_parallel_direct: the renames alone). The threads fill at most the
 * group after the one being committed, as the program's writing waits for
 * the commit before last.
 *
 * The packs are mapped, not read: the program has each report's bytes in
 * memory when it writes them. */

#define _GNU_SOURCE /* syncfs */
#include <pthread.h>
#include <stdatomic.h>
#include <stdint.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include "floor.h"

enum { kGroup = 1024 };

struct File {
    const char* name; /* not terminated: nameLength bytes */
    uint32_t nameLength, size;
    const char* bytes;
};

struct Run {
    int folder;
    const char* folderPath;
    mode_t mode;
    unsigned long pid;
    struct File* files;
    long fileCount;
    char** inputs;
    long inputCount;
    long items, groupSize, groups;
    atomic_long next;
    /* Per group, the items whose temporaries are closed. */
    atomic_long* written;
    char (*temporaries)[48];
    pthread_mutex_t lock;
    pthread_cond_t changed;
    long committed; /* groups committed, under lock */
};

static long groupOf(const struct Run* r, long item) { return item / r->groupSize; }

static long itemsIn(const struct Run* r, long group) {
    const long end = (group + 1) * r->groupSize;
    return (end < r->items ? end : r->items) - group * r->groupSize;
}

/* Maps every pack and indexes its files: a 4-byte name length and a 4-byte
 * size in the machine's order, then the name, then the bytes. */
static void indexPacks(struct Run* r, char** packs, int packCount) {
    long room = 0;
    for (int p = 0; p < packCount; ++p) {
        const int fd = open(packs[p], O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0) floorFail("open", packs[p]);
        const char* at = st.st_size == 0 ? NULL : mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (at == MAP_FAILED) floorFail("map", packs[p]);
        close(fd);
        const char* end = at + st.st_size;
        while (at != NULL && at < end) {
            uint32_t head[2];
            if (end - at < (long)sizeof head) {
                errno = EINVAL;
                floorFail("read", packs[p]);
            }
            memcpy(head, at, sizeof head);
            at += sizeof head;
            if ((uint64_t)(end - at) < (uint64_t)head[0] + head[1]) {
                errno = EINVAL;
                floorFail("read", packs[p]);
            }
            if (r->fileCount == room) {
                room = room == 0 ? 1024 : 2 * room;
                r->files = realloc(r->files, (size_t)room * sizeof *r->files);
                if (r->files == NULL) floorFail("allocate", "files");
            }
            r->files[r->fileCount++] = (struct File){at, head[0], head[1], at + head[0]};
            at += head[0] + head[1];
        }
    }
}

static void writeItem(struct Run* r, long item) {
    if (item < r->inputCount) readInput(r->inputs[item]);
    if (item >= r->fileCount) return;
    const struct File* f = &r->files[item];
    char* temporary = r->temporaries[item % (2 * kGroup)];
    temporaryName(temporary, r->pid, (unsigned long)item);
    const int fd = openat(r->folder, temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) floorFail("create", temporary);
    for (uint32_t done = 0; done < f->size;) {
        const ssize_t wrote = write(fd, f->bytes + done, f->size - done);
        if (wrote < 0) floorFail("write", temporary);
        done += (uint32_t)wrote;
    }
    if (fchmod(fd, r->mode) != 0) floorFail("chmod", temporary);
    if (close(fd) != 0) floorFail("close", temporary);
}

static void* worker(void* arg) {
    struct Run* r = arg;
    for (;;) {
        const long item = atomic_fetch_add(&r->next, 1);
        if (item >= r->items) return NULL;
        const long group = groupOf(r, item);
        /* Temporaries' names live in two groups' room: wait for the commit
         * of the group before last. */
        pthread_mutex_lock(&r->lock);
        while (r->committed < group - 1) pthread_cond_wait(&r->changed, &r->lock);
        pthread_mutex_unlock(&r->lock);
        writeItem(r, item);
        if (atomic_fetch_add(&r->written[group], 1) + 1 == itemsIn(r, group)) {
            pthread_mutex_lock(&r->lock);
            pthread_cond_broadcast(&r->changed);
            pthread_mutex_unlock(&r->lock);
        }
    }
}

static void* committer(void* arg) {
    struct Run* r = arg;
    for (long group = 0; group < r->groups; ++group) {
        pthread_mutex_lock(&r->lock);
        while (atomic_load(&r->written[group]) < itemsIn(r, group)) pthread_cond_wait(&r->changed, &r->lock);
        pthread_mutex_unlock(&r->lock);
        const long first = group * r->groupSize, end = first + itemsIn(r, group);
        const long last = end < r->fileCount ? end : r->fileCount;
        if (first < last) {
#ifdef FLOOR_DURABLE
            if (syncfs(r->folder) != 0) floorFail("syncfs", r->folderPath);
#endif
            for (long i = first; i < last; ++i) {
                char target[4096];
                const struct File* f = &r->files[i];
                if (f->nameLength >= sizeof target) {
                    errno = ENAMETOOLONG;
                    floorFail("rename", "target");
                }
                memcpy(target, f->name, f->nameLength);
                target[f->nameLength] = '\0';
                if (renameat(r->folder, r->temporaries[i % (2 * kGroup)], r->folder, target) != 0)
                    floorFail("rename", target);
            }
#ifdef FLOOR_DURABLE
            if (fsync(r->folder) != 0) floorFail("fsync", r->folderPath);
#endif
        }
        pthread_mutex_lock(&r->lock);
        r->committed = group + 1;
        pthread_cond_broadcast(&r->changed);
        pthread_mutex_unlock(&r->lock);
    }
    return NULL;
}

int main(int argc, char** argv) {
    int dash = 3;
    while (dash < argc && strcmp(argv[dash], "--") != 0) ++dash;
    const int threads = argc > 1 ? atoi(argv[1]) : 0;
    if (argc < 4 || dash == argc || threads < 1 || threads > 1024) {
        fputs("usage: floor_parallel THREADS DIR PACK... -- INPUT...\n", stderr);
        return 2;
    }
    static struct Run r;
    r.folderPath = argv[2];
    r.folder = open(argv[2], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (r.folder < 0) floorFail("open", argv[2]);
    const mode_t mask = umask(0);
    umask(mask);
    r.mode = 0666 & ~mask;
    r.pid = (unsigned long)getpid();
    indexPacks(&r, argv + 3, dash - 3);
    r.inputs = argv + dash + 1;
    r.inputCount = argc - dash - 1;
    r.items = r.inputCount > r.fileCount ? r.inputCount : r.fileCount;
    r.groupSize = r.items >= 512 && r.items <= 2 * kGroup ? (r.items + 1) / 2 : kGroup;
    r.groups = (r.items + r.groupSize - 1) / r.groupSize;
    r.written = calloc((size_t)(r.groups > 0 ? r.groups : 1), sizeof *r.written);
    r.temporaries = malloc(2 * kGroup * sizeof *r.temporaries);
    if (r.written == NULL || r.temporaries == NULL) floorFail("allocate", "groups");
    pthread_mutex_init(&r.lock, NULL);
    pthread_cond_init(&r.changed, NULL);

    pthread_t commit, pool[1024];
    if (pthread_create(&commit, NULL, committer, &r) != 0) floorFail("start", "committer");
    for (int t = 0; t < threads; ++t) {
        if (pthread_create(&pool[t], NULL, worker, &r) != 0) floorFail("start", "thread");
    }
    for (int t = 0; t < threads; ++t) pthread_join(pool[t], NULL);
    pthread_join(commit, NULL);
    return 0;
}
