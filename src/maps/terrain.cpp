/*
 * Loads band 1 of a raster into one row-major array of floats and turns each cell without a usable
 * elevation into NaN. readTerrain takes the grid from gridOf, weighs its cell count against
 * availableMemory, and only then allocates and reads, strip by strip. The order matters: an
 * unsuitable or too large raster is refused before the big allocation. Each refusal is a MapError
 * whose text starts with the path.
 */
#include "maps/terrain.h"

#include <gdal_priv.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <string_view>

#include "maps/map_error.h"
#include "model/number_text.h"

namespace vodaris::maps {

namespace {

// Rounds up to whole MiB, so a size above zero never shows as 0: 1,048,577 bytes give "2 MiB".
std::string mebibytes(std::size_t bytes) {
    return formatNumber(static_cast<long double>((bytes + (1u << 20) - 1) >> 20), NumberFormat::fixed(0)) + " MiB";
}

}  // namespace

// Starts at the largest value and only ever lowers it, so a source that cannot be read, or a limit
// that is not set, leaves the result as it was.
std::size_t availableMemory() {
    std::size_t available = std::numeric_limits<std::size_t>::max();
    std::ifstream meminfo("/proc/meminfo", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(meminfo), std::istreambuf_iterator<char>()};
    constexpr std::string_view key = "MemAvailable:";
    if (const std::size_t at = text.find(key); at != std::string::npos) {
        const char* p = text.data() + at + key.size();
        const char* end = text.data() + text.size();
        while (p < end && *p == ' ') ++p;
        std::size_t kib = 0;
        // /proc/meminfo counts in units of 1024 bytes.
        if (std::from_chars(p, end, kib).ec == std::errc()) available = kib * 1024;
    }
    for (int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        rlimit limit{};
        if (::getrlimit(resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
            available = std::min<std::size_t>(available, limit.rlim_cur);
        }
    }
    return available;
}

Grid gridOf(GDALDataset& ds, const std::string& path) {
    Grid g;
    g.cols = ds.GetRasterXSize();
    g.rows = ds.GetRasterYSize();
    double gt[6];
    if (ds.GetGeoTransform(gt) != CE_None) throw MapError(path + ": No georeferencing (no geotransform)");
    // gt[2] and gt[4] are the rotation terms. gt[5] is the row step, negative when rows run from
    // north to south; it is stored below as a positive height.
    if (gt[2] != 0 || gt[4] != 0 || gt[1] <= 0 || gt[5] >= 0) {
        throw MapError(path + ": A rotated or south-up grid: make it north-up with gdalwarp");
    }
    g.west = gt[0], g.north = gt[3], g.cellW = gt[1], g.cellH = -gt[5];
    const OGRSpatialReference* srs = ds.GetSpatialRef();
    if (!srs || srs->IsEmpty()) {
        throw MapError(path + ": No coordinate reference system: the terrain must be in a projected CRS in metres");
    }
    if (srs->IsGeographic()) {
        throw MapError(path +
                       ": A geographic CRS (degrees): reproject the raster into a projected CRS in metres "
                       "first, with gdalwarp -t_srs EPSG:NNNN");
    }
    // GetLinearUnits gives metres per unit, so a projected CRS in feet (about 0.3048) is refused
    // here.
    if (!srs->IsProjected() || std::abs(srs->GetLinearUnits() - 1.0) > 1e-9) {
        throw MapError(path + ": Not in a projected CRS in metres: reproject it with gdalwarp -t_srs EPSG:NNNN");
    }
    g.wkt = wktOf(*srs);
    return g;
}

Terrain readTerrain(const std::string& path, Progress* progress) {
    Dataset ds = openRaster(path);
    if (ds->GetRasterCount() < 1) throw MapError(path + ": No raster band");
    Terrain t;
    t.grid = gridOf(*ds, path);
    const std::size_t cells = t.grid.cells();
    if (cells >= std::numeric_limits<Cell>::max()) throw MapError(path + ": More than 4,294,967,294 cells");
    // 100,000,000 cells at 16 bytes need 1,600,000,000 bytes, shown as 1526 MiB.
    const std::size_t needed = cells * kBytesPerCell, available = availableMemory();
    if (needed > available) {
        throw MapError(path + ": " + formatNumber(static_cast<long double>(cells), NumberFormat::fixed(0)) +
                       " cells need " + mebibytes(needed) + " of memory (" + std::to_string(kBytesPerCell) +
                       " bytes per cell); " + mebibytes(available) + " are available");
    }
    GDALRasterBand* band = ds->GetRasterBand(1);
    int hasNoData = 0;
    const double noData = band->GetNoDataValue(&hasNoData);
    t.z.resize(cells);
    // A strip holds about 4 million cells, so progress can be reported between reads: 10,000
    // columns give 419 rows. A raster wider than that is still read one row at a time.
    const int strip = std::max(1, static_cast<int>((1 << 22) / std::max(1, t.grid.cols)));
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    // The cells arrive as floats, so the nodata value must be narrowed too: a nodata of 0.1 as a
    // double would equal no float cell.
    const float noDataF = static_cast<float>(noData);
    for (int r = 0; r < t.grid.rows; r += strip) {
        const int n = std::min(strip, t.grid.rows - r);
        // Widened before multiplying, since row times columns can exceed an int.
        float* rowsAt = t.z.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(t.grid.cols);
        if (band->RasterIO(GF_Read, 0, r, t.grid.cols, n, rowsAt, t.grid.cols, n, GDT_Float32, 0, 0) != CE_None) {
            throw MapError(path + ": " + lastGdalMessage());
        }
        for (std::size_t i = 0, e = static_cast<std::size_t>(n) * static_cast<std::size_t>(t.grid.cols); i < e; ++i) {
            float& v = rowsAt[i];
            // NaN equals nothing, itself included, so a NaN nodata value needs its own test.
            // Infinities become NaN as well, which lets Terrain::valid decide by comparing a cell
            // with itself.
            if ((hasNoData && (v == noDataF || (std::isnan(noData) && std::isnan(v)))) || !std::isfinite(v)) {
                v = std::numeric_limits<float>::quiet_NaN();
                continue;
            }
            lo = std::min(lo, v), hi = std::max(hi, v);
        }
        report(progress, "reading the terrain", static_cast<double>(r + n) / t.grid.rows);
    }
    // With no valid cell, lo is still +infinity and hi -infinity, so the comparison fails.
    if (!(lo <= hi)) throw MapError(path + ": No elevation in the raster (every cell is nodata)");
    if (lo == hi) throw MapError(path + ": A flat terrain (every elevation is the same): no water flows on it");
    return t;
}

}  // namespace vodaris::maps
