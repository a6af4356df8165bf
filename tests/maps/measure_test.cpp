// The measurement on terrains whose answers are known in closed form: the
// fill and the flow on small grids, the V-shaped valley on a tilted plane
// (main stream, its source, the two parts), the rectangle and the disc (area
// and divide), the cone (contour lines, the areas between them, the mean
// elevation), and the class shares by the largest remainder.

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "../support/cases.h"
#include "../support/scratch.h"
#include "maps/map_error.h"
#include "maps/measure.h"
#include "model/number_text.h"
#include "terrain_fixture.h"

namespace vodaris::maps {
namespace {

using vodaris::test::PrintTo;
using vodaris::test::TempDir;

// A terrain held in memory, in metres of a projected CRS.
Terrain gridTerrain(int cols, int rows, double cell, const std::function<double(int, int)>& z) {
    Terrain t;
    t.grid.cols = cols, t.grid.rows = rows, t.grid.cellW = t.grid.cellH = cell;
    t.grid.west = 500000, t.grid.north = 4800000;
    t.grid.wkt = wktOf(spatialReference("EPSG:32634"));
    t.z.resize(t.grid.cells());
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) t.z[t.grid.at(c, r)] = static_cast<float>(z(c, r));
    }
    return t;
}

TEST(Fill, EveryCellOfAPitDrainsOverItsRim) {
    // A bowl in a plane falling eastward: its water leaves over the rim's
    // lowest point, and nothing of the bowl is a sink any more.
    const Terrain t = gridTerrain(9, 9, 10, [](int c, int r) {
        const double d = std::hypot(c - 4, r - 4);
        return 100 - c + (d < 3 ? -20 + d : 0);
    });
    const std::vector<float> filled = fillDepressions(t);
    const std::vector<std::uint8_t> dir = flowDirections(t, filled);
    for (int r = 0; r < 9; ++r) {
        for (int c = 0; c < 9; ++c) {
            const Cell i = t.grid.at(c, r);
            EXPECT_GE(filled[i], t.z[i]);
            if (!onEdge(t, c, r)) {
                ASSERT_LT(dir[i], 8) << c << "," << r;
                EXPECT_LT(filled[downstream(t.grid, i, dir[i])], filled[i]) << c << "," << r;
            }
        }
    }
    // The bottom of the bowl is raised to its spill level, not above the rim.
    EXPECT_GT(filled[t.grid.at(4, 4)], t.z[t.grid.at(4, 4)] + 10);
    EXPECT_LT(filled[t.grid.at(4, 4)], 100 - 1 + 0.01);
}

TEST(Flow, AccumulationCountsEveryCellUpstream) {
    // A plane falling to the east: every row drains along itself, so the
    // eastern column gathers the whole row.
    const Terrain t = gridTerrain(6, 4, 10, [](int c, int) { return 50 - 2.0 * c; });
    const std::vector<std::uint8_t> dir = flowDirections(t, fillDepressions(t));
    const std::vector<std::uint32_t> acc = accumulate(t.grid, dir);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 6; ++c) EXPECT_EQ(acc[t.grid.at(c, r)], static_cast<std::uint32_t>(c + 1)) << c << "," << r;
    }
    EXPECT_EQ(dir[t.grid.at(5, 2)], kOutflow);
}

TEST(Flow, NodataIsOutsideAndItsNeighboursDrainIntoIt) {
    const Terrain t = gridTerrain(5, 5, 10, [](int c, int r) {
        return c == 2 && r == 2 ? std::numeric_limits<double>::quiet_NaN() : 10.0 + std::hypot(c - 2, r - 2);
    });
    const std::vector<std::uint8_t> dir = flowDirections(t, fillDepressions(t));
    EXPECT_EQ(dir[t.grid.at(2, 2)], kNoFlow);
    EXPECT_EQ(dir[t.grid.at(1, 2)], kOutflow);
    EXPECT_EQ(accumulate(t.grid, dir)[t.grid.at(2, 2)], 0u);
}

// The valley's closed forms, at two cell sizes: the longest flow path runs
// from the far corner of the top row across to the valley and down it.
struct ValleyCase {
    const char* name;
    double cell;
    int cols, rows, valley;
};

class ValleyMeasure : public ::testing::TestWithParam<ValleyCase> {};

TEST_P(ValleyMeasure, MainStreamSourceAndParts) {
    const ValleyCase& v = GetParam();
    TempDir dir;
    test::Valley valley;
    valley.grid = {v.cols, v.rows, 500000, 4800000 + v.rows * v.cell, v.cell};
    valley.valley = v.valley;
    valley.write(dir.file("dem.tif"));
    const FlowModel flow = prepareFlow(readTerrain(dir.file("dem.tif")));
    const Measurement m = measure(flow, valley.outletX(), valley.outletY(), {});

    const int right = v.cols - 1 - v.valley, left = v.valley;
    const double lv = (v.rows - 1 + right) * v.cell;
    EXPECT_EQ(m.watershed.cells, static_cast<std::size_t>(v.cols) * v.rows);
    EXPECT_TRUE(m.watershed.touchesEdge);
    const Stream& main = m.network.streams.front();
    EXPECT_DOUBLE_EQ(main.length, lv);
    EXPECT_DOUBLE_EQ(m.network.sourceToOutlet, std::hypot((v.rows - 1) * v.cell, right * v.cell));
    EXPECT_EQ(main.cells.size(), static_cast<std::size_t>(v.rows + right));
    // The valley holds every stream: the main stream is all the network there
    // is, and Suma L is its length.
    EXPECT_EQ(m.network.streams.size(), 1u);
    EXPECT_DOUBLE_EQ(m.network.lengthFirstSecond, lv);
    // Each side of the valley is one part; the main stream's cells (the valley
    // and the top row of the far side) half to each.
    const double cellArea = v.cell * v.cell, half = (v.rows + right) / 2.0;
    EXPECT_DOUBLE_EQ(std::max(m.network.partA, m.network.partB), (right * (v.rows - 1.0) + half) * cellArea);
    EXPECT_DOUBLE_EQ(std::min(m.network.partA, m.network.partB), (left * double(v.rows) + half) * cellArea);
    EXPECT_EQ(m.form.text(field::Lv), formatNumber(lv / 1000, NumberFormat::fixed(3)));
    // The rectangle's divide, less its four corners cut by the smoothing.
    EXPECT_NEAR(m.outline.perimeter, 2.0 * (v.cols + v.rows) * v.cell, 4 * v.cell);
}

INSTANTIATE_TEST_SUITE_P(Cells, ValleyMeasure,
                         ::testing::Values(ValleyCase{"TenMetres", 10, 101, 201, 30},
                                           ValleyCase{"FiveMetres", 5, 161, 241, 50}),
                         vodaris::test::rowName);

// A disc of radius R cells and a rectangle: the area to within the
// digitisation of its edge, the divide to within 1 % (the staircase removed).
struct ShapeCase {
    const char* name;
    int cols, rows;
    std::function<bool(int, int)> inside;
    double area, perimeter;  // in cells
    double tolerance;        // relative, of the perimeter
};

class Outlines : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Outlines, AreaAndDivide) {
    const ShapeCase& s = GetParam();
    Grid g;
    g.cols = s.cols, g.rows = s.rows, g.cellW = g.cellH = 10, g.west = 500000, g.north = 4800000;
    g.wkt = wktOf(spatialReference("EPSG:32634"));
    std::vector<std::uint8_t> mark(g.cells(), 0);
    Window w;
    std::size_t cells = 0;
    for (int r = 0; r < s.rows; ++r) {
        for (int c = 0; c < s.cols; ++c) {
            if (!s.inside(c, r)) continue;
            mark[g.at(c, r)] = 1, ++cells;
            w.add(c, r);
        }
    }
    const Outline o = outline(g, mark, w);
    EXPECT_NEAR(o.cells->toPolygon()->get_Area(), cells * 100.0, 1e-6);
    EXPECT_NEAR(cells, s.area, s.area * 0.01);
    EXPECT_NEAR(o.perimeter / 10, s.perimeter, s.perimeter * s.tolerance);
    // The staircase itself is far longer on the disc: the smoothing matters.
    EXPECT_GE(o.cells->toPolygon()->getExteriorRing()->get_Length() / 10, o.perimeter / 10);
}

bool inDisc(int c, int r, double cx, double cy, double radius) {
    return std::hypot(c + 0.5 - cx, r + 0.5 - cy) <= radius;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, Outlines,
    ::testing::Values(ShapeCase{"Rectangle", 120, 70,
                                [](int c, int r) { return c >= 10 && c < 110 && r >= 5 && r < 65; }, 100 * 60, 320,
                                0.01},
                      ShapeCase{"DiscOf100CellsAcross", 110, 110, [](int c, int r) { return inDisc(c, r, 55, 55, 50); },
                                kPi * 2500, 2 * kPi * 50, 0.01},
                      ShapeCase{"DiscOf200CellsAcross", 210, 210,
                                [](int c, int r) { return inDisc(c, r, 105, 105, 100); }, kPi * 10000, 2 * kPi * 100,
                                0.005}),
    vodaris::test::rowName);

// The cone z = H (1 - r / R) over the disc r <= R: the contour at h is the
// circle of radius R (1 - h / H), the area above it pi R^2 (1 - h / H)^2, and
// the mean elevation H / 3 (the hypsometric integral of a cone).
struct ConeCase {
    const char* name;
    int radius;  // cells
};

class Cone : public ::testing::TestWithParam<ConeCase> {};

TEST_P(Cone, ContoursBandsAndMeanElevation) {
    const int R = GetParam().radius, n = 2 * R + 4;
    const double cell = 10, H = 1000, centre = n / 2.0;
    const Terrain t = gridTerrain(n, n, cell, [&](int c, int r) {
        const double d = std::hypot(c + 0.5 - centre, r + 0.5 - centre);
        return d <= R ? H * (1 - d / R) : 0.0;
    });
    std::vector<std::uint8_t> mark(t.grid.cells(), 0);
    Window w;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            if (inDisc(c, r, centre, centre, R)) mark[t.grid.at(c, r)] = 1, w.add(c, r);
        }
    }
    const Relief rel = relief(t, mark, w, std::nullopt);
    EXPECT_DOUBLE_EQ(rel.dh, 50);  // 19 lines; 25 m would give 39
    EXPECT_DOUBLE_EQ(rel.h0, 50);
    EXPECT_EQ(rel.levels.size(), 19u);
    EXPECT_LT(rel.hmin, H / R);  // the rim's cells
    EXPECT_GT(rel.hmax, H * (1 - 1.0 / R));
    EXPECT_LE(rel.hmax, H);
    const Outline o = outline(t.grid, mark, w);
    const std::vector<ContourLine> lines = contourLines(t, w, rel.levels, *o.smooth);
    // The tolerance shrinks with the cell: a cell of R.
    const double tolerance = 2.0 / R, cellArea = cell * cell, Rm = R * cell;
    for (const ContourLine& l : lines) {
        const double radius = Rm * (1 - l.elevation / H);
        EXPECT_NEAR(l.length, 2 * kPi * radius, 2 * kPi * Rm * tolerance) << l.elevation;
    }
    std::uint64_t above = std::accumulate(rel.bandCells.begin(), rel.bandCells.end(), std::uint64_t{0});
    long double weighted = 0;
    for (std::size_t b = 0; b < rel.bandCells.size(); ++b) {
        above -= rel.bandCells[b];
        if (b < rel.levels.size()) {
            const double h = rel.levels[b], r = Rm * (1 - h / H);
            EXPECT_NEAR(above * cellArea, kPi * r * r, kPi * Rm * Rm * tolerance) << h;
        }
        const double lo = b == 0 ? rel.hmin : rel.levels[b - 1];
        const double hi = b == rel.levels.size() ? rel.hmax : rel.levels[b];
        weighted += rel.bandCells[b] * (lo + hi) / 2;
    }
    const double cells = std::accumulate(rel.bandCells.begin(), rel.bandCells.end(), 0.0);
    EXPECT_NEAR(static_cast<double>(weighted / cells) / H, 1.0 / 3, tolerance);
}

INSTANTIATE_TEST_SUITE_P(Cells, Cone, ::testing::Values(ConeCase{"Radius50", 50}, ConeCase{"Radius150", 150}),
                         vodaris::test::rowName);

TEST(Relief, AGivenIntervalWithMoreThan29LinesIsRefused) {
    const Terrain t = gridTerrain(10, 10, 10, [](int c, int) { return 100.0 + 10 * c; });
    std::vector<std::uint8_t> mark(t.grid.cells(), 1);
    const Window w{0, 0, 9, 9};
    EXPECT_EQ(relief(t, mark, w, 5.0).levels.size(), 17u);  // 105 .. 185
    try {
        relief(t, mark, w, 3.0);
        FAIL() << "30 lines were taken";
    } catch (const MapError& e) {
        EXPECT_NE(std::string(e.what()).find("gives 30 contour lines"), std::string::npos) << e.what();
    }
}

TEST(LargestRemainder, SharesAddUpExactly) {
    struct Row {
        std::vector<std::uint64_t> counts;
        long total;
        std::vector<long> expected;
    };
    for (const Row& row : std::vector<Row>{
             {{1, 1, 1}, 1000, {334, 333, 333}},
             {{1, 1, 1}, 100, {34, 33, 33}},
             {{2, 1, 0}, 1000, {667, 333, 0}},
             {{5, 0, 5}, 100, {50, 0, 50}},
             {{1, 2, 3, 4, 5, 6, 7}, 100, {4, 7, 11, 14, 18, 21, 25}},
         }) {
        const std::vector<long> units = largestRemainder(row.counts, row.total);
        EXPECT_EQ(units, row.expected);
        EXPECT_EQ(std::accumulate(units.begin(), units.end(), 0L), row.total);
    }
}

}  // namespace
}  // namespace vodaris::maps

namespace vodaris::maps {
namespace {

// The length by parallel lines: the chords of a rectangle along either side
// are its sides; a disc's mean chord is pi r / 2 (the ten chords of its
// diameter's tenths within 1 % of it).
struct ChordCase {
    const char* name;
    const char* wkt;
    double x0, y0, x1, y1;
    double expected, tolerance;
};

class ParallelChords : public ::testing::TestWithParam<ChordCase> {};

TEST_P(ParallelChords, MeanChord) {
    const ChordCase& c = GetParam();
    OGRGeometry* g = nullptr;
    ASSERT_EQ(OGRGeometryFactory::createFromWkt(c.wkt, nullptr, &g), OGRERR_NONE);
    const Geometry polygon(g);
    EXPECT_NEAR(parallelChordLength(*polygon, c.x0, c.y0, c.x1, c.y1), c.expected, c.expected * c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ParallelChords,
    ::testing::Values(ChordCase{"RectangleAlongItsLength", "POLYGON((0 0,1000 0,1000 400,0 400,0 0))", 0, 200, 1000,
                                200, 1000, 1e-12},
                      ChordCase{"RectangleAcross", "POLYGON((0 0,1000 0,1000 400,0 400,0 0))", 500, 0, 500, 400, 400,
                                1e-12},
                      // A polygon of 720 sides for the disc of radius 1000.
                      ChordCase{"Disc",
                                [] {
                                    static std::string wkt = [] {
                                        std::string t = "POLYGON((";
                                        for (int i = 0; i <= 720; ++i) {
                                            const double a = 2 * kPi * (i % 720) / 720;
                                            t += (i ? "," : "") +
                                                 formatNumber(1000 * std::cos(a), NumberFormat::fixed(6)) + " " +
                                                 formatNumber(1000 * std::sin(a), NumberFormat::fixed(6));
                                        }
                                        return t + "))";
                                    }();
                                    return wkt.c_str();
                                }(),
                                -1000, 0, 1000, 0, kPi * 1000 / 2, 0.011}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris::maps
