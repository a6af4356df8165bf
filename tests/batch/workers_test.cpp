// The program's threads: lent to a pool, parked and lent again, started
// ahead, retired, and free to run on every processor once started.

#include "batch/workers.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace vodaris {
namespace {

// Waits until `begun` reaches `runs`, or five seconds have passed.
void awaitAll(const std::atomic<unsigned>& begun, unsigned runs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (begun < runs && std::chrono::steady_clock::now() < until) std::this_thread::yield();
}

// Lends `runs` runs of `job`, each of which waits until all have begun, so
// that no thread takes two, and ends the lease once they have.
void lendAll(unsigned runs, const std::function<void()>& job) {
    std::atomic<unsigned> begun{0};
    Workers::Lease lease = Workers::shared().lend(runs, [&] {
        ++begun;
        awaitAll(begun, runs);
        job();
    });
    awaitAll(begun, runs);
}

// The threads that run a lease of `runs` runs.
std::set<std::thread::id> threadsOfLease(unsigned runs) {
    std::mutex mutex;
    std::set<std::thread::id> ids;
    lendAll(runs, [&] {
        const std::lock_guard hold(mutex);
        ids.insert(std::this_thread::get_id());
    });
    return ids;
}

TEST(Workers, ALeaseRunsItsJobOnceOnEachOfItsThreadsAndTheyAreLentAgain) {
    const std::set<std::thread::id> first = threadsOfLease(4);
    EXPECT_EQ(first.size(), 4u);
    EXPECT_EQ(first.count(std::this_thread::get_id()), 0u);
    const unsigned threads = Workers::shared().threads();
    // Parked, not ended: the next lease takes threads that exist.
    const std::set<std::thread::id> second = threadsOfLease(4);
    EXPECT_EQ(second.size(), 4u);
    EXPECT_EQ(Workers::shared().threads(), threads);
}

TEST(Workers, ThreadsStartedAheadAreTheOnesLent) {
    const unsigned before = Workers::shared().threads();
    Workers::shared().warm(before + 3);
    EXPECT_EQ(Workers::shared().threads(), before + 3);
    Workers::shared().warm(before);  // as many exist already
    EXPECT_EQ(Workers::shared().threads(), before + 3);
    EXPECT_EQ(threadsOfLease(before + 3).size(), before + 3);
    EXPECT_EQ(Workers::shared().threads(), before + 3);
}

TEST(Workers, EndTakesBackTheRunsNotBegunAndWaitsForTheOthers) {
    std::atomic<unsigned> begun{0}, returned{0};
    Workers::Lease lease = Workers::shared().lend(8, [&] {
        ++begun;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ++returned;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    lease.end();
    const unsigned ran = begun;
    EXPECT_EQ(returned, ran) << "end() returned before a run did";
    EXPECT_LE(ran, 8u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(begun, ran) << "a run began after end()";
}

TEST(Workers, ARetiredThreadIsNotLentAgain) {
    std::mutex mutex;
    std::thread::id retired, kept;
    lendAll(2, [&] {
        const std::lock_guard hold(mutex);
        if (retired == std::thread::id()) {
            retired = std::this_thread::get_id();
            Workers::retireAfterJob();
        } else {
            kept = std::this_thread::get_id();
        }
    });
    // As many runs as there are threads: each thread takes one.
    const std::set<std::thread::id> all = threadsOfLease(Workers::shared().threads());
    EXPECT_EQ(all.count(retired), 0u);
    EXPECT_EQ(all.count(kept), 1u);
}

TEST(Workers, AStartedThreadMayRunOnEveryProcessorThisProcessMay) {
    cpu_set_t process;
    ASSERT_EQ(::sched_getaffinity(0, sizeof process, &process), 0);
    // Threads started for this lease, not parked ones.
    const unsigned runs = Workers::shared().threads() + 3;
    std::atomic<unsigned> ran{0}, narrower{0};
    lendAll(runs, [&] {
        cpu_set_t mine;
        if (::sched_getaffinity(0, sizeof mine, &mine) != 0 || !CPU_EQUAL(&mine, &process)) ++narrower;
        ++ran;
    });
    EXPECT_EQ(ran, runs);
    EXPECT_EQ(narrower, 0u);
}

}  // namespace
}  // namespace vodaris
