#pragma once
// Terrains and maps made in the tests, with answers in closed form: rasters
// written through GDAL from a function of the cell centre, and polygons.

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "maps/gdal_support.h"

namespace vodaris::maps::test {

inline constexpr double kNoData = -9999;

struct RasterGrid {
    int cols = 100, rows = 100;
    double west = 500000, north = 4800000, cell = 10;
    std::string crs = "EPSG:32634";  // UTM 34N, in metres
    GDALDataType type = GDT_Float32;
};

// Writes a GeoTIFF whose cell (col, row) holds fn(x, y) of its centre; a NaN
// becomes nodata.
inline void writeRaster(const std::string& path, const RasterGrid& s, const std::function<double(double, double)>& fn) {
    initGdal();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    GDALDataset* ds = driver->Create(path.c_str(), s.cols, s.rows, 1, s.type, nullptr);
    double gt[6] = {s.west, s.cell, 0, s.north, 0, -s.cell};
    ds->SetGeoTransform(gt);
    if (!s.crs.empty()) {
        OGRSpatialReference srs = spatialReference(s.crs);
        ds->SetSpatialRef(&srs);
    }
    GDALRasterBand* band = ds->GetRasterBand(1);
    band->SetNoDataValue(kNoData);
    std::vector<double> row(static_cast<std::size_t>(s.cols));
    for (int r = 0; r < s.rows; ++r) {
        for (int c = 0; c < s.cols; ++c) {
            const double v = fn(s.west + (c + 0.5) * s.cell, s.north - (r + 0.5) * s.cell);
            row[static_cast<std::size_t>(c)] = std::isnan(v) ? kNoData : v;
        }
        if (band->RasterIO(GF_Write, 0, r, s.cols, 1, row.data(), s.cols, 1, GDT_Float64, 0, 0) != CE_None) {
            throw std::runtime_error("cannot write " + path);
        }
    }
    GDALClose(ds);
}

// Writes a GeoPackage of one polygon layer "classes" with a text field, "class" unless told.
struct ClassPolygon {
    std::string cls;
    std::string wkt;
};
inline void writePolygons(const std::string& path, const std::string& crs, const std::vector<ClassPolygon>& polygons,
                          const char* fieldName = "class") {
    initGdal();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    GDALDataset* ds = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    OGRSpatialReference srs = spatialReference(crs);
    OGRLayer* layer = ds->CreateLayer("classes", &srs, wkbPolygon, nullptr);
    OGRFieldDefn field(fieldName, OFTString);
    layer->CreateField(&field);
    for (const ClassPolygon& p : polygons) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField(fieldName, p.cls.c_str());
        OGRGeometry* g = nullptr;
        OGRGeometryFactory::createFromWkt(p.wkt.c_str(), &srs, &g);
        feature.SetGeometryDirectly(g);
        if (layer->CreateFeature(&feature) != OGRERR_NONE) throw std::runtime_error("cannot write " + path);
    }
    GDALClose(ds);
}

// Writes a GeoPackage of one point layer "outlets" with a text field.
struct NamedPoint {
    std::string name;
    double x, y;
};
inline void writePoints(const std::string& path, const std::string& crs, const char* fieldName,
                        const std::vector<NamedPoint>& points) {
    initGdal();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    GDALDataset* ds = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    OGRSpatialReference srs = spatialReference(crs);
    OGRLayer* layer = ds->CreateLayer("outlets", &srs, wkbPoint, nullptr);
    OGRFieldDefn field(fieldName, OFTString);
    layer->CreateField(&field);
    for (const NamedPoint& p : points) {
        OGRFeature feature(layer->GetLayerDefn());
        feature.SetField(fieldName, p.name.c_str());
        feature.SetGeometryDirectly(new OGRPoint(p.x, p.y));
        if (layer->CreateFeature(&feature) != OGRERR_NONE) throw std::runtime_error("cannot write " + path);
    }
    GDALClose(ds);
}

// The tilted plane with a V-shaped valley: the valley runs north-south in
// column `valley`, falling `down` per metre southward; each side rises
// `across` per metre from it. Every cell drains to the valley's southern
// cell; the longest flow path comes from the far corner at the top.
struct Valley {
    RasterGrid grid{101, 201, 500000, 4802010, 10};
    int valley = 30;
    double down = 0.01, across = 0.1;

    double valleyX() const { return grid.west + (valley + 0.5) * grid.cell; }
    double southY() const { return grid.north - grid.rows * grid.cell; }
    double z(double x, double y) const {
        return down * (y - southY()) + across * std::abs(x - valleyX()) - down * grid.cell / 2;
    }
    // The outlet: the valley's cell on the southern edge.
    double outletX() const { return valleyX(); }
    double outletY() const { return southY() + grid.cell / 2; }
    void write(const std::string& path) const {
        writeRaster(path, grid, [this](double x, double y) { return z(x, y); });
    }
};

}  // namespace vodaris::maps::test
