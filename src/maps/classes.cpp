/*
 * Puts class maps and value rasters onto the terrain grid and condenses them into shares or a
 * mean. readClassMap gives each window cell a class index, classShares counts those indices over
 * the marked cells and looks the classes up in the table, and largestRemainder turns the counts
 * into whole units. Rasters are read through sampleRaster, which meanOver shares. Two indexings
 * meet here: class maps are addressed by the window's local index, `mark` by the index of the
 * whole grid.
 */
#include "maps/classes.h"

#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "maps/gdal_support.h"
#include "maps/geometry.h"
#include "maps/map_error.h"
#include "model/number_text.h"

namespace vodaris::maps {

namespace {

OGRSpatialReference srsOf(const Grid& g) {
    OGRSpatialReference srs;
    srs.importFromWkt(g.wkt.c_str());
    // Fixes the coordinate order as x (east) before y (north). Without it a CRS that defines
    // latitude first would have its axes swapped in transformations.
    srs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    return srs;
}

// A raster's band 1 read at every cell centre of the window: calls
// fn(local index, value) for the cells it covers with data.
template <class Fn>
void sampleRaster(GDALDataset& ds, const std::string& path, const Grid& g, const Window& w, Fn fn) {
    double gt[6];
    // The lookup below divides by the cell width and height separately, which holds only when both
    // rotation terms are zero.
    if (ds.GetGeoTransform(gt) != CE_None || gt[2] != 0 || gt[4] != 0) {
        throw MapError(path + ": No north-up georeferencing");
    }
    OGRSpatialReference to;
    // A raster without a CRS leaves `to` empty and is read as if it were in the grid's
    // coordinates.
    if (const OGRSpatialReference* s = ds.GetSpatialRef()) to = *s;
    to.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const OGRSpatialReference from = srsOf(g);
    std::unique_ptr<OGRCoordinateTransformation> ct;
    if (!to.IsEmpty() && !to.IsSame(&from)) {
        // The direction is from the grid to the raster, because cell centres are looked up in the
        // raster. A null `ct` means that the coordinates are used as they are.
        ct.reset(OGRCreateCoordinateTransformation(&from, &to));
        if (!ct) throw MapError(path + ": " + lastGdalMessage());
    }
    GDALRasterBand* band = ds.GetRasterBand(1);
    int hasNoData = 0;
    const double noData = band->GetNoDataValue(&hasNoData);
    const int cols = ds.GetRasterXSize(), rows = ds.GetRasterYSize();
    std::vector<double> xs(static_cast<std::size_t>(w.width())), ys(xs.size()), line(static_cast<std::size_t>(cols));
    int cachedRow = -1;
    for (int r = w.r0; r <= w.r1; ++r) {
        // Both arrays are refilled for each row, since Transform overwrites them in place.
        for (int c = w.c0; c <= w.c1; ++c) xs[c - w.c0] = g.x(c), ys[c - w.c0] = g.y(r);
        std::vector<int> ok(xs.size(), TRUE);
        if (ct) ct->Transform(static_cast<int>(xs.size()), xs.data(), ys.data(), nullptr, ok.data());
        for (int c = w.c0; c <= w.c1; ++c) {
            const std::size_t k = static_cast<std::size_t>(c - w.c0);
            if (!ok[k]) continue;
            // floor keeps points just outside the raster outside: -0.3 becomes -1, where a cast
            // would give column 0. In a north-up raster gt[5] is negative, so a top of 5000, a
            // height of -10 and y = 4975 give row 2.
            const double pc = std::floor((xs[k] - gt[0]) / gt[1]), pr = std::floor((ys[k] - gt[3]) / gt[5]);
            // Tested on doubles before the casts, as a value out of int range must not be
            // converted. The negated form also drops NaN.
            if (!(pc >= 0 && pr >= 0 && pc < cols && pr < rows)) continue;
            const int row = static_cast<int>(pr);
            // One raster row is cached. Without reprojection a whole window row falls into the
            // same raster row, so neighbouring cells share one read.
            if (row != cachedRow) {
                if (band->RasterIO(GF_Read, 0, row, cols, 1, line.data(), cols, 1, GDT_Float64, 0, 0) != CE_None) {
                    throw MapError(path + ": " + lastGdalMessage());
                }
                cachedRow = row;
            }
            const double v = line[static_cast<std::size_t>(pc)];
            // NaN needs its own test because it compares unequal even to a NaN nodata value.
            if (std::isnan(v) || (hasNoData && v == noData)) continue;
            fn(w.local(c, r), v);
        }
    }
}

}  // namespace

ClassMap readClassMap(const std::string& path, const std::string& field, const Grid& g, const Window& w) {
    initGdal();
    ClassMap map;
    map.cls.assign(w.cells(), -1);
    // The path is tried as a raster first; a null result or a dataset without bands leads on to
    // the vector branch.
    GDALDataset* probe = GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY);
    if (probe && probe->GetRasterCount() > 0) {
        Dataset ds(probe);
        std::map<double, std::int32_t> index;
        sampleRaster(*ds, path, g, w, [&](std::size_t i, double v) {
            // Classes are numbered by first appearance, so an index is also the position in
            // `names`: values 3, 7, 3 give 0, 1, 0.
            auto [at, added] = index.emplace(v, static_cast<std::int32_t>(map.names.size()));
            // This formatted value is the class name that the table's class column has to match.
            if (added) map.names.push_back(formatNumber(v, NumberFormat::list()));
            map.cls[i] = at->second;
        });
        return map;
    }
    if (probe) GDALClose(probe);
    Dataset ds = openVector(path);
    if (ds->GetLayerCount() < 1) throw MapError(path + ": No layer");
    OGRLayer* layer = ds->GetLayer(0);
    const int fieldIndex = layer->GetLayerDefn()->GetFieldIndex(field.c_str());
    if (fieldIndex < 0) throw MapError(path + ": No field \"" + field + "\" holds the class");
    OGRSpatialReference target = srsOf(g);
    // The polygons onto a raster of the window that holds each cell's class
    // number plus one (0: none).
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("MEM");
    Dataset raster(driver->Create("", w.width(), w.height(), 1, GDT_Int32, nullptr));
    std::array<double, 6> gt = g.transform();
    // Moves the origin from the grid's corner to the window's: west 1000, c0 = 20 and a cell width
    // of 10 give 1200.
    gt[0] = g.west + w.c0 * g.cellW;
    gt[3] = g.north - w.r0 * g.cellH;
    raster->SetGeoTransform(gt.data());
    raster->SetSpatialRef(&target);
    // Owns the clones that `handles` points to, so it must live until the rasterising is done.
    // Moving a Geometry into the vector leaves the pointed-to object in place.
    std::vector<Geometry> geometries;
    std::vector<OGRGeometryH> handles;
    std::vector<double> burn;
    std::map<std::string, std::int32_t> index;
    layer->ResetReading();
    for (auto& feature : *layer) {
        const OGRGeometry* geometry = feature->GetGeometryRef();
        if (!geometry) continue;
        Geometry copy(geometry->clone());
        // A geometry without a CRS is taken to be in the grid's coordinates already.
        if (copy->getSpatialReference() && !copy->getSpatialReference()->IsSame(&target) &&
            copy->transformTo(&target) != OGRERR_NONE) {
            throw MapError(path + ": " + lastGdalMessage());
        }
        const std::string name = feature->GetFieldAsString(fieldIndex);
        // Features with the same class text share one number, so a class may consist of many
        // polygons.
        auto [at, added] = index.emplace(name, static_cast<std::int32_t>(map.names.size()));
        if (added) map.names.push_back(name);
        handles.push_back(OGRGeometry::ToHandle(copy.get()));
        burn.push_back(at->second + 1);
        geometries.push_back(std::move(copy));
    }
    int bandList[] = {1};
    // A layer without geometries skips the call and leaves the raster at zero, which ends as -1 in
    // every cell. Polygons are burned in layer order, so where two overlap the later one stays.
    if (!handles.empty() &&
        GDALRasterizeGeometries(GDALDataset::ToHandle(raster.get()), 1, bandList, static_cast<int>(handles.size()),
                                handles.data(), nullptr, nullptr, burn.data(), nullptr, nullptr, nullptr) != CE_None) {
        throw MapError(path + ": " + lastGdalMessage());
    }
    std::vector<std::int32_t> values(w.cells());
    if (raster->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, w.width(), w.height(), values.data(), w.width(), w.height(),
                                           GDT_Int32, 0, 0) != CE_None) {
        throw MapError(path + ": " + lastGdalMessage());
    }
    for (std::size_t i = 0; i < values.size(); ++i) map.cls[i] = values[i] - 1;
    return map;
}

double meanOver(const std::string& path, const Grid& g, const Window& w, const std::vector<std::uint8_t>& mark) {
    Dataset ds = openRaster(path);
    long double sum = 0;
    std::uint64_t n = 0;
    sampleRaster(*ds, path, g, w, [&](std::size_t i, double v) {
        // Recovers the grid column and row from the row-by-row local index, because `mark` covers
        // the whole grid. With a width of 50, index 120 is column c0 + 20, row r0 + 2.
        const int c = w.c0 + static_cast<int>(i % static_cast<std::size_t>(w.width()));
        const int r = w.r0 + static_cast<int>(i / static_cast<std::size_t>(w.width()));
        if (mark[g.at(c, r)] != 1) return;
        sum += v;
        ++n;
    });
    if (n == 0) throw MapError(path + ": No value over the watershed");
    return static_cast<double>(sum / n);
}

// Gives each count its rounded-down part, then one more unit each to the largest remainders.
// Counts 5, 3, 3 with total 1000 give 454, 272, 272 with remainders 6, 8, 8; the two units left
// make 454, 273, 273.
std::vector<long> largestRemainder(const std::vector<std::uint64_t>& counts, long total) {
    const std::uint64_t all = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
    std::vector<long> units(counts.size(), 0);
    // With nothing counted the result is all zeros and does not add up to `total`; returning here
    // also avoids a division by zero.
    if (all == 0) return units;
    std::vector<std::uint64_t> remainder(counts.size());
    long given = 0;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // The 128-bit product cannot overflow for large cell counts, and integer remainders
        // compare exactly.
        const unsigned __int128 scaled = static_cast<unsigned __int128>(counts[i]) * static_cast<unsigned>(total);
        units[i] = static_cast<long>(scaled / all);
        remainder[i] = static_cast<std::uint64_t>(scaled % all);
        given += units[i];
    }
    std::vector<std::size_t> order(counts.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort is what settles ties in favour of the earlier count.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainder[a] > remainder[b]; });
    // Fewer units are left than there are counts, so no count gets more than one extra.
    for (std::size_t j = 0; given < total; ++j, ++given) ++units[order[j % order.size()]];
    return units;
}

ClassShares classShares(ClassKind kind, const ClassMap& map, const CsvTable& table, const Grid& g, const Window& w,
                        const std::vector<std::uint8_t>& mark) {
    const bool geology = kind == ClassKind::Geology;
    const char* valueColumn = geology ? "permeability" : "cover";
    const std::array<std::string_view, 3> words =
        geology ? std::array<std::string_view, 3>{"p", "pp", "o"} : std::array<std::string_view, 3>{"s", "t", "g"};
    const int firstField = geology ? field::fp : field::fs;
    const auto classColumn = table.column("class");
    const auto shareColumn = table.column(valueColumn);
    if (!classColumn || !shareColumn) {
        throw MapError(table.path + ": The table needs the columns class and " + valueColumn);
    }
    auto where = [&](std::size_t row) { return table.path + ":" + std::to_string(table.lines[row]) + ": "; };

    // The cells of each class of the map.
    std::vector<std::uint64_t> cellsOf(map.names.size(), 0);
    ClassShares out;
    for (int r = w.r0; r <= w.r1; ++r) {
        for (int c = w.c0; c <= w.c1; ++c) {
            if (mark[g.at(c, r)] != 1) continue;
            const std::int32_t k = map.cls[w.local(c, r)];
            if (k < 0) {
                // Uncovered cells are only counted. The shares below refer to the covered cells
                // alone.
                ++out.uncovered;
            } else {
                ++cellsOf[static_cast<std::size_t>(k)];
            }
        }
    }
    // Each class's row of the table.
    std::map<std::string, std::size_t> rowOf;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        const std::string& name = table.rows[i][*classColumn];
        // A repeated name is an error because the lookup would otherwise have to choose between
        // two rows.
        if (!rowOf.emplace(name, i).second) throw MapError(where(i) + "The class " + name + " is listed twice");
    }
    std::string missing;
    for (std::size_t k = 0; k < map.names.size(); ++k) {
        // Only classes with cells in the watershed need a row; one that occurs elsewhere in the
        // window may be absent. This check is what lets rowOf.at succeed further down.
        if (cellsOf[k] == 0 || rowOf.count(map.names[k])) continue;
        if (!missing.empty()) missing += ", ";
        // The area helps to judge the gap: 250 cells of 100 m2 are written as 0.025 km2.
        missing += map.names[k] + " (" +
                   formatNumber(static_cast<long double>(cellsOf[k]) * g.cellArea() / 1e6L, NumberFormat::fixed(6)) +
                   " km2)";
    }
    if (!missing.empty()) throw MapError(table.path + ": Classes of the map missing from the table: " + missing);

    std::vector<std::uint64_t> byWord(3, 0);
    for (std::size_t k = 0; k < map.names.size(); ++k) {
        if (cellsOf[k] == 0) continue;
        const std::size_t row = rowOf.at(map.names[k]);
        const std::string& word = table.rows[row][*shareColumn];
        // The match is exact, so case and surrounding blanks in the cell matter.
        const auto at = std::find(words.begin(), words.end(), word);
        if (at == words.end()) {
            throw MapError(where(row) + "The " + valueColumn + " of " + map.names[k] + " is \"" + word + "\", not " +
                           std::string(words[0]) + ", " + std::string(words[1]) + " or " + std::string(words[2]));
        }
        byWord[static_cast<std::size_t>(at - words.begin())] += cellsOf[k];
    }
    // Independent rounding could add up to 0.999 or 1.001, which the computation's check of the
    // share sums refuses. Distributing exactly 1000 units avoids that.
    const std::vector<long> thousandths = largestRemainder(byWord, 1000);
    for (int i = 0; i < 3; ++i) out.thousandths[firstField + i] = thousandths[static_cast<std::size_t>(i)];

    for (const CoefKind coef : kCoefKinds) {
        const std::string_view symbol = fieldInfo(coefField(coef))->symbol;
        const auto column = table.column(symbol);
        // These columns are optional; a coefficient without one gets no entry in `categories`.
        if (!column) continue;
        const int count = categoryCount(coef);
        std::vector<std::uint64_t> byCategory(static_cast<std::size_t>(count), 0);
        for (std::size_t k = 0; k < map.names.size(); ++k) {
            if (cellsOf[k] == 0) continue;
            const std::size_t row = rowOf.at(map.names[k]);
            const std::optional<std::int32_t> category = parseInteger(table.rows[row][*column]);
            // Categories count from 1 in the table and from 0 in `byCategory`, so this range check
            // also guards the index below.
            if (!category || *category < 1 || *category > count) {
                throw MapError(where(row) + "The " + std::string(symbol) + " category of " + map.names[k] + " is \"" +
                               table.rows[row][*column] + "\", not a number from 1 to " + std::to_string(count));
            }
            byCategory[static_cast<std::size_t>(*category - 1)] += cellsOf[k];
        }
        const std::vector<long> percent = largestRemainder(byCategory, 100);
        Shares shares{};
        // Each percentage lies between 0 and 100, so the narrowing loses nothing. Entries beyond
        // `count` stay zero from the initialisation.
        for (int i = 0; i < count; ++i)
            shares[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(percent[static_cast<std::size_t>(i)]);
        out.categories[coef] = shares;
    }
    return out;
}

}  // namespace vodaris::maps
