#pragma once
// Maps of classes (geology, land cover) and of values (the climate) on the
// watershed's cells, and the shares the form takes from them.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "maps/csv_table.h"
#include "maps/terrain.h"
#include "model/watershed.h"

namespace vodaris::maps {

// The class of each cell of the window, as an index into `names`; -1 where
// the map has none.
struct ClassMap {
    std::vector<std::int32_t> cls;
    std::vector<std::string> names;
};

// A raster (its value is the class) or a vector layer of polygons (`field`
// holds the class), put onto the terrain's grid within `window`: a raster
// by its cell under each cell's centre, polygons rasterised with all-touched
// off (a cell takes the polygon that holds its centre). The map may be in
// another CRS.
ClassMap readClassMap(const std::string& path, const std::string& field, const Grid& g, const Window& window);

// The mean of a raster's values over the watershed's cells (each cell's
// centre, equal areas), nodata left out. MapError when it has none there.
double meanOver(const std::string& path, const Grid& g, const Window& window, const std::vector<std::uint8_t>& mark);

// Whole units of `total` (1000 for fractions with three decimals, 100 for
// percentages) distributed over counts by the largest remainder: they add
// up to `total` exactly; a tie goes to the earlier count.
std::vector<long> largestRemainder(const std::vector<std::uint64_t>& counts, long total);

// What the form takes from a pair of a class map and its table.
struct ClassShares {
    std::map<int, long> thousandths;        // field number (fp.. or fs..) to its share in thousandths
    std::map<CoefKind, Shares> categories;  // the whole percentages of each coefficient the table has
    std::uint64_t uncovered = 0;            // watershed cells without a class
};

enum class ClassKind { Geology, LandCover };

// The shares of the watershed (cells with 1 in `mark`) by the table of
// `kind`: "class,permeability" (p, pp, o) or "class,cover" (s, t, g), and
// the columns Y, Xa and Fi where the table has them (the category number of
// each class). MapError naming every class of the map that the table lacks,
// with its area, and every wrong cell of the table, at its line.
ClassShares classShares(ClassKind kind, const ClassMap& map, const CsvTable& table, const Grid& g, const Window& window,
                        const std::vector<std::uint8_t>& mark);

}  // namespace vodaris::maps
