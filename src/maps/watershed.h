#pragma once
// The outlet snapped to the stream, and every cell that drains to it.

#include <cstdint>
#include <vector>

#include "maps/flow.h"

namespace vodaris::maps {

// The cell of largest accumulation whose centre lies within `radius` metres
// of the point (a tie: the nearer, then the lower cell number); the point's
// own cell for a radius of 0. MapError for a point outside the terrain or
// on nodata, or a radius that holds no valid cell.
Cell snapOutlet(const Terrain& t, const std::vector<std::uint32_t>& acc, double x, double y, double radius);

struct Watershed {
    Cell outlet = 0;
    std::size_t cells = 0;
    Window window;                      // the smallest window that holds it
    bool touchesEdge = false;           // a cell on the raster's border or beside nodata
};

// Marks in `mark` (one byte per cell of the grid, filled with 0 or 1) the
// cells that drain to `outlet`.
Watershed delineate(const Terrain& t, const std::vector<std::uint8_t>& dir, Cell outlet,
                    std::vector<std::uint8_t>& mark);

}  // namespace vodaris::maps
