#pragma once
// The outlets snapped to the stream, and every cell that drains to each:
// one pass over the terrain labels each cell with the first outlet its water
// reaches, and an outlet's watershed is its own cells and those of every
// outlet upstream of it (nested watersheds, each whole).

#include <cstdint>
#include <vector>

#include "maps/flow.h"

namespace vodaris::maps {

// The cell of largest accumulation whose centre lies within `radius` metres
// of the point (a tie: the nearer, then the lower cell number); the point's
// own cell for a radius of 0. MapError for a point outside the terrain or
// on nodata.
Cell snapOutlet(const Terrain& t, const std::vector<std::uint32_t>& acc, double x, double y, double radius);

struct Watershed {
    Cell outlet = 0;
    std::size_t cells = 0;
    Window window;             // the smallest window that holds it
    bool touchesEdge = false;  // a cell on the raster's border or beside nodata, away from the outlet
};

// The most outlets one pass labels.
inline constexpr std::size_t kMostOutlets = 65534;

class Outlets {
public:
    // Labels every cell of the terrain (2 bytes per cell).
    Outlets(const Terrain& t, const std::vector<std::uint8_t>& dir, std::vector<Cell> cells);

    std::size_t size() const { return cells_.size(); }
    // The outlet that the water of outlet i reaches next, or -1.
    int parent(std::size_t i) const { return parent_[i]; }

    // Marks outlet i's watershed with 1 in `mark` (one byte per cell of the
    // grid; 0 elsewhere). MapError for a watershed of one cell.
    Watershed watershed(std::size_t i, std::vector<std::uint8_t>& mark) const;

private:
    const Terrain& t_;
    std::vector<Cell> cells_;
    std::vector<std::size_t> first_;    // the first outlet at the same cell (itself if none before)
    std::vector<std::uint16_t> label_;  // per cell: 1 + the first outlet its water reaches, 0 none
    std::vector<int> parent_;
    std::vector<Window> windows_;  // of each outlet's own cells
    std::vector<std::size_t> counts_;
};

// The watershed of one outlet.
Watershed delineate(const Terrain& t, const std::vector<std::uint8_t>& dir, Cell outlet,
                    std::vector<std::uint8_t>& mark);

}  // namespace vodaris::maps
