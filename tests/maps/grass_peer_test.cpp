// GRASS GIS as the peer nobody here wrote: on a fractal terrain that GRASS
// itself makes (r.surf.fractal, smoothed), and on the real terrain model that
// Debian's r-cran-terra ships (reprojected with gdalwarp), the watershed of
// r.water.outlet, the streams of r.stream.extract and the contour lines of
// r.contour, each against what vodaris-maps measures. GRASS runs in a
// temporary location of its own, never at run time.

#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <filesystem>

#include "../support/cases.h"
#include "../support/run_program.h"
#include "../support/scratch.h"
#include "maps/measure.h"
#include "model/number_text.h"

namespace vodaris::maps {
namespace {

using vodaris::test::Outcome;
using vodaris::test::PrintTo;
using vodaris::test::runProgram;
using vodaris::test::TempDir;
using vodaris::test::writeFile;

std::string text(double v, int decimals) { return formatNumber(v, NumberFormat::fixed(decimals)); }

// Runs a shell script in GRASS: in a temporary location of `crs`, or with
// `crs` empty in the location of the test's folder (made by `createFrom`,
// a raster whose CRS it takes).
Outcome grass(const TempDir& dir, const std::string& crs, const std::string& script,
              const std::string& createFrom = {}) {
    writeFile(dir.file("grass.sh"), "set -e\n" + script);
    std::vector<std::string> args{"grass"};
    if (!crs.empty()) {
        args.insert(args.end(), {"--tmp-location", crs});
    } else if (!createFrom.empty()) {
        args.insert(args.end(), {"-c", createFrom, dir.file("grassdata/location")});
    } else {
        args.push_back(dir.file("grassdata/location/PERMANENT"));
    }
    args.insert(args.end(), {"--exec", "bash", dir.file("grass.sh")});
    return runProgram("/usr/bin/env", args, dir.path(), {}, {"GRASS_RANDOM_SEED=7", "HOME=" + dir.path()});
}

// Band 1 of a raster on the terrain's grid: the cells that hold data.
std::vector<std::uint8_t> cellsWithData(const std::string& path, const Grid& g) {
    Dataset ds = openRaster(path);
    EXPECT_EQ(ds->GetRasterXSize(), g.cols);
    EXPECT_EQ(ds->GetRasterYSize(), g.rows);
    std::vector<double> v(g.cells());
    GDALRasterBand* band = ds->GetRasterBand(1);
    if (band->RasterIO(GF_Read, 0, 0, g.cols, g.rows, v.data(), g.cols, g.rows, GDT_Float64, 0, 0) != CE_None)
        return {};
    int hasNoData = 0;
    const double noData = band->GetNoDataValue(&hasNoData);
    std::vector<std::uint8_t> has(g.cells());
    for (std::size_t i = 0; i < v.size(); ++i)
        has[i] = !std::isnan(v[i]) && !(hasNoData && v[i] == noData) && v[i] != 0;
    return has;
}

struct PeerCase {
    const char* name;
    // Writes dem.tif into the folder; false to skip (with the reason).
    std::function<bool(const TempDir&, std::string&)> terrain;
    // The share of the main stream's stream cells on or beside a stream of
    // r.stream.extract: where the two cross a flat (a lake, a filled
    // depression) each takes its own way over it.
    double alongStreams;
};

class GrassPeer : public ::testing::TestWithParam<PeerCase> {};

TEST_P(GrassPeer, WatershedStreamsAndContoursAgree) {
    if (!vodaris::test::haveProgram("grass")) GTEST_SKIP() << "no GRASS GIS";
    TempDir dir;
    std::string why;
    if (!GetParam().terrain(dir, why)) GTEST_SKIP() << why;
    const FlowModel flow = prepareFlow(readTerrain(dir.file("dem.tif")));
    const Grid& g = flow.terrain.grid;
    // The outlet: the cell of largest accumulation at least a tenth of the
    // raster from its edges and five cells from nodata, so that the
    // watershed is a large one and the two programs' ways at the edge (where
    // each lets water leave) do not meet it.
    const int margin = std::max(g.cols, g.rows) / 10;
    auto farFromNodata = [&](int c, int r) {
        for (int dr = -5; dr <= 5; ++dr) {
            for (int dc = -5; dc <= 5; ++dc) {
                if (!flow.terrain.valid(g.at(c + dc, r + dr))) return false;
            }
        }
        return true;
    };
    Cell outlet = 0;
    for (int r = margin; r < g.rows - margin; ++r) {
        for (int c = margin; c < g.cols - margin; ++c) {
            if (flow.acc[g.at(c, r)] > flow.acc[outlet] && farFromNodata(c, r)) outlet = g.at(c, r);
        }
    }
    const double x = g.x(g.col(outlet)), y = g.y(g.row(outlet));
    MeasureOptions options;
    options.snap = 0;
    const Measurement m = measure(flow, x, y, options);
    std::vector<std::uint8_t> ours;
    delineate(flow.terrain, flow.dir, outlet, ours);

    std::string levels;
    for (const double l : m.relief.levels) {
        if (!levels.empty()) levels += ',';
        levels += text(l, 2);
    }
    // GRASS's flow first; its outlet is the cell of its own largest
    // accumulation within two cells of ours: on a flat valley floor the two
    // rivers may run a cell apart.
    const Outcome flowRun = grass(dir, "",
                                  "r.in.gdal input=dem.tif output=dem --quiet\n"
                                  "g.region raster=dem\n"
                                  "r.watershed -s elevation=dem accumulation=acc drainage=dir --quiet\n"
                                  "r.out.gdal -c -f input=acc output=acc.tif format=GTiff type=Float64 --quiet\n",
                                  dir.file("dem.tif"));
    ASSERT_EQ(flowRun.status, 0) << flowRun.out << flowRun.err;
    double gx = x, gy = y;
    {
        Dataset acc = openRaster(dir.file("acc.tif"));
        double best = -1;
        for (int dr = -2; dr <= 2; ++dr) {
            for (int dc = -2; dc <= 2; ++dc) {
                double v = 0;
                if (acc->GetRasterBand(1)->RasterIO(GF_Read, g.col(outlet) + dc, g.row(outlet) + dr, 1, 1, &v, 1, 1,
                                                    GDT_Float64, 0, 0) != CE_None) {
                    continue;
                }
                if (std::abs(v) > best) best = std::abs(v), gx = x + dc * g.cellW, gy = y - dr * g.cellH;
            }
        }
    }
    const Outcome run = grass(dir, "",
                              "r.water.outlet input=dir output=basin coordinates=" + text(gx, 3) + "," + text(gy, 3) +
                                  " --quiet\n"
                                  "r.out.gdal -c input=basin output=basin.tif format=GTiff type=Int32 --quiet\n"
                                  "r.stream.extract elevation=dem d8cut=0 threshold=" +
                                  std::to_string(m.network.threshold + 1) +
                                  " stream_raster=streams --quiet\n"
                                  "r.out.gdal -c input=streams output=streams.tif format=GTiff type=Int32 --quiet\n"
                                  "r.contour input=dem output=contours levels=" +
                                  levels +
                                  " --quiet\n"
                                  "v.out.ogr input=contours output=contours.gpkg format=GPKG --quiet\n");
    ASSERT_EQ(run.status, 0) << run.out << run.err;

    // The same cells: at least 99 % of the two watersheds' union in both.
    const std::vector<std::uint8_t> theirs = cellsWithData(dir.file("basin.tif"), g);
    ASSERT_EQ(theirs.size(), ours.size());
    std::size_t both = 0, either = 0, theirCells = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        both += ours[i] && theirs[i];
        either += ours[i] || theirs[i];
        theirCells += theirs[i];
    }
    EXPECT_GE(static_cast<double>(both) / either, 0.99)
        << both << " of " << either << " at " << text(x, 3) << "," << text(y, 3);
    // The area within 1 %.
    EXPECT_NEAR(static_cast<double>(m.watershed.cells), static_cast<double>(theirCells), 0.01 * theirCells);

    // The main stream where it is a stream (more cells upstream than the
    // threshold) runs along r.stream.extract's streams (D8 too): its cells on
    // one of theirs or beside it, as across a flat floor.
    const std::vector<std::uint8_t> streams = cellsWithData(dir.file("streams.tif"), g);
    std::size_t onStream = 0, streamCells = 0;
    for (const Cell c : m.network.streams.front().cells) {
        if (flow.acc[c] <= m.network.threshold) continue;
        ++streamCells;
        bool near = false;
        for (int k = -1; k < 8; ++k) {
            const int nc = g.col(c) + (k < 0 ? 0 : kDc[k]), nr = g.row(c) + (k < 0 ? 0 : kDr[k]);
            near = near || (g.inside(nc, nr) && streams[g.at(nc, nr)]);
        }
        onStream += near;
    }
    ASSERT_GT(streamCells, 10u);
    EXPECT_GE(static_cast<double>(onStream) / streamCells, GetParam().alongStreams)
        << onStream << " of " << streamCells;

    // r.contour's lines clipped to the same polygon: each level's length
    // within 2 % or two cells of ours.
    Dataset contours = openVector(dir.file("contours.gpkg"));
    OGRLayer* layer = contours->GetLayer(0);
    std::vector<double> lengths(m.relief.levels.size(), 0);
    const int levelField = layer->GetLayerDefn()->GetFieldIndex("level");
    ASSERT_GE(levelField, 0);
    for (auto& feature : *layer) {
        const double level = feature->GetFieldAsDouble(levelField);
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            if (std::abs(m.relief.levels[i] - level) > 1e-6) continue;
            Geometry inside(feature->GetGeometryRef()->Intersection(m.outline.smooth.get()));
            if (inside) lengths[i] += OGR_G_Length(OGRGeometry::ToHandle(inside.get()));
        }
    }
    double total = 0;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        EXPECT_NEAR(m.contours[i].length, lengths[i], std::max(0.02 * lengths[i], 2 * g.cellW)) << m.relief.levels[i];
        total += lengths[i];
    }
    EXPECT_GT(total, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Terrains, GrassPeer,
    ::testing::Values(PeerCase{"FractalSurface",
                               [](const TempDir& dir, std::string& why) {
                                   const Outcome made = grass(
                                       dir, "EPSG:32634",
                                       "g.region n=4803000 s=4800000 e=503000 w=500000 res=10\n"
                                       "r.surf.fractal output=frac dimension=2.1 --quiet\n"
                                       "r.neighbors input=frac output=smooth size=9 method=average --quiet\n"
                                       "r.mapcalc \"dem = smooth * 0.05 + (x() - 500000) * 0.05 + 500\" --quiet\n"
                                       "r.out.gdal -c -f input=dem output=dem.tif format=GTiff type=Float32 --quiet\n");
                                   why = made.err;
                                   return made.status == 0;
                               },
                               0.9},
                      PeerCase{"TerraElevation",
                               [](const TempDir& dir, std::string& why) {
                                   const std::string shipped = "/usr/lib/R/site-library/terra/ex/elev.tif";
                                   if (!std::filesystem::exists(shipped)) {
                                       why = "no " + shipped + " (Debian's r-cran-terra)";
                                       return false;
                                   }
                                   // Luxembourg in degrees, into UTM 32N at 60 m.
                                   const Outcome warped =
                                       runProgram("/usr/bin/env",
                                                  {"gdalwarp", "-q", "-ot", "Float32", "-t_srs", "EPSG:32632", "-tr",
                                                   "60", "60", "-r", "bilinear", shipped, dir.file("dem.tif")});
                                   why = warped.err;
                                   return warped.status == 0;
                               },
                               0.5}),
    vodaris::test::rowName);

}  // namespace
}  // namespace vodaris::maps
