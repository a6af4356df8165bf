#pragma once
// GDAL for the rest of the folder: registered once, its messages kept for
// the error that ends the command rather than printed, and the handles
// closed by their owners.

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_spatialref.h>

#include <memory>
#include <string>

class GDALDataset;
class OGRGeometry;

namespace vodaris::maps {

// Registers the drivers and routes GDAL's messages to lastGdalMessage().
void initGdal();

// The last error GDAL reported, "" for none.
std::string lastGdalMessage();

struct DatasetCloser {
    void operator()(GDALDataset* ds) const;
};
using Dataset = std::unique_ptr<GDALDataset, DatasetCloser>;

// Opens a raster or a vector file for reading; MapError "PATH: TEXT" when
// GDAL cannot.
Dataset openRaster(const std::string& path);
Dataset openVector(const std::string& path);

// An empty in-memory dataset for layers that are built and then read.
Dataset memoryVector();

// A spatial reference from any text GDAL takes ("EPSG:3857", WKT), with
// the axis order x then y whatever the authority says.
OGRSpatialReference spatialReference(const std::string& text);
// The WKT of a spatial reference.
std::string wktOf(const OGRSpatialReference& srs);

}  // namespace vodaris::maps
