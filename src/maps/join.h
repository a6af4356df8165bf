#pragma once
// The results onto a map: polygons (the watersheds as a GIS holds them) with
// the columns of the summary table joined by a key, and the style by
// erosion category.

#include <string>
#include <vector>

namespace vodaris::maps {

struct Joined {
    std::string bytes;                       // the GeoPackage
    std::vector<std::string> rowsAlone;      // keys of the table that no polygon has
    std::vector<std::string> polygonsAlone;  // keys of polygons that no row has
};

// The first layer of `polygons` with every row of `summary` (a CSV table;
// its .csvt beside it types the columns Real and String, as GDAL reads it)
// whose `key` column equals the polygon's `key` field. MapError for a key
// that a side lacks, or that two rows of the table share.
Joined joinSummary(const std::string& summary, const std::string& polygons, const std::string& key);

}  // namespace vodaris::maps
