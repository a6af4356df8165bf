#pragma once
// Work on many items by a pool of threads, handed back in the items' order:
// the threads run ahead of the caller by at most a fixed number of items, so
// memory stays the same for any count, and several chunks are in flight at
// once on every core. The one pool of the program: the batch's files, a
// study's data files and a study's evaluations all run on it, on the
// program's threads (workers.h), lent for the pool's life.

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "batch/workers.h"

namespace vodaris {

// The threads a run takes for `wanted` (0: one per core): at most
// kThreadsPerCore per core, so that no count on the command line can spend
// the memory on stacks and slots before any work is done.
inline constexpr unsigned kThreadsPerCore = 4;
inline unsigned threadsFor(std::uint64_t wanted) {
    // Asked once: the system reads a file for it each time.
    static const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    return wanted == 0 ? cores
                       : static_cast<unsigned>(std::min<std::uint64_t>(wanted, std::uint64_t{cores} * kThreadsPerCore));
}

template <class Result>
class OrderedWork {
public:
    // Runs `work(i)` for every i below `count` on `threads` threads (at least
    // one, and no more than there are chunks), at most `ahead` items past the
    // last one taken. The caller's thread is one of them: next() works a
    // chunk itself rather than wait while one is left.
    OrderedWork(unsigned threads, std::size_t count, std::size_t ahead, std::function<Result(std::size_t)> work)
        : work_(std::move(work)),
          count_(count),
          slots_(std::max<std::size_t>(ahead, 1)),
          chunk_(std::clamp<std::size_t>(slots_.size() / (4 * std::max(threads, 1u)), 1, kMaxChunk)),
          batchMost_(std::max(chunk_, slots_.size() / 8)) {
        batch_.reserve(batchMost_);
        const std::size_t chunks = std::max<std::size_t>((count + chunk_ - 1) / chunk_, 1);
        const auto others = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), chunks) - 1);
        lease_ = Workers::shared().lend(others, [this] { serve(); });
    }
    OrderedWork(const OrderedWork&) = delete;
    OrderedWork& operator=(const OrderedWork&) = delete;

    // Stops the threads once they finish the items they hold.
    ~OrderedWork() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        room_.notify_all();
        lease_.end();
    }

    // The result of the next item, waiting for it.
    Result next() {
        if (batchAt_ == batch_.size()) refill();
        Result r = std::move(batch_[batchAt_++]);
        handed_.store(handed_.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
        return r;
    }

private:
    using Slot = std::optional<Result>;
    static constexpr std::size_t kMaxChunk = 16;
    static constexpr std::size_t kNone = SIZE_MAX;

    // A chunk, once room for a whole one is free, or the last items.
    bool claimable() const {
        return claimed_ < count_ &&
               std::min(count_, claimed_ + chunk_) <= handed_.load(std::memory_order_relaxed) + slots_.size();
    }

    // Works the next chunk and puts its results in their slots; `lock` is
    // held before and after, not during the work.
    void workChunk(std::unique_lock<std::mutex>& lock, std::vector<Result>& results) {
        const std::size_t begin = claimed_, end = std::min(count_, claimed_ + chunk_);
        claimed_ = end;
        // A thread that waits for room is woken by the one before it, not by the taker.
        if (idle_ > 0 && claimable()) room_.notify_one();
        lock.unlock();
        results.clear();
        for (std::size_t i = begin; i < end; ++i) results.push_back(work_(i));
        lock.lock();
        for (std::size_t i = begin; i < end; ++i) slots_[i % slots_.size()].emplace(std::move(results[i - begin]));
        if (wanted_ >= begin && wanted_ < end) done_.notify_one();
    }

    // Takes the results that are ready from the next one on, working chunks
    // while it is not ready: the taker locks once for many items, and sleeps
    // (to be woken late on a busy machine) only when no chunk is left.
    void refill() {
        batch_.clear();
        batchAt_ = 0;
        std::unique_lock lock(mutex_);
        if (idle_ > 0 && claimable()) room_.notify_one();
        while (!slots_[taken_ % slots_.size()].has_value()) {
            if (claimable()) {
                workChunk(lock, own_);
                continue;
            }
            wanted_ = taken_;
            done_.wait(lock, [&] { return slots_[taken_ % slots_.size()].has_value(); });
            wanted_ = kNone;
        }
        for (Slot* slot = &slots_[taken_ % slots_.size()]; batch_.size() < batchMost_ && slot->has_value();
             slot = &slots_[taken_ % slots_.size()]) {
            batch_.push_back(std::move(**slot));
            slot->reset();
            if (++taken_ == count_) break;
        }
    }

    void serve() {
        std::vector<Result> results;
        std::unique_lock lock(mutex_);
        for (;;) {
            ++idle_;
            room_.wait(lock, [&] { return stopping_ || claimed_ >= count_ || claimable(); });
            --idle_;
            if (stopping_ || claimed_ >= count_) return;
            workChunk(lock, results);
        }
    }

    std::function<Result(std::size_t)> work_;
    const std::size_t count_;
    std::vector<Slot> slots_;
    const std::size_t chunk_;
    const std::size_t batchMost_;  // the most results taken at once
    std::mutex mutex_;
    std::condition_variable room_, done_;
    std::size_t claimed_ = 0, taken_ = 0;
    std::size_t wanted_ = kNone;  // the item the taker sleeps for
    // The items handed on by next(): written by the taker alone, read by the
    // threads for their room.
    std::atomic<std::size_t> handed_{0};
    int idle_ = 0;
    bool stopping_ = false;
    // The taker's own: the results taken, handed on from batchAt_, and those
    // of the chunks it works.
    std::vector<Result> batch_, own_;
    std::size_t batchAt_ = 0;
    Workers::Lease lease_;  // last: taken once the rest is ready
};

// Runs work(i) for every i below `count` on `threads` threads, in any order;
// each i writes only what is its own. The items go in blocks, a few per
// thread, so that the pool's bookkeeping costs nothing against the work;
// `between`, when given, runs on the calling thread after each block.
inline void parallelFor(unsigned threads, std::size_t count, const std::function<void(std::size_t)>& work,
                        const std::function<void()>& between = {}) {
    if (count == 0) return;
    const std::size_t blocks = std::min<std::size_t>(count, std::size_t{8} * std::max(threads, 1u));
    // Block b holds the items from first(b): the first count % blocks blocks one more.
    const auto first = [&](std::size_t b) { return count / blocks * b + std::min(b, count % blocks); };
    const auto block = [&](std::size_t b) {
        for (std::size_t i = first(b); i < first(b + 1); ++i) work(i);
        return true;
    };
    if (threads <= 1) {
        for (std::size_t b = 0; b < blocks; ++b) {
            block(b);
            if (between) between();
        }
        return;
    }
    OrderedWork<bool> pool(threads, blocks, blocks, block);
    for (std::size_t b = 0; b < blocks; ++b) {
        pool.next();
        if (between) between();
    }
}

}  // namespace vodaris
