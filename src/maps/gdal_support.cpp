/*
 * Sets GDAL up once for the process and wraps its datasets, spatial references and messages. The
 * functions that open or create something run initGdal first, so that the error handler is in
 * place before GDAL can fail; the handler keeps the text, and open puts it after the path in a
 * MapError.
 */
#include "maps/gdal_support.h"

#include <cpl_error.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdint>
#include <mutex>

#include "maps/map_error.h"

namespace vodaris::maps {

namespace {

// One per thread: a message has to be fetched on the thread whose call failed.
thread_local std::string lastMessage;

void CPL_STDCALL keepMessage(CPLErr level, CPLErrorNum, const char* text) {
    if (level >= CE_Failure) lastMessage = text ? text : "";
}

Dataset open(const std::string& path, unsigned flags) {
    initGdal();
    // Cleared, so that an older error isn't given as the reason for this one.
    lastMessage.clear();
    // Without the verbose flag Open may return null and report nothing.
    GDALDataset* ds = GDALDataset::Open(path.c_str(), flags | GDAL_OF_VERBOSE_ERROR);
    if (!ds) {
        const std::string why = lastMessage.empty() ? "Cannot be read" : lastMessage;
        throw MapError(path + ": " + why);
    }
    return Dataset(ds);
}

}  // namespace

void initGdal() {
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        CPLSetErrorHandler(keepMessage);
        // Rasters are read once, strip by strip: GDAL's block cache (5 % of
        // the memory unless told) would only add to the peak.
        GDALSetCacheMax64(std::int64_t{64} << 20);
    });
}

std::string lastGdalMessage() { return lastMessage; }

void DatasetCloser::operator()(GDALDataset* ds) const { GDALClose(ds); }

Dataset openRaster(const std::string& path) { return open(path, GDAL_OF_RASTER | GDAL_OF_READONLY); }
Dataset openVector(const std::string& path) { return open(path, GDAL_OF_VECTOR | GDAL_OF_READONLY); }

Dataset memoryVector() {
    initGdal();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("Memory");
    return Dataset(driver->Create("", 0, 0, 0, GDT_Unknown, nullptr));
}

OGRSpatialReference spatialReference(const std::string& text) {
    initGdal();
    OGRSpatialReference srs;
    if (srs.SetFromUserInput(text.c_str()) != OGRERR_NONE) throw MapError("Not a coordinate reference system: " + text);
    // Without this EPSG:4326 would take latitude as its first coordinate.
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

std::string wktOf(const OGRSpatialReference& srs) {
    char* wkt = nullptr;
    srs.exportToWkt(&wkt);
    std::string text = wkt ? wkt : "";
    CPLFree(wkt);
    return text;
}

}  // namespace vodaris::maps
