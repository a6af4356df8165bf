/*
 * Moves an outlet onto the strongest nearby flow and finds which cells drain to it. The Outlets
 * constructor labels the whole grid once by following the flow directions, then links each outlet
 * to the next one downstream. watershed() only combines those stored labels, links, counts and
 * windows, so many outlets can be asked for without tracing the flow again. The flow directions
 * must hold no loops, or the walks down them would not end.
 */
#include "maps/watershed.h"

#include <cmath>

#include "maps/map_error.h"

namespace vodaris::maps {

Cell snapOutlet(const Terrain& t, const std::vector<std::uint32_t>& acc, double x, double y, double radius) {
    const Grid& g = t.grid;
    const auto own = g.cellOf(x, y);
    if (!own) throw MapError("The outlet lies outside the terrain");
    if (!t.valid(*own)) throw MapError("The outlet lies on a cell without elevation (nodata)");
    // Without a radius the accumulation is not consulted.
    if (radius <= 0) return *own;
    // The search box is the radius in cells, rounded up, plus one: 50 m on 20 m cells gives 4
    // columns each way. The distance test in the loop then cuts the box to a circle.
    const int rc = static_cast<int>(std::ceil(radius / g.cellW)) + 1,
              rr = static_cast<int>(std::ceil(radius / g.cellH)) + 1;
    const int oc = g.col(*own), orow = g.row(*own);
    // The point's own cell is the starting candidate even if its centre lies beyond the radius, so
    // there is always a valid answer.
    Cell best = *own;
    double bestDistance = std::hypot(g.x(oc) - x, g.y(orow) - y);
    for (int r = std::max(0, orow - rr); r <= std::min(g.rows - 1, orow + rr); ++r) {
        for (int c = std::max(0, oc - rc); c <= std::min(g.cols - 1, oc + rc); ++c) {
            const Cell i = g.at(c, r);
            const double d = std::hypot(g.x(c) - x, g.y(r) - y);
            if (!t.valid(i) || d > radius) continue;
            if (acc[i] > acc[best] || (acc[i] == acc[best] && (d < bestDistance || (d == bestDistance && i < best)))) {
                best = i, bestDistance = d;
            }
        }
    }
    return best;
}

// The terrain is kept by reference and must outlive this object; `dir` is used only during
// construction.
Outlets::Outlets(const Terrain& t, const std::vector<std::uint8_t>& dir, std::vector<Cell> cells)
    : t_(t), cells_(std::move(cells)) {
    const Grid& g = t.grid;
    if (cells_.size() > kMostOutlets) {
        throw MapError("More than " + std::to_string(kMostOutlets) + " outlets in one run");
    }
    // Not yet known, then 1 + the outlet its water reaches first, or 0. Each
    // cell follows its path down to the first known cell, and the path then
    // takes that cell's answer: every cell is walked over a bounded number of
    // times and no list of cells is kept.
    constexpr std::uint16_t kUnknown = 0xFFFF;
    label_.assign(g.cells(), kUnknown);
    first_.resize(cells_.size());
    // Outlets are labelled before the walks so that each walk stops at the first one it meets. A
    // repeated cell keeps its first label: cells A, B, A give first_ 0, 1, 0, and the third outlet
    // gets no cells of its own.
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell c = cells_[i];
        first_[i] = label_[c] == kUnknown ? i : static_cast<std::size_t>(label_[c] - 1);
        if (label_[c] == kUnknown) label_[c] = static_cast<std::uint16_t>(i + 1);
    }
    for (std::size_t start = 0; start < g.cells(); ++start) {
        if (label_[start] != kUnknown) continue;
        Cell i = static_cast<Cell>(start);
        while (label_[i] == kUnknown && dir[i] < 8) i = downstream(g, i, dir[i]);
        const std::uint16_t answer = label_[i] == kUnknown ? 0 : label_[i];
        // Walks the same path again to write the answer. A path that ends without an outlet has no
        // downstream cell to step to, so the loop must break once its last cell is labelled.
        for (i = static_cast<Cell>(start); label_[i] == kUnknown; i = downstream(g, i, dir[i])) {
            label_[i] = answer;
            if (dir[i] >= 8) break;
        }
    }
    parent_.assign(cells_.size(), -1);
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        const Cell c = cells_[i];
        // The label just below an outlet names the next outlet; label 0 becomes -1, the end of the
        // chain. Repeated outlets keep -1 and are reached through first_.
        if (first_[i] == i && dir[c] < 8) parent_[i] = label_[downstream(g, c, dir[c])] - 1;
    }
    windows_.resize(cells_.size());
    counts_.assign(cells_.size(), 0);
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.cols; ++c) {
            const std::uint16_t l = label_[g.at(c, r)];
            if (l == 0) continue;
            windows_[l - 1].add(c, r);
            ++counts_[l - 1];
        }
    }
}

// A repeated outlet gives the same result as its first occurrence. If this throws, `mark` is left
// as it was.
Watershed Outlets::watershed(std::size_t which, std::vector<std::uint8_t>& mark) const {
    const Grid& g = t_.grid;
    const std::size_t i = first_[which];
    // The outlets upstream of it, itself included, by label.
    std::vector<bool> inside(cells_.size() + 1, false);
    Watershed w;
    w.outlet = cells_[i];
    for (std::size_t j = 0; j < cells_.size(); ++j) {
        if (first_[j] != j) continue;
        // Climbs the parents from j until it meets i or runs out. With outlets 0 -> 1 -> 2 and i =
        // 1, outlet 0 reaches 1 and is taken in, while 2 ends at -1 and is left out.
        int k = static_cast<int>(j);
        while (k >= 0 && static_cast<std::size_t>(k) != i) k = parent_[static_cast<std::size_t>(k)];
        if (k < 0) continue;
        inside[j + 1] = true;
        w.cells += counts_[j];
        if (counts_[j]) {
            // Two opposite corners are enough to take in the whole window.
            w.window.add(windows_[j].c0, windows_[j].r0);
            w.window.add(windows_[j].c1, windows_[j].r1);
        }
    }
    if (w.cells < 2) throw MapError("The watershed of the outlet is one cell: snap the outlet to the stream (--snap)");
    mark.assign(g.cells(), 0);
    const int oc = g.col(w.outlet), orow = g.row(w.outlet);
    for (int r = w.window.r0; r <= w.window.r1; ++r) {
        for (int c = w.window.c0; c <= w.window.c1; ++c) {
            const Cell cell = g.at(c, r);
            // The window can also hold cells of other watersheds. Index 0 of `inside` stays false,
            // so cells that reach no outlet are skipped too.
            if (!inside[label_[cell]]) continue;
            mark[cell] = 1;
            // The outlet and the cells beside it may lie on the edge, where the
            // river leaves the raster: the divide lies elsewhere.
            const bool nearOutlet = std::abs(c - oc) <= 1 && std::abs(r - orow) <= 1;
            if (!w.touchesEdge && !nearOutlet && onEdge(t_, c, r)) w.touchesEdge = true;
        }
    }
    return w;
}

// The labels live only for this call; to query several outlets of one terrain, keep an Outlets
// object instead.
Watershed delineate(const Terrain& t, const std::vector<std::uint8_t>& dir, Cell outlet,
                    std::vector<std::uint8_t>& mark) {
    return Outlets(t, dir, {outlet}).watershed(0, mark);
}

}  // namespace vodaris::maps
