#include "maps/watershed.h"

#include <cmath>

#include "maps/map_error.h"

namespace vodaris::maps {

Cell snapOutlet(const Terrain& t, const std::vector<std::uint32_t>& acc, double x, double y, double radius) {
    const Grid& g = t.grid;
    const auto own = g.cellOf(x, y);
    if (!own) throw MapError("The outlet lies outside the terrain");
    if (!t.valid(*own)) throw MapError("The outlet lies on a cell without elevation (nodata)");
    if (radius <= 0) return *own;
    const int rc = static_cast<int>(std::ceil(radius / g.cellW)) + 1, rr = static_cast<int>(std::ceil(radius / g.cellH)) + 1;
    const int oc = g.col(*own), orow = g.row(*own);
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

Watershed delineate(const Terrain& t, const std::vector<std::uint8_t>& dir, Cell outlet, std::vector<std::uint8_t>& mark) {
    const Grid& g = t.grid;
    // 0 not yet known, 1 drains to the outlet, 2 drains elsewhere. Each cell
    // follows its path down to the first known cell, and the path then takes
    // that cell's answer: every cell is walked over a bounded number of times
    // and no list of cells is kept.
    constexpr std::uint8_t kUnknown = 0, kIn = 1, kOut = 2;
    mark.assign(g.cells(), kUnknown);
    mark[outlet] = kIn;
    for (std::size_t start = 0; start < g.cells(); ++start) {
        if (mark[start] != kUnknown) continue;
        Cell i = static_cast<Cell>(start);
        while (mark[i] == kUnknown && dir[i] < 8) i = downstream(g, i, dir[i]);
        const std::uint8_t answer = mark[i] == kUnknown ? kOut : mark[i];
        for (i = static_cast<Cell>(start); mark[i] == kUnknown; i = downstream(g, i, dir[i])) {
            mark[i] = answer;
            if (dir[i] >= 8) break;
        }
    }
    Watershed w;
    w.outlet = outlet;
    const int oc = g.col(outlet), orow = g.row(outlet);
    for (int r = 0; r < g.rows; ++r) {
        for (int c = 0; c < g.cols; ++c) {
            std::uint8_t& m = mark[g.at(c, r)];
            if (m != kIn) {
                m = 0;
                continue;
            }
            ++w.cells;
            w.window.add(c, r);
            // The outlet and the cells beside it may lie on the edge, where the
            // river leaves the raster: the divide lies elsewhere.
            const bool nearOutlet = std::abs(c - oc) <= 1 && std::abs(r - orow) <= 1;
            if (!w.touchesEdge && !nearOutlet && onEdge(t, c, r)) w.touchesEdge = true;
        }
    }
    if (w.cells < 2) throw MapError("The watershed of the outlet is one cell: snap the outlet to the stream (--snap)");
    return w;
}

}  // namespace vodaris::maps
