// The pool of the batch: every item worked once, handed back in order, and
// never more than its window ahead of the caller.

#include "batch/ordered_work.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "../support/cases.h"

namespace vodaris {
namespace {

using vodaris::test::PrintTo;

struct PoolCase {
    const char* name;
    unsigned threads;
    std::size_t count, ahead;
};

class Pools : public ::testing::TestWithParam<PoolCase> {};

TEST_P(Pools, EveryItemOnceInOrderWithinItsWindow) {
    const PoolCase& c = GetParam();
    std::vector<std::atomic<int>> runs(c.count);
    std::atomic<std::size_t> taken{0}, furthest{0};
    std::atomic<bool> beyond{false};
    {
        OrderedWork<std::string> work(c.threads, c.count, c.ahead, [&](std::size_t i) {
            // Uneven work, so that later items are often done first.
            if (i % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            if (i > taken + c.ahead) beyond = true;  // the taker counts an item once it has it
            ++runs[i];
            for (std::size_t seen = furthest; i > seen && !furthest.compare_exchange_weak(seen, i);) {
            }
            return "item " + std::to_string(i);
        });
        for (std::size_t i = 0; i < c.count; ++i) {
            ASSERT_EQ(work.next(), "item " + std::to_string(i));
            ++taken;
            if (i == c.count / 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // a slow taker
        }
    }
    EXPECT_FALSE(beyond) << "an item was worked more than " << c.ahead << " ahead of the taker";
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i], 1) << i;
    EXPECT_EQ(furthest, c.count - 1);
}

INSTANTIATE_TEST_SUITE_P(OrderedWork, Pools,
                         ::testing::Values(PoolCase{"oneThread", 1, 300, 32}, PoolCase{"manyThreads", 12, 3000, 64},
                                           PoolCase{"windowOfOne", 4, 200, 1},
                                           PoolCase{"fewerItemsThanThreads", 15, 3, 992},
                                           PoolCase{"windowNotAChunkMultiple", 7, 1001, 45}),
                         vodaris::test::rowName);

// A pool left before all its items were taken stops once its threads finish
// what they hold.
TEST(OrderedWork, LeftEarlyStops) {
    std::atomic<std::size_t> worked{0};
    {
        OrderedWork<std::size_t> work(8, 100000, 64, [&](std::size_t i) {
            ++worked;
            return i;
        });
        EXPECT_EQ(work.next(), 0u);
        EXPECT_EQ(work.next(), 1u);
    }
    EXPECT_LE(worked, 2u + 64u);
}

// The caller's thread is one of the pool's: a pool of one thread starts
// none, and a pool of three works on the caller and two more.
TEST(OrderedWork, TheCallerIsOneOfItsThreads) {
    for (const unsigned threads : {1u, 3u}) {
        std::mutex mutex;
        std::set<std::thread::id> workers;
        {
            OrderedWork<std::size_t> work(threads, 300, 64, [&](std::size_t i) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                const std::lock_guard lock(mutex);
                workers.insert(std::this_thread::get_id());
                return i;
            });
            for (std::size_t i = 0; i < 300; ++i) ASSERT_EQ(work.next(), i);
        }
        EXPECT_EQ(workers.count(std::this_thread::get_id()), 1u) << threads;
        EXPECT_LE(workers.size(), threads);
        if (threads > 1) {
            EXPECT_GT(workers.size(), 1u);
        }
    }
}

}  // namespace
}  // namespace vodaris
