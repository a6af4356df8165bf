/*
 * Works out how water runs over a grid of heights, in three steps that build on each other:
 * fillDepressions raises the hollows, flowDirections picks a downhill neighbour on the filled
 * surface, and accumulate counts the cells upstream along those directions. Directions lead only
 * to strictly lower cells, so they form no cycle, and the accumulation needs this to complete its
 * counts. The loops over rows that touch only their own cells are spread over threads by forRows;
 * the flood and the passing on of water run on one thread.
 */
#include "maps/flow.h"

#include <cmath>
#include <deque>
#include <limits>
#include <queue>
#include <thread>
#include <utility>

namespace vodaris::maps {

bool onEdge(const Terrain& t, int col, int row) {
    const Grid& g = t.grid;
    // Tested first: past it all eight neighbours lie inside the grid, so the loop needs no bounds
    // check.
    if (g.onBorder(col, row)) return true;
    for (int k = 0; k < 8; ++k) {
        if (!t.valid(g.at(col + kDc[k], row + kDr[k]))) return true;
    }
    return false;
}

void forRows(int rows, unsigned threads, const std::function<void(int, int)>& fn) {
    // hardware_concurrency may return 0 when the number of cores isn't known.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    // A thread gets at least 64 rows: 1000 rows allow 15 threads, and fewer than 128 run on the
    // caller's own.
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max(1, rows / 64)));
    if (threads <= 1) {
        fn(0, rows);
        return;
    }
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i) {
        // Multiplying before dividing makes ranges that meet without a gap: 1000 rows on 3 threads
        // give 0 to 333, 333 to 666 and 666 to 1000, the end excluded.
        const int first = static_cast<int>(static_cast<long>(rows) * i / threads);
        const int last = static_cast<int>(static_cast<long>(rows) * (i + 1) / threads);
        // The ranges run at the same time, so fn may write only to its own rows. It must not throw
        // either: an exception that leaves a thread ends the program.
        pool.emplace_back(fn, first, last);
    }
    for (auto& th : pool) th.join();
}

std::vector<float> fillDepressions(const Terrain& t, Progress* progress) {
    const Grid& g = t.grid;
    std::vector<float> z = t.z;
    // Closed cells: taken into the flood (or nodata, never taken).
    std::vector<bool> closed(g.cells(), false);
    // The open front, lowest first; a tie goes to the lower cell number, so
    // that the fill is the same on every run.
    using Node = std::pair<float, Cell>;
    std::priority_queue<Node, std::vector<Node>, std::greater<Node>> open;
    std::deque<Cell> pit;
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.cols; ++c) {
            const Cell i = g.at(c, r);
            if (!t.valid(i)) {
                closed[i] = true;
            } else if (onEdge(t, c, r)) {
                closed[i] = true;
                open.emplace(z[i], i);
            }
        }
    }
    const std::size_t total = g.cells();
    std::size_t done = 0;
    while (!open.empty() || !pit.empty()) {
        Cell i;
        // Raised cells go before the open front and need no sorting, since the level climbs by one
        // float step from cell to cell.
        if (!pit.empty()) {
            i = pit.front();
            pit.pop_front();
        } else {
            i = open.top().second;
            open.pop();
        }
        const int c = g.col(i), r = g.row(i);
        // The next float up, from 100 about 100.0000076. A neighbour at or below it is raised to
        // it and so stays strictly above this cell.
        const float spill = std::nextafter(z[i], std::numeric_limits<float>::infinity());
        for (int k = 0; k < 8; ++k) {
            const int nc = c + kDc[k], nr = r + kDr[k];
            if (!g.inside(nc, nr)) continue;
            const Cell n = g.at(nc, nr);
            if (closed[n]) continue;
            // Closed at first touch, so a cell is queued once and its height changes at most once.
            closed[n] = true;
            if (z[n] <= spill) {
                z[n] = spill;
                pit.push_back(n);
            } else {
                open.emplace(z[n], n);
            }
        }
        if ((++done & 0xFFFFF) == 0) report(progress, "filling depressions", static_cast<double>(done) / total);
    }
    return z;
}

std::vector<std::uint8_t> flowDirections(const Terrain& t, const std::vector<float>& filled, unsigned threads,
                                         Progress* progress) {
    const Grid& g = t.grid;
    std::vector<std::uint8_t> dir(g.cells(), kNoFlow);
    std::array<double, 8> length{};
    for (int k = 0; k < 8; ++k) length[k] = stepLength(g, k);
    forRows(g.rows, threads, [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            for (int c = 0; c < g.cols; ++c) {
                const Cell i = g.at(c, r);
                if (!t.valid(i)) continue;
                std::uint8_t best = kOutflow;
                double steepest = 0;
                for (int k = 0; k < 8; ++k) {
                    const int nc = c + kDc[k], nr = r + kDr[k];
                    if (!g.inside(nc, nr)) continue;
                    const Cell n = g.at(nc, nr);
                    if (!t.valid(n)) continue;
                    const double drop = static_cast<double>(filled[i]) - static_cast<double>(filled[n]);
                    if (drop <= 0) continue;
                    const double slope = drop / length[k];
                    // The strict comparison keeps the first of equal slopes. With lengths 10 and
                    // 14.14, a drop of 1 straight (0.1) beats a drop of 1.2 diagonally (0.085).
                    if (slope > steepest) steepest = slope, best = static_cast<std::uint8_t>(k);
                }
                dir[i] = best;
            }
        }
    });
    report(progress, "flow directions", 1);
    return dir;
}

std::vector<std::uint32_t> accumulate(const Grid& g, const std::vector<std::uint8_t>& dir, unsigned threads,
                                      Progress* progress) {
    // The number of neighbours that drain into each cell; a cell whose count
    // has run down to zero has all of its water and passes it on.
    std::vector<std::uint8_t> inflow(g.cells(), 0);
    std::vector<std::uint32_t> acc(g.cells(), 0);
    forRows(g.rows, threads, [&](int first, int last) {
        for (int r = first; r < last; ++r) {
            for (int c = 0; c < g.cols; ++c) {
                const Cell i = g.at(c, r);
                if (dir[i] == kNoFlow) continue;
                acc[i] = 1;
                std::uint8_t n = 0;
                for (int k = 0; k < 8; ++k) {
                    const int nc = c + kDc[k], nr = r + kDr[k];
                    // The neighbour in direction k drains here when its own direction points back.
                    if (g.inside(nc, nr) && dir[g.at(nc, nr)] == opposite(k)) ++n;
                }
                inflow[i] = n;
            }
        }
    });
    // A count is at most 8, so this mark can't be mistaken for one, and the scan won't start again
    // from a cell that has passed its water on.
    constexpr std::uint8_t kPassed = 0xFF;
    const std::size_t total = g.cells();
    for (std::size_t start = 0; start < total; ++start) {
        if (inflow[start] != 0 || dir[start] == kNoFlow) continue;
        // A cell with nothing (more) to wait for: pass its water down the
        // path as far as the first cell that still waits.
        Cell i = static_cast<Cell>(start);
        for (;;) {
            inflow[i] = kPassed;
            const std::uint8_t d = dir[i];
            if (d >= 8) break;
            const Cell n = downstream(g, i, d);
            acc[n] += acc[i];
            // With two tributaries the first walk takes the count from 2 to 1 and stops here; the
            // second takes it to 0 and carries the full sum on.
            if (--inflow[n] != 0) break;
            i = n;
        }
        if ((start & 0xFFFFFF) == 0) report(progress, "accumulation", static_cast<double>(start) / total);
    }
    return acc;
}

}  // namespace vodaris::maps
