#include "maps/streams.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>

namespace vodaris::maps {

namespace {

// The window's view of the watershed: its cells by their number in the
// window, and the upstream neighbours of a cell.
struct Basin {
    const Terrain& t;
    const std::vector<std::uint8_t>& dir;
    const std::vector<std::uint32_t>& acc;
    std::vector<std::uint8_t>& mark;
    const Window& w;

    // Bit 0 of a cell's mark says it is in the watershed; the bits above hold
    // the cell's state in each pass, so that a pass needs no memory of its own.
    std::uint8_t state(Cell c) const { return static_cast<std::uint8_t>(mark[c] >> 1); }
    void setState(Cell c, std::uint8_t v) const { mark[c] = static_cast<std::uint8_t>((v << 1) | 1); }
    void clearStates() const {
        for (int r = w.r0; r <= w.r1; ++r) {
            for (int c = w.c0; c <= w.c1; ++c) mark[g().at(c, r)] &= 1;
        }
    }

    const Grid& g() const { return t.grid; }
    std::size_t local(Cell c) const { return w.local(g().col(c), g().row(c)); }
    // The neighbour of `c` in direction k when it lies in the watershed and
    // drains into `c`.
    bool inflowFrom(Cell c, int k, Cell& n) const {
        const int nc = g().col(c) + kDc[k], nr = g().row(c) + kDr[k];
        if (!g().inside(nc, nr)) return false;
        n = g().at(nc, nr);
        return (mark[n] & 1) && dir[n] == opposite(k);
    }
};

// The direction from `from` to the neighbour `to`.
int directionTo(const Grid& g, Cell from, Cell to) {
    const int dc = g.col(to) - g.col(from), dr = g.row(to) - g.row(from);
    for (int k = 0; k < 8; ++k) {
        if (kDc[k] == dc && kDr[k] == dr) return k;
    }
    return -1;
}

}  // namespace

Network traceNetwork(const Terrain& t, const std::vector<std::uint8_t>& dir, const std::vector<std::uint32_t>& acc,
                     std::vector<std::uint8_t>& mark, const Watershed& ws, std::uint32_t threshold) {
    const Grid& g = t.grid;
    const Window& w = ws.window;
    const Basin b{t, dir, acc, mark, w};
    std::array<double, 8> step{};
    for (int k = 0; k < 8; ++k) step[k] = stepLength(g, k);

    // The longest flow path from the divide down to each cell, in a pass over
    // a topological order as the accumulation takes it.
    std::vector<float> longest(w.cells(), 0.0f);
    for (int r = w.r0; r <= w.r1; ++r) {
        for (int c = w.c0; c <= w.c1; ++c) {
            const Cell i = g.at(c, r);
            if (!(mark[i] & 1)) continue;
            std::uint8_t n = 0;
            Cell up = 0;
            for (int k = 0; k < 8; ++k) n += b.inflowFrom(i, k, up);
            b.setState(i, n);
        }
    }
    constexpr std::uint8_t kPassed = 0x7F;
    for (int r = w.r0; r <= w.r1; ++r) {
        for (int c = w.c0; c <= w.c1; ++c) {
            Cell i = g.at(c, r);
            if (!(mark[i] & 1) || b.state(i) != 0) continue;
            for (;;) {
                const std::size_t li = b.local(i);
                b.setState(i, kPassed);
                if (i == ws.outlet) break;
                const std::uint8_t d = dir[i];
                const Cell n = downstream(g, i, d);
                const std::size_t ln = b.local(n);
                longest[ln] = std::max(longest[ln], static_cast<float>(longest[li] + step[d]));
                const std::uint8_t left = static_cast<std::uint8_t>(b.state(n) - 1);
                b.setState(n, left);
                if (left != 0) break;
                i = n;
            }
        }
    }

    // Up a stream from `from`: the upstream neighbour of the longest path (a
    // tie: the larger area, then the first direction), among the stream's
    // cells when `streamOnly`.
    auto upstreamOf = [&](Cell from, bool streamOnly, Cell& next) {
        bool found = false;
        double bestLength = 0;
        for (int k = 0; k < 8; ++k) {
            Cell n = 0;
            if (!b.inflowFrom(from, k, n) || (streamOnly && acc[n] <= threshold)) continue;
            const double len = longest[b.local(n)] + step[k];
            if (!found || len > bestLength || (len == bestLength && acc[n] > acc[next])) {
                found = true, bestLength = len, next = n;
            }
        }
        return found;
    };

    Network net;
    net.threshold = threshold;
    Stream main;
    main.order = 0;
    main.joins = ws.outlet;
    for (Cell i = ws.outlet, n = 0;; i = n) {
        main.cells.push_back(i);
        if (!upstreamOf(i, false, n)) break;
        main.length += step[directionTo(g, n, i)];
    }
    std::reverse(main.cells.begin(), main.cells.end());
    const Cell source = main.cells.front();
    net.sourceToOutlet =
        std::hypot(g.x(g.col(source)) - g.x(g.col(ws.outlet)), g.y(g.row(source)) - g.y(g.row(ws.outlet)));
    net.lengthFirstSecond = main.length;

    // The cells of the main stream, with the directions to their upstream and
    // downstream neighbours on it.
    b.clearStates();
    constexpr std::uint8_t kMain = 1, kSideA = 2, kSideB = 3;
    std::unordered_map<Cell, std::pair<int, int>> bends;
    for (std::size_t j = 0; j < main.cells.size(); ++j) {
        const Cell m = main.cells[j];
        b.setState(m, kMain);
        int down = j + 1 < main.cells.size() ? directionTo(g, m, main.cells[j + 1]) : (dir[m] < 8 ? dir[m] : -1);
        int up = j > 0 ? directionTo(g, m, main.cells[j - 1]) : -1;
        if (up < 0 && down < 0) down = 0;
        if (up < 0) up = opposite(down);
        if (down < 0) down = opposite(up);
        bends.emplace(m, std::make_pair(up, down));
    }
    net.streams.push_back(std::move(main));

    // The tributaries, the first order first: each traced from its mouth up
    // the longest stream path; a stream that joins it is of the next order.
    struct Mouth {
        Cell cell, joins;
        int order;
    };
    std::deque<Mouth> mouths;
    auto addMouths = [&](Cell of, int order, Cell skip) {
        for (int k = 0; k < 8; ++k) {
            Cell n = 0;
            if (b.inflowFrom(of, k, n) && acc[n] > threshold && n != skip && b.state(n) != kMain) {
                mouths.push_back({n, of, order});
            }
        }
    };
    for (const Cell m : net.streams.front().cells) addMouths(m, 1, m);
    while (!mouths.empty()) {
        const Mouth mouth = mouths.front();
        mouths.pop_front();
        Stream s;
        s.order = mouth.order;
        s.joins = mouth.joins;
        s.length = step[directionTo(g, mouth.cell, mouth.joins)];
        for (Cell i = mouth.cell, n = 0;; i = n) {
            s.cells.push_back(i);
            const bool more = upstreamOf(i, true, n);
            addMouths(i, s.order + 1, more ? n : i);
            if (!more) break;
            s.length += step[directionTo(g, n, i)];
        }
        std::reverse(s.cells.begin(), s.cells.end());
        if (s.order <= 2) net.lengthFirstSecond += s.length;
        net.streams.push_back(std::move(s));
    }

    // The two parts: a cell's side is where its flow path first meets the
    // main stream, between the main stream's upstream and downstream
    // directions clockwise, or the other way round.
    std::size_t counts[4] = {0, 0, 0, 0};
    for (int r = w.r0; r <= w.r1; ++r) {
        for (int c = w.c0; c <= w.c1; ++c) {
            const Cell start = g.at(c, r);
            if (!(mark[start] & 1)) continue;
            Cell prev = start, i = start;
            while (b.state(i) == 0) prev = i, i = downstream(g, i, dir[i]);
            std::uint8_t side = b.state(i);
            if (side == kMain && i != start) {
                const auto [up, down] = bends.at(i);
                const int in = directionTo(g, i, prev);
                side = ((in - up + 8) & 7) < ((down - up + 8) & 7) ? kSideA : kSideB;
            }
            for (Cell j = start; b.state(j) == 0; j = downstream(g, j, dir[j])) b.setState(j, side);
            ++counts[b.state(start)];
        }
    }
    const double half = static_cast<double>(counts[kMain]) / 2;
    net.partA = (static_cast<double>(counts[kSideA]) + half) * g.cellArea();
    net.partB = (static_cast<double>(counts[kSideB]) + half) * g.cellArea();
    b.clearStates();
    return net;
}

}  // namespace vodaris::maps
