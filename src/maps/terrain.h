#pragma once
// The terrain model: its grid and its elevations, NaN where the raster has
// no data (outside).

#include <cstddef>
#include <string>
#include <vector>

#include "maps/gdal_support.h"
#include "maps/grid.h"
#include "maps/progress.h"

namespace vodaris::maps {

struct Terrain {
    Grid grid;
    std::vector<float> z;
    bool valid(Cell c) const { return z[c] == z[c]; }
};

// The memory a measurement holds per cell of the terrain at its peak: the
// elevations, the flow directions, the accumulation, the outlets' labels,
// the watershed's mark and, within it, the longest flow paths (4 + 1 + 4 +
// 2 + 1 + 4 bytes). The filled surface (4) is gone before the last three
// come, and with one outlet the labels go before the longest paths come.
inline constexpr std::size_t kBytesPerCell = 16;

// The memory this process may still take: the smaller of what the system
// has available and the process's own limits.
std::size_t availableMemory();

// Reads band 1 of `path`. Refuses (MapError) a file GDAL cannot read, a
// rotated or south-up grid, a terrain without a CRS, in a geographic CRS or
// not in metres, one for which the memory does not suffice (before reading
// it), one without elevations and a flat one.
Terrain readTerrain(const std::string& path, Progress* progress = nullptr);

// The checks of the grid and the CRS of a raster, for every map read onto
// the terrain too: the grid's cells and CRS.
Grid gridOf(GDALDataset& ds, const std::string& path);

}  // namespace vodaris::maps
