#pragma once
// The watershed as a polygon and what is measured on it: the divide's
// length, the length by parallel lines, the contour lines inside it. The
// polygon, the contour lines and their clipping are GDAL's.

#include <ogr_geometry.h>

#include <memory>
#include <vector>

#include "maps/terrain.h"

namespace vodaris::maps {

using Geometry = std::unique_ptr<OGRGeometry>;

struct Outline {
    Geometry cells;  // the union of the watershed's cells, as polygonized
    // The staircase removed: the boundary through the midpoints of its cell
    // edges (a staircase of half a cell's amplitude), then simplified by one
    // cell (Douglas-Peucker, keeping rings apart). On a disc of 100 cells
    // across the divide is 0.3 % longer than the circle; the staircase alone
    // would be 27 % longer, the midpoints alone 5 %.
    Geometry smooth;
    double perimeter = 0;  // the outer boundary of `smooth`, metres
};

// The polygon of the cells that hold 1 in `mark` within `window`.
Outline outline(const Grid& g, const std::vector<std::uint8_t>& mark, const Window& window);

// The mean length of the chords across `polygon` parallel to the line from
// (x0, y0) to (x1, y1), on lines spaced at most a tenth of that line apart
// (and at least ten of them), in metres.
double parallelChordLength(const OGRGeometry& polygon, double x0, double y0, double x1, double y1);

struct ContourLine {
    double elevation = 0;
    Geometry lines;  // clipped to the polygon; empty where none lies inside
    double length = 0;
};

// GDAL's contour lines of the terrain at `levels` within `window` (and the
// cells around it), each level's lines clipped to `clip`.
std::vector<ContourLine> contourLines(const Terrain& t, const Window& window, const std::vector<double>& levels,
                                      const OGRGeometry& clip);

}  // namespace vodaris::maps
