#pragma once
// The GeoPackage of measured watersheds, and of any polygons with their
// results: built in memory through GDAL, then written through the one safe
// writer, whole or not at all. Every polygon layer that carries the erosion
// category gets the QGIS style that colours it by category (the study
// report's five colours) in the layer_styles table.

#include <functional>
#include <string>
#include <vector>

#include <ogrsf_frmts.h>

#include "maps/measure.h"

namespace vodaris::maps {

// One measured watershed and its form as written to its data file.
struct MeasuredWatershed {
    const Measurement* measurement;
    WatershedForm form;
};

// The layers watershed (the polygon with the 22 results, the category and
// every input), main_stream, streams (with their order), contours (clipped,
// with their elevation) and outlet (the snapped point), each holding every
// watershed. Only the bytes: nothing is written.
std::string geoPackageBytes(const Grid& g, const std::vector<MeasuredWatershed>& watersheds);

// The QML of QGIS's categorised renderer on the field "category", I to V.
std::string categoryStyle();

// A GeoPackage built by `fill` on an empty one in memory, as bytes.
std::string buildGeoPackage(const std::function<void(GDALDataset&)>& fill);

// Adds a field to `layer` under `name`, or under "name_2", "name_3", ...
// where the layer has one of that name in another case (SQLite's column
// names ignore case). The name it got.
std::string addField(OGRLayer* layer, const std::string& name, OGRFieldType type);

// Adds `layer` to the style table of the GeoPackage as its default style.
void addCategoryStyle(GDALDataset& ds, const std::string& layer, const std::string& geometryColumn);

}  // namespace vodaris::maps
