// vodaris-maps run as a user runs it: a data file that "Rezultati" computes,
// the fields it leaves to the window, and every bad input refused with a
// message, status 2 and nothing written.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <functional>

#include "../support/cases.h"
#include "../support/run_program.h"
#include "../support/scratch.h"
#include "calc/erosion_category.h"
#include "command/rezultati_command.h"
#include "maps/gdal_support.h"
#include "maps/geopackage.h"
#include "model/errors.h"
#include "model/number_text.h"
#include "storage/data_file.h"
#include "terrain_fixture.h"

namespace vodaris::maps {
namespace {

using vodaris::test::Outcome;
using vodaris::test::PrintTo;
using vodaris::test::readFile;
using vodaris::test::runProgram;
using vodaris::test::TempDir;
using vodaris::test::writeFile;

const std::string kProgram = VODARIS_MAPS_PROGRAM;

std::string coordinates(double x, double y) {
    return formatNumber(x, NumberFormat::fixed(1)) + "," + formatNumber(y, NumberFormat::fixed(1));
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

class MeasureProgram : public ::testing::Test {
public:
    void SetUp() override { valley.write(dem()); }
    std::string dem() const { return dir.file("dem.tif"); }
    std::string out() const { return dir.file("sliv.vdr"); }
    std::vector<std::string> base() const {
        return {"measure", "--dem", dem(), "--outlet", coordinates(valley.outletX(), valley.outletY()), "-o", out()};
    }

    // Geology by raster (west of the valley limestone, east flysch) and land
    // cover by polygons (the northern half forest, the southern grass).
    void writeMaps() {
        test::RasterGrid grid = valley.grid;
        grid.type = GDT_Int16;
        const double vx = valley.valleyX();
        test::writeRaster(dir.file("geo.tif"), grid, [vx](double x, double) { return x < vx ? 1 : 2; });
        writeFile(dir.file("geo.csv"), "class,permeability,Y\r\n1,p,6\r\n2,o,4\r\n");
        const double w = valley.grid.west, e = w + valley.grid.cols * valley.grid.cell, n = valley.grid.north;
        const double s = valley.southY(), mid = s + 100 * valley.grid.cell;
        auto point = [](double x, double y) {
            return formatNumber(x, NumberFormat::fixed(1)) + " " + formatNumber(y, NumberFormat::fixed(1));
        };
        auto wkt = [&](double x0, double y0, double x1, double y1) {
            return "POLYGON((" + point(x0, y0) + "," + point(x1, y0) + "," + point(x1, y1) + "," + point(x0, y1) + "," +
                   point(x0, y0) + "))";
        };
        test::writePolygons(dir.file("lc.gpkg"), "EPSG:32634",
                            {{"forest", wkt(w, mid, e, n)}, {"grass", wkt(w, s, e, mid)}});
        writeFile(dir.file("lc.csv"), "class,cover,Xa,Fi\r\nforest,s,7,10\r\ngrass,t,5,7\r\n");
    }

    TempDir dir;
    test::Valley valley;
};

TEST_F(MeasureProgram, EveryInputMeasuredGivesADataFileThatComputes) {
    writeMaps();
    std::vector<std::string> args = base();
    for (const char* a :
         {"--geology", "geo.tif", "--geology-classes", "geo.csv", "--landcover", "lc.gpkg", "--landcover-classes",
          "lc.csv", "--hb", "90", "--to", "10.5", "--hgod", "850", "--name", "Nišava do Niša"}) {
        args.push_back(
            std::string(a).find('.') != std::string::npos && a[0] != '-' && std::string(a) != "10.5" ? dir.file(a) : a);
    }
    const Outcome o = runProgram(kProgram, args);
    ASSERT_EQ(o.status, 0) << o.err;
    const WatershedForm form = readDataFile(readFile(out()), {});
    EXPECT_EQ(form.text(field::Name), "Ni{ava do Ni{a");
    EXPECT_EQ(form.text(field::F), "2.030100");  // 101 x 201 cells of 100 m2
    // West of the valley 30 columns, the valley and east of it 71: 30 / 101
    // and 71 / 101 of the area.
    EXPECT_EQ(form.text(field::fp), "0.297");
    EXPECT_EQ(form.text(field::fpp), "0.000");
    EXPECT_EQ(form.text(field::fo), "0.703");
    EXPECT_EQ(form.sharesOf(CoefKind::Y)[5], 30);
    EXPECT_EQ(form.sharesOf(CoefKind::Y)[3], 70);
    EXPECT_EQ(form.text(field::Y), "1.00");  // 0.3 * 0.9 + 0.7 * 1.1 = 1.04, two significant digits
    // The northern 101 of 201 rows forest, the rest grass.
    EXPECT_EQ(form.text(field::fs), "0.502");
    EXPECT_EQ(form.text(field::ft), "0.498");
    EXPECT_EQ(form.text(field::fg), "0.000");
    EXPECT_EQ(form.text(field::hb), "90");
    EXPECT_EQ(form.liz.count() + 1, form.f.count());
    const auto result = rezultati(TrimmedForm(form));
    ASSERT_TRUE(std::holds_alternative<Report>(result)) << "refused at Edit" << std::get<CheckFailure>(result).field;
    // The report tool computes the same file.
    const Outcome report = runProgram(VODARIS_REPORT_PROGRAM, {out()});
    EXPECT_EQ(report.status, 0) << report.err;
    EXPECT_EQ(report.out, std::get<Report>(result).bytes);
}

TEST_F(MeasureProgram, FieldsWithoutAMapAreNamedAndLeftEmpty) {
    std::vector<std::string> args = base();
    args.insert(args.end(), {"--set", "fp=0.2", "--set", "Suma L=9.5"});
    const Outcome o = runProgram(kProgram, args);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("Not measured, to be filled in the window: fpp, fo, fs, ft, fg, hb, to, Hgod, Y, Xa, Fi."),
              std::string::npos)
        << o.err;
    EXPECT_NE(o.err.find("Warning: The watershed reaches the edge"), std::string::npos) << o.err;
    const WatershedForm form = readDataFile(readFile(out()), {});
    EXPECT_EQ(form.text(field::fp), "0.2");
    EXPECT_EQ(form.text(field::SumaL), "9.5");
    EXPECT_EQ(form.text(field::fs), "");
    EXPECT_EQ(form.text(field::Name), coordinates(valley.outletX(), valley.outletY()));
}

TEST_F(MeasureProgram, ClimateRastersGiveTheirMeanOverTheWatershed) {
    // On a coarser grid of its own: 80 mm west of the valley, 100 mm from it
    // eastward, so 30 and 71 of the 101 columns.
    test::RasterGrid coarse{60, 110, valley.grid.west, valley.grid.north + 40, 20};
    const double vx = valley.valleyX();
    test::writeRaster(dir.file("hb.tif"), coarse, [vx](double x, double) { return x < vx ? 80 : 100; });
    test::writeRaster(dir.file("to.tif"), coarse, [](double, double) { return 10.25; });
    writeFile(dir.file("climate.csv"), "symbol,raster\nhb,hb.tif\nto,to.tif\n");
    std::vector<std::string> args = base();
    args.insert(args.end(), {"--climate", dir.file("climate.csv"), "--hgod", "850"});
    const Outcome o = runProgram(kProgram, args);
    EXPECT_EQ(o.status, 1) << o.err;
    const WatershedForm form = readDataFile(readFile(out()), {});
    EXPECT_EQ(form.text(field::hb), "94.06");  // (30 * 80 + 71 * 100) / 101
    EXPECT_EQ(form.text(field::to), "10.25");
    EXPECT_EQ(form.text(field::Hgod), "850");
}

TEST_F(MeasureProgram, ATerrainBelowTheSeaIsMeasuredWithAWarning) {
    const test::Valley v = valley;
    test::writeRaster(dir.file("low.tif"), v.grid, [v](double x, double y) { return v.z(x, y) - 20; });
    std::vector<std::string> args = base();
    args[2] = dir.file("low.tif");
    const Outcome o = runProgram(kProgram, args);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_NE(o.err.find("Warning: The lowest elevation is below 0 m (-20.00)"), std::string::npos) << o.err;
    EXPECT_EQ(readDataFile(readFile(out()), {}).text(field::Hmin), "-20.00");
}

// Each bad input: status 2, one message, no data file.
struct BadInput {
    const char* name;
    std::function<void(MeasureProgram&, const TempDir&, std::vector<std::string>&)> prepare;
    const char* message;
};

void setOption(std::vector<std::string>& args, const std::string& option, const std::string& value) {
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == option) {
            args[i + 1] = value;
            return;
        }
    }
    args.push_back(option);
    args.push_back(value);
}

class BadInputs : public MeasureProgram, public ::testing::WithParamInterface<BadInput> {};

TEST_P(BadInputs, AreRefusedAndNothingIsWritten) {
    std::vector<std::string> args = base();
    GetParam().prepare(*this, dir, args);
    const Outcome o = runProgram(kProgram, args);
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find(GetParam().message), std::string::npos) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_FALSE(exists(out()));
}

void terrain(const TempDir& dir, std::vector<std::string>& args, const test::RasterGrid& grid,
             const std::function<double(double, double)>& fn) {
    test::writeRaster(dir.file("other.tif"), grid, fn);
    setOption(args, "--dem", dir.file("other.tif"));
}

INSTANTIATE_TEST_SUITE_P(
    Measure, BadInputs,
    ::testing::Values(
        BadInput{"MissingRaster", [](auto&, const TempDir& d, auto& a) { setOption(a, "--dem", d.file("none.tif")); },
                 "none.tif: "},
        BadInput{"UnreadableRaster",
                 [](auto&, const TempDir& d, auto& a) {
                     writeFile(d.file("text.tif"), "not a raster\n");
                     setOption(a, "--dem", d.file("text.tif"));
                 },
                 "text.tif: "},
        BadInput{"GeographicCrs",
                 [](auto&, const TempDir& d, auto& a) {
                     test::RasterGrid s{50, 50, 20, 45, 0.001, "EPSG:4326"};
                     terrain(d, a, s, [](double x, double) { return x * 1000; });
                 },
                 "gdalwarp -t_srs"},
        BadInput{"OutletOutside",
                 [](auto& t, const TempDir&, auto& a) {
                     setOption(a, "--outlet", coordinates(t.valley.outletX(), t.valley.outletY() - 1000));
                 },
                 "The outlet lies outside the terrain"},
        BadInput{"OutletOnNodata",
                 [](auto& t, const TempDir& d, auto& a) {
                     const test::Valley v = t.valley;
                     terrain(d, a, v.grid, [v](double x, double y) {
                         return y < v.southY() + 3 * v.grid.cell ? std::nan("") : v.z(x, y);
                     });
                 },
                 "nodata"},
        BadInput{"FlatTerrain",
                 [](auto& t, const TempDir& d, auto& a) {
                     terrain(d, a, t.valley.grid, [](double, double) { return 200; });
                 },
                 "A flat terrain"},
        BadInput{"WatershedOfOneCell",
                 [](auto& t, const TempDir&, auto& a) {
                     // The north-western corner drains eastward and nothing drains into it.
                     const auto& s = t.valley.grid;
                     setOption(a, "--outlet", coordinates(s.west + s.cell / 2, s.north - s.cell / 2));
                     setOption(a, "--snap", "0");
                 },
                 "is one cell"},
        BadInput{"MoreThan29ContourLines", [](auto&, const TempDir&, auto& a) { setOption(a, "--dh", "1"); },
                 "the form takes at most 29"},
        BadInput{"ClassMissingFromItsTable",
                 [](auto& t, const TempDir& d, auto& a) {
                     t.writeMaps();
                     writeFile(d.file("geo.csv"), "class,permeability\r\n1,p\r\n");
                     a.insert(a.end(), {"--geology", d.file("geo.tif"), "--geology-classes", d.file("geo.csv")});
                 },
                 "Classes of the map missing from the table: 2 (1.427100 km2)"},
        BadInput{"NotANumber", [](auto&, const TempDir&, auto& a) { setOption(a, "--hb", "90mm"); },
                 "--hb: Not a number: 90mm"},
        BadInput{"OutputOverTheTerrain", [](auto& t, const TempDir&, auto& a) { setOption(a, "-o", t.dem()); },
                 "Same file as the data file"}),
    vodaris::test::rowName);

// A terrain of 10^9 cells where the memory is smaller than the measurement
// needs: refused before anything is read, with the figures.
TEST_F(MeasureProgram, ATerrainTooLargeForTheMemoryIsRefusedFirst) {
#if VODARIS_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory takes no address-space limit";
#endif
    writeFile(dir.file("huge.vrt"),
              "<VRTDataset rasterXSize=\"40000\" rasterYSize=\"25000\">\n"
              "  <SRS>EPSG:32634</SRS>\n"
              "  <GeoTransform>500000, 10, 0, 5000000, 0, -10</GeoTransform>\n"
              "  <VRTRasterBand dataType=\"Float32\" band=\"1\"/>\n"
              "</VRTDataset>\n");
    std::string command = "ulimit -v 3000000 && exec '" + kProgram + "'";
    std::vector<std::string> args = base();
    setOption(args, "--dem", dir.file("huge.vrt"));
    for (const std::string& a : args) command += " '" + a + "'";
    const Outcome o = runProgram("/bin/sh", {"-c", command});
    EXPECT_EQ(o.status, 2) << o.err;
    EXPECT_NE(o.err.find("1000000000 cells need 15259 MiB of memory (16 bytes per cell); "), std::string::npos)
        << o.err;
    EXPECT_FALSE(exists(out()));
}

}  // namespace
}  // namespace vodaris::maps

namespace vodaris::maps {
namespace {

// The GeoPackage as GDAL's own ogrinfo reads it: the layers, their geometry
// types, CRS and attribute types; the style a QML document of QGIS's
// categorised renderer with the five categories.
TEST_F(MeasureProgram, GeoPackageOpensInOgrinfoWithItsLayersAndStyle) {
    if (!vodaris::test::haveProgram("ogrinfo")) GTEST_SKIP() << "no ogrinfo";
    writeMaps();
    std::vector<std::string> args = base();
    args.insert(args.end(), {"--gpkg", dir.file("sliv.gpkg"), "--geology", dir.file("geo.tif"), "--geology-classes",
                             dir.file("geo.csv"), "--landcover", dir.file("lc.gpkg"), "--landcover-classes",
                             dir.file("lc.csv"), "--hb", "90", "--to", "10.5", "--hgod", "850"});
    const Outcome o = runProgram(kProgram, args);
    ASSERT_EQ(o.status, 0) << o.err;
    const Outcome info = runProgram("/usr/bin/env", {"ogrinfo", "-ro", "-so", "-al", dir.file("sliv.gpkg")});
    ASSERT_EQ(info.status, 0) << info.err;
    for (const char* expected : {
             "Layer name: watershed\nGeometry: Multi Polygon\nFeature Count: 1\n",
             "Layer name: main_stream\nGeometry: Line String\nFeature Count: 1\n",
             "Layer name: streams\nGeometry: Line String\n",
             "Layer name: contours\nGeometry: Multi Line String\n",
             "Layer name: outlet\nGeometry: Point\nFeature Count: 1\n",
             "Layer name: layer_styles\nGeometry: None\nFeature Count: 1\n",
             "name: String (0.0)\nstatus: String (0.0)\nmessage: String (0.0)\nA: Real (0.0)\n",
             "Ggod/km2: Real (0.0)\ncategory: String (0.0)\nerosion: String (0.0)\nin_F: Real (0.0)\n",
             // The report's a, beside A, under its column name of the tables.
             "B: Real (0.0)\nasymmetry: Real (0.0)\n",
             "order: Integer (0.0)\n",
             "elevation: Real (0.0)\n",
             "ID[\"EPSG\",32634]]",
         }) {
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
    }
    // The watershed's results are those of "Rezultati" on the data file.
    const Outcome row = runProgram("/usr/bin/env", {"ogrinfo", "-ro", "-q", dir.file("sliv.gpkg"), "-sql",
                                                    "SELECT status, category, erosion, Z, in_F FROM watershed"});
    const WatershedForm form = readDataFile(readFile(out()), {});
    const auto result = checkAndCompute(TrimmedForm(form));
    ASSERT_TRUE(std::holds_alternative<Computation>(result));
    const Ext z = std::get<Computation>(result).results.Z;
    EXPECT_NE(row.out.find("status (String) = report"), std::string::npos) << row.out;
    EXPECT_NE(row.out.find("category (String) = " + std::string(erosionCategory(z).numeral) + "\n"), std::string::npos)
        << row.out;
    EXPECT_NE(row.out.find("in_F (Real) = 2.0301\n"), std::string::npos) << row.out;

    const Outcome style = runProgram("/usr/bin/env", {"ogrinfo", "-ro", "-q", dir.file("sliv.gpkg"), "-sql",
                                                      "SELECT f_table_name, useAsDefault, styleQML FROM layer_styles"});
    EXPECT_NE(style.out.find("f_table_name (String) = watershed"), std::string::npos) << style.out;
    writeFile(dir.file("style.qml"), categoryStyle());
    const Outcome xml = runProgram(
        "/usr/bin/env",
        {"python3", "-c",
         "import sys, xml.etree.ElementTree as E\n"
         "root = E.parse(sys.argv[1]).getroot()\n"
         "r = root.find('renderer-v2')\n"
         "assert root.tag == 'qgis' and r.get('type') == 'categorizedSymbol' and r.get('attr') == 'category'\n"
         "cats = [c.get('value') for c in r.find('categories')]\n"
         "assert cats == ['I', 'II', 'III', 'IV', 'V'], cats\n"
         "fills = [s.find('layer').find(\"prop[@k='color']\").get('v') for s in r.find('symbols')]\n"
         "assert fills[0] == '179,0,0,255' and fills[4] == '254,240,217,255', fills\n",
         dir.file("style.qml")});
    EXPECT_EQ(xml.status, 0) << xml.err;
    EXPECT_NE(style.out.find(categoryStyle().substr(0, 60)), std::string::npos) << style.out;
}

}  // namespace
}  // namespace vodaris::maps

namespace vodaris::maps {
namespace {

// Outlets from a layer of points: one data file each, named by its field,
// nested watersheds each measured whole, every watershed in the GeoPackage.
TEST_F(MeasureProgram, ManyOutletsGiveADataFileEachAndNestedWatershedsWhole) {
    const double vx = valley.valleyX(), cell = valley.grid.cell;
    // The valley's southern end, and its cell of row 100 (in the middle).
    const double midY = valley.grid.north - 100.5 * cell;
    test::writePoints(dir.file("points.gpkg"), "EPSG:32634", "ime",
                      {{"Ušće", vx, valley.outletY()}, {"Sredina", vx, midY}});
    const Outcome o =
        runProgram(kProgram, {"measure", "--dem", dem(), "--outlets", dir.file("points.gpkg"), "--name-field", "ime",
                              "--snap", "0", "-o", dir.file("slivovi"), "--gpkg", dir.file("all.gpkg")});
    EXPECT_EQ(o.status, 1) << o.err;
    const WatershedForm whole = readDataFile(readFile(dir.file("slivovi/Ušće.vdr")), {});
    const WatershedForm upper = readDataFile(readFile(dir.file("slivovi/Sredina.vdr")), {});
    EXPECT_EQ(whole.text(field::Name), "U{}e");
    EXPECT_EQ(whole.text(field::F), "2.030100");
    // Everything north of row 101 drains through the valley's cell of row 100.
    EXPECT_EQ(upper.text(field::F), "1.020100");
    EXPECT_EQ(upper.text(field::Lv), formatNumber((100 + 70) * cell / 1000, NumberFormat::fixed(3)));
    if (vodaris::test::haveProgram("ogrinfo")) {
        const Outcome info = runProgram("/usr/bin/env", {"ogrinfo", "-ro", "-so", "-al", dir.file("all.gpkg")});
        EXPECT_NE(info.out.find("Layer name: watershed\nGeometry: Multi Polygon\nFeature Count: 2\n"),
                  std::string::npos)
            << info.out;
        EXPECT_NE(info.out.find("Layer name: outlet\nGeometry: Point\nFeature Count: 2\n"), std::string::npos)
            << info.out;
    }
}

TEST_F(MeasureProgram, AnOutletOfManyOutsideTheTerrainStopsTheRunNamingIt) {
    test::writePoints(dir.file("points.gpkg"), "EPSG:32634", "name",
                      {{"in", valley.valleyX(), valley.outletY()}, {"out", valley.valleyX() - 1e4, valley.outletY()}});
    const Outcome o = runProgram(
        kProgram, {"measure", "--dem", dem(), "--outlets", dir.file("points.gpkg"), "-o", dir.file("slivovi")});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("points.gpkg:2 (out): The outlet lies outside the terrain."), std::string::npos) << o.err;
    EXPECT_FALSE(exists(dir.file("slivovi")));
}

}  // namespace
}  // namespace vodaris::maps

namespace vodaris::maps {
namespace {

// vodaris-report's summary table joined to polygons by the watershed's name:
// the quantities typed Real by the table's .csvt, the category styled, and
// the keys alone on either side named.
TEST_F(MeasureProgram, JoinPutsTheSummaryOnThePolygons) {
    if (!vodaris::test::haveProgram("ogrinfo")) GTEST_SKIP() << "no ogrinfo";
    writeFile(dir.file("a.vdr"), vodaris::test::exampleNamed("Gornji"));
    writeFile(dir.file("b.vdr"), vodaris::test::exampleNamed("Donji"));
    const Outcome summary =
        runProgram(VODARIS_REPORT_PROGRAM, {"--summary", dir.file("table.csv"), dir.file("a.vdr"), dir.file("b.vdr")});
    ASSERT_EQ(summary.status, 0) << summary.err;
    test::writePolygons(dir.file("basins.gpkg"), "EPSG:32634",
                        {{"Gornji", "POLYGON((500000 4800000,501000 4800000,501000 4801000,500000 4800000))"},
                         {"Srednji", "POLYGON((502000 4800000,503000 4800000,503000 4801000,502000 4800000))"}},
                        "name");
    // A key that the table lacks.
    const Outcome o = runProgram(kProgram, {"join", "--summary", dir.file("table.csv"), "--polygons",
                                            dir.file("basins.gpkg"), "--key", "ime", "-o", dir.file("map.gpkg")});
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find("table.csv: No column ime."), std::string::npos) << o.err;
    EXPECT_FALSE(exists(dir.file("map.gpkg")));

    const Outcome joined = runProgram(kProgram, {"join", "--summary", dir.file("table.csv"), "--polygons",
                                                 dir.file("basins.gpkg"), "--key", "name", "-o", dir.file("map.gpkg")});
    EXPECT_EQ(joined.status, 1) << joined.err;
    EXPECT_NE(joined.err.find("table.csv: Keys that match no polygon: Donji."), std::string::npos) << joined.err;
    EXPECT_NE(joined.err.find("basins.gpkg: Keys that match no row of the table: Srednji."), std::string::npos)
        << joined.err;
    const Outcome info = runProgram("/usr/bin/env", {"ogrinfo", "-ro", "-so", "-al", dir.file("map.gpkg")});
    for (const char* expected :
         {"Layer name: classes\nGeometry: Polygon\nFeature Count: 2\n", "Z: Real (0.0)\n", "category: String (0.0)\n",
          "file: String (0.0)\n", "Layer name: layer_styles\n", "ID[\"EPSG\",32634]]"}) {
        EXPECT_NE(info.out.find(expected), std::string::npos) << expected << "\n" << info.out;
    }
    const Outcome rows = runProgram("/usr/bin/env", {"ogrinfo", "-ro", "-q", dir.file("map.gpkg"), "-sql",
                                                     "SELECT name, Z, category FROM classes ORDER BY name"});
    EXPECT_NE(rows.out.find("name (String) = Gornji\n  Z (Real) = 0.345773797371294\n  category (String) = IV\n"),
              std::string::npos)
        << rows.out;
    EXPECT_NE(rows.out.find("name (String) = Srednji\n  Z (Real) = (null)\n"), std::string::npos) << rows.out;
}

}  // namespace
}  // namespace vodaris::maps

namespace vodaris::maps {
namespace {

// Standard error of a run of vodaris-maps on a pseudo-terminal.
std::string onTerminal(const std::vector<std::string>& args) {
    return vodaris::test::runOnTerminal(kProgram, args).out;
}

// A run of more than a second shows how far it is on a terminal, on one line
// that it clears at the end; -q and a file or a pipe show nothing.
TEST(MeasureProgress, ALineOnATerminalOnly) {
    TempDir dir;
    test::Valley big;
    big.grid = {4001, 4001, 500000, 4800000 + 4001 * 5.0, 5};
    big.valley = 2000;
    big.write(dir.file("dem.tif"));
    const std::vector<std::string> args{
        "measure", "--dem", dir.file("dem.tif"), "--outlet", coordinates(big.outletX(), big.outletY()), "--dh",
        "100",     "-o",    dir.file("sliv.vdr")};
    const std::string shown = onTerminal(args);
    EXPECT_NE(shown.find("\r\x1b[Kfilling depressions "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" %"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\x1b[KWarning: "), std::string::npos) << "the line is cleared before a message: " << shown;
    std::vector<std::string> quiet = args;
    quiet.push_back("-q");
    EXPECT_EQ(onTerminal(quiet).find('%'), std::string::npos);
    const Outcome piped = runProgram(kProgram, args);
    EXPECT_EQ(piped.err.find('%'), std::string::npos) << piped.err;
}

}  // namespace
}  // namespace vodaris::maps

namespace vodaris::maps {
namespace {

// An outlet given in longitude and latitude (--crs) is the same outlet.
TEST_F(MeasureProgram, AnOutletInAnotherCrsIsPutIntoTheTerrains) {
    OGRSpatialReference utm = spatialReference("EPSG:32634"), wgs84 = spatialReference("EPSG:4326");
    std::unique_ptr<OGRCoordinateTransformation> ct(OGRCreateCoordinateTransformation(&utm, &wgs84));
    double lon = valley.outletX(), lat = valley.outletY();
    ASSERT_TRUE(ct && ct->Transform(1, &lon, &lat));
    std::vector<std::string> args = base();
    setOption(args, "--outlet",
              formatNumber(lon, NumberFormat::fixed(9)) + "," + formatNumber(lat, NumberFormat::fixed(9)));
    args.insert(args.end(), {"--crs", "EPSG:4326"});
    const Outcome o = runProgram(kProgram, args);
    EXPECT_EQ(o.status, 1) << o.err;
    EXPECT_EQ(readDataFile(readFile(out()), {}).text(field::F), "2.030100");
}

}  // namespace
}  // namespace vodaris::maps
