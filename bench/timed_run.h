#ifndef VODARIS_BENCH_TIMED_RUN_H
#define VODARIS_BENCH_TIMED_RUN_H
/* What timed_run reports of the one program it ran, as the raw bytes of
 * this record on its descriptor 3; batch_bench reads them. */
struct TimedRun {
    double seconds; /* from the start of the process to its end, waited for */
    long maxRssKiB; /* its peak resident memory */
    int status;     /* its exit status; -1 when a signal ended it, 127 when it did not start */
};
#endif
