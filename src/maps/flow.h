#pragma once
// Water on the terrain: depressions filled by priority flood with an epsilon
// gradient (Barnes, Lehman and Mulla 2014), so that every filled cell has a
// lower neighbour; D8 directions, each cell to the neighbour of steepest
// descent; the accumulation of cells in one pass over a topological order.

#include <cstdint>
#include <functional>
#include <vector>

#include "maps/terrain.h"

namespace vodaris::maps {

// A direction is 0..7 (the index into kDc/kDr); these two mark the rest.
inline constexpr std::uint8_t kOutflow = 8;  // drains off the terrain, across its edge or into nodata
inline constexpr std::uint8_t kNoFlow = 9;   // a nodata cell

// Whether a valid cell lies on the terrain's edge: on the raster's border or
// beside a nodata cell.
bool onEdge(const Terrain& t, int col, int row);

// The filled surface: every depression raised to its spill level plus one
// step of the float's precision per cell, so that each valid cell not on the
// edge has a strictly lower neighbour. Nodata stays NaN.
std::vector<float> fillDepressions(const Terrain& t, Progress* progress = nullptr);

// The D8 direction of every cell on the filled surface: the neighbour of
// largest drop over distance (the first in the order east, clockwise, on a
// tie); kOutflow for an edge cell without a lower neighbour. On `threads`
// threads (0: every core).
std::vector<std::uint8_t> flowDirections(const Terrain& t, const std::vector<float>& filled, unsigned threads = 0,
                                         Progress* progress = nullptr);

// The number of cells that drain through each cell, itself included; 0 for
// nodata.
std::vector<std::uint32_t> accumulate(const Grid& g, const std::vector<std::uint8_t>& dir, unsigned threads = 0,
                                      Progress* progress = nullptr);

// The cell a direction points to (the direction must be 0..7).
inline Cell downstream(const Grid& g, Cell c, std::uint8_t d) { return g.at(g.col(c) + kDc[d], g.row(c) + kDr[d]); }

// Calls fn(first, last) on row ranges that together cover `rows`, on up to
// `threads` threads (0: every core), and waits for them.
void forRows(int rows, unsigned threads, const std::function<void(int, int)>& fn);

}  // namespace vodaris::maps
