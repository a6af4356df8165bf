/*
 * Measures a watershed with GDAL, which reads windows of grids directly from the caller's memory.
 * outline turns the marked cells into polygons, joins them and smooths the staircase of cell edges
 * before it takes the perimeter. parallelChordLength and contourLines work on a polygon handed to
 * them, one by averaging chords across it, the other by clipping contour lines to it. wrapWindow
 * makes GDAL's view of the cells, and valid mends the polygons between the steps of outline.
 */
#include "maps/geometry.h"

#include <gdal_alg.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "maps/gdal_support.h"
#include "maps/map_error.h"
#include "model/number_text.h"

namespace vodaris::maps {

namespace {

// An in-memory raster of one band over `window`, on memory the caller owns:
// no copy of the cells is made.
Dataset wrapWindow(const Grid& g, const Window& window, const void* first, GDALDataType type, std::size_t cellBytes) {
    initGdal();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("MEM");
    // Created without a band, because the address of the cells can only be given to AddBand.
    Dataset ds(driver->Create("", window.width(), window.height(), 0, type, nullptr));
    char hex[2 * sizeof(std::uintptr_t)];
    // The MEM driver takes the address as text and reads the cells in place, so the memory must
    // outlive the dataset.
    const auto end = std::to_chars(hex, hex + sizeof hex, reinterpret_cast<std::uintptr_t>(first), 16).ptr;
    const std::string pointer = "DATAPOINTER=0x" + std::string(hex, end);
    // A line is a row of the whole grid, not of the window: with 1000 columns of floats it is 4000
    // bytes, even if the window reads only 200 cells of it.
    const std::string lineOffset = "LINEOFFSET=" + std::to_string(static_cast<std::size_t>(g.cols) * cellBytes);
    const std::string pixelOffset = "PIXELOFFSET=" + std::to_string(cellBytes);
    const char* options[] = {pointer.c_str(), pixelOffset.c_str(), lineOffset.c_str(), nullptr};
    if (ds->AddBand(type, const_cast<char**>(options)) != CE_None) throw MapError(lastGdalMessage());
    std::array<double, 6> gt = g.transform();
    // The origin moves to the window's corner: west 500000, c0 20 and cells 10 m wide give 500200.
    gt[0] = g.west + window.c0 * g.cellW;
    gt[3] = g.north - window.r0 * g.cellH;
    ds->SetGeoTransform(gt.data());
    OGRSpatialReference srs;
    srs.importFromWkt(g.wkt.c_str());
    ds->SetSpatialRef(&srs);
    return ds;
}

// The outer rings' length of a polygon or of each polygon of a collection.
double outerLength(const OGRGeometry& g) {
    if (const auto* p = dynamic_cast<const OGRPolygon*>(&g)) return p->getExteriorRing()->get_Length();
    double sum = 0;
    // A multipolygon is a collection too. Other parts, such as a line that MakeValid left over,
    // add 0.
    if (const auto* c = dynamic_cast<const OGRGeometryCollection*>(&g)) {
        for (const OGRGeometry* part : *c) sum += outerLength(*part);
    }
    return sum;
}

// Holes are left out: the caller needs only the extent, and a hole can't reach beyond the outer
// ring.
void outerPoints(const OGRGeometry& g, std::vector<OGRPoint>& points) {
    if (const auto* p = dynamic_cast<const OGRPolygon*>(&g)) {
        for (const OGRPoint& pt : *p->getExteriorRing()) points.push_back(pt);
        return;
    }
    if (const auto* c = dynamic_cast<const OGRGeometryCollection*>(&g)) {
        for (const OGRGeometry* part : *c) outerPoints(*part, points);
    }
}

// The ring through the midpoints of the cell edges of `ring`: a staircase
// at 45 degrees becomes its straight line; corners are cut by half a cell.
OGRLinearRing midpoints(const OGRLinearRing& ring, double unit) {
    OGRLinearRing out;
    const int n = ring.getNumPoints();
    // A closed ring repeats its first point at the end, so these pairs cover all of its sides.
    for (int i = 0; i + 1 < n; ++i) {
        const double x0 = ring.getX(i), y0 = ring.getY(i), x1 = ring.getX(i + 1), y1 = ring.getY(i + 1);
        // A straight side may span several cells: 30 m with a unit of 10 gives 3 pieces and points
        // at 5, 15 and 25 m. A side shorter than the unit still gets one point.
        const int pieces = std::max(1, static_cast<int>(std::lround(std::hypot(x1 - x0, y1 - y0) / unit)));
        for (int k = 0; k < pieces; ++k) {
            // The steps (0,0), (10,0), (10,10), (20,10) give (5,0), (10,5), (15,10), which lie on
            // one line.
            const double f = (k + 0.5) / pieces;
            out.addPoint(x0 + f * (x1 - x0), y0 + f * (y1 - y0));
        }
    }
    out.closeRings();
    return out;
}

// Rebuilds the polygons with each ring, holes included, drawn through its midpoints. addRing and
// addGeometry store copies, so the temporaries may go at the end of their statements.
Geometry smoothPolygons(const OGRGeometry& g, double unit) {
    if (const auto* p = dynamic_cast<const OGRPolygon*>(&g)) {
        auto out = std::make_unique<OGRPolygon>();
        for (const OGRLinearRing* ring : *p)
            out->addRing(std::make_unique<OGRLinearRing>(midpoints(*ring, unit)).get());
        return out;
    }
    auto out = std::make_unique<OGRMultiPolygon>();
    if (const auto* c = dynamic_cast<const OGRGeometryCollection*>(&g)) {
        for (const OGRGeometry* part : *c) out->addGeometry(smoothPolygons(*part, unit).get());
    }
    return out;
}

// Takes the geometry over and returns a mended one. Null passes through, and if MakeValid gives
// nothing the input comes back as it was.
Geometry valid(Geometry g) {
    if (g && !g->IsValid()) {
        Geometry fixed(g->MakeValid());
        if (fixed) return fixed;
    }
    return g;
}

}  // namespace

Outline outline(const Grid& g, const std::vector<std::uint8_t>& mark, const Window& window) {
    if (!OGRGeometryFactory::haveGEOS()) throw MapError("GDAL was built without GEOS: polygons cannot be measured");
    // mark covers the whole grid with one byte a cell; this is the window's first cell.
    const std::uint8_t* first = mark.data() + g.at(window.c0, window.r0);
    Dataset raster = wrapWindow(g, window, first, GDT_Byte, 1);
    Dataset vector = memoryVector();
    OGRSpatialReference srs(*raster->GetSpatialRef());
    OGRLayer* layer = vector->CreateLayer("watershed", &srs, wkbPolygon, nullptr);
    OGRFieldDefn value("value", OFTInteger);
    layer->CreateField(&value);
    GDALRasterBand* band = raster->GetRasterBand(1);
    // Cells that touch only at a corner count as one area, as they must where water drains
    // diagonally from one to the other.
    const char* options[] = {"8CONNECTED=8", nullptr};
    // The band serves as its own mask, so cells that hold 0 yield no polygon.
    if (GDALPolygonize(band, band, layer, 0, const_cast<char**>(options), nullptr, nullptr) != CE_None) {
        throw MapError("Polygonizing the watershed: " + lastGdalMessage());
    }
    auto all = std::make_unique<OGRMultiPolygon>();
    layer->ResetReading();
    // addGeometry copies, since the feature keeps and frees its own geometry.
    for (auto& feature : *layer) all->addGeometry(feature->GetGeometryRef());
    Outline o;
    o.cells = valid(Geometry(all->UnionCascaded()));
    // If no union comes back, the separate polygons stand in for it, so cells is never null.
    if (!o.cells) o.cells = std::move(all);
    // The shorter side of a cell is both the step along the edges and the tolerance of the
    // simplification: 10 m for cells of 10 by 20 m.
    const double unit = std::min(g.cellW, g.cellH);
    const Geometry midway = valid(smoothPolygons(*o.cells, unit));
    o.smooth = valid(Geometry(midway->SimplifyPreserveTopology(unit)));
    o.perimeter = outerLength(*o.smooth);
    return o;
}

double parallelChordLength(const OGRGeometry& polygon, double x0, double y0, double x1, double y1) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    // Written this way round so that a NaN length returns 0 as well.
    if (!(len > 0)) return 0;
    // (ux, uy) points along the given line and (vx, vy) a right angle to its left; u and v below
    // are distances from (x0, y0) in this frame.
    const double ux = (x1 - x0) / len, uy = (y1 - y0) / len, vx = -uy, vy = ux;
    std::vector<OGRPoint> points;
    outerPoints(polygon, points);
    double umin = std::numeric_limits<double>::infinity(), umax = -umin, vmin = umin, vmax = -umin;
    for (const OGRPoint& p : points) {
        const double u = (p.getX() - x0) * ux + (p.getY() - y0) * uy, v = (p.getX() - x0) * vx + (p.getY() - y0) * vy;
        umin = std::min(umin, u), umax = std::max(umax, u), vmin = std::min(vmin, v), vmax = std::max(vmax, v);
    }
    const double width = vmax - vmin;
    // A line of 5000 m asks for a spacing of 500 m: a width of 8000 m gives 16 chords, while a
    // width of 3000 m would give 6 and gets 10.
    const int lines = std::max(10, static_cast<int>(std::ceil(width / (len / 10))));
    double sum = 0;
    for (int j = 0; j < lines; ++j) {
        // Each chord runs down the middle of its strip, away from the extremes where it would only
        // touch the polygon, and begins and ends one unit beyond the extent.
        const double v = vmin + (j + 0.5) * width / lines, ua = umin - 1, ub = umax + 1;
        OGRLineString chord;
        chord.addPoint(x0 + ua * ux + v * vx, y0 + ua * uy + v * vy);
        chord.addPoint(x0 + ub * ux + v * vx, y0 + ub * uy + v * vy);
        Geometry inside(polygon.Intersection(&chord));
        // A chord that crosses a bay or a hole is cut into pieces, and their lengths are added up.
        if (inside) sum += OGR_G_Length(OGRGeometry::ToHandle(inside.get()));
    }
    // The sum times the strip width approximates the area, so the mean comes close to area over
    // width.
    return sum / lines;
}

// The result follows the order of levels. They must be ascending, because a line finds its level
// by binary search; of equal levels only the first receives lines.
std::vector<ContourLine> contourLines(const Terrain& t, const Window& window, const std::vector<double>& levels,
                                      const OGRGeometry& clip) {
    const Grid& g = t.grid;
    std::vector<ContourLine> result(levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) result[i].elevation = levels[i];
    if (levels.empty()) return result;
    // One cell more on every side, so that a line between a border cell of the
    // watershed and its neighbour outside is drawn.
    Window around{std::max(0, window.c0 - 1), std::max(0, window.r0 - 1), std::min(g.cols - 1, window.c1 + 1),
                  std::min(g.rows - 1, window.r1 + 1)};
    Dataset raster = wrapWindow(g, around, t.z.data() + g.at(around.c0, around.r0), GDT_Float32, sizeof(float));
    GDALRasterBand* band = raster->GetRasterBand(1);
    band->SetNoDataValue(std::numeric_limits<double>::quiet_NaN());
    Dataset vector = memoryVector();
    OGRSpatialReference srs(*raster->GetSpatialRef());
    OGRLayer* layer = vector->CreateLayer("contours", &srs, wkbLineString, nullptr);
    OGRFieldDefn id("id", OFTInteger), elev("elevation", OFTReal);
    layer->CreateField(&id);
    layer->CreateField(&elev);
    std::string fixed = "FIXED_LEVELS=";
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i) fixed += ',';
        // GDAL takes the levels from this text, and the elevations it returns are compared exactly
        // below, so a number must read back as the same double.
        fixed += formatNumber(levels[i], NumberFormat::full());
    }
    const char* options[] = {fixed.c_str(), "ID_FIELD=0", "ELEV_FIELD=1", "NODATA=nan", nullptr};
    if (GDALContourGenerateEx(band, layer, const_cast<char**>(options), nullptr, nullptr) != CE_None) {
        throw MapError("Contour lines: " + lastGdalMessage());
    }
    std::vector<std::unique_ptr<OGRMultiLineString>> byLevel(levels.size());
    for (auto& l : byLevel) l = std::make_unique<OGRMultiLineString>();
    layer->ResetReading();
    for (auto& feature : *layer) {
        // Field 1 is the elevation, as ELEV_FIELD tells GDAL above.
        const double e = feature->GetFieldAsDouble(1);
        const auto at = std::lower_bound(levels.begin(), levels.end(), e);
        if (at == levels.end() || *at != e) continue;
        Geometry inside(feature->GetGeometryRef()->Intersection(&clip));
        if (!inside || inside->IsEmpty()) continue;
        auto& lines = byLevel[static_cast<std::size_t>(at - levels.begin())];
        // A contour that only touches the clip's boundary can leave points behind; only the line
        // parts are kept.
        const OGRwkbGeometryType type = wkbFlatten(inside->getGeometryType());
        if (type == wkbLineString) {
            lines->addGeometry(inside.get());
        } else if (type == wkbMultiLineString || type == wkbGeometryCollection) {
            for (const OGRGeometry* part : *inside->toGeometryCollection()) {
                if (wkbFlatten(part->getGeometryType()) == wkbLineString) lines->addGeometry(part);
            }
        }
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Read before the next line moves the geometry away. A level without lines gets length 0
        // and an empty geometry, not null.
        result[i].length = byLevel[i]->get_Length();
        result[i].lines = std::move(byLevel[i]);
    }
    return result;
}

}  // namespace vodaris::maps
