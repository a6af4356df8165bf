// vodaris-maps on a large terrain against GRASS GIS's r.watershed -s (its D8
// mode), the flow alone, side by side on the same raster:
//   build/bin/maps_bench [SIDE] [THREADS]
// makes a terrain of SIDE x SIDE cells (10,000 unless told: 10^8 cells) in a
// folder under the working directory, measures its largest watershed with
// vodaris-maps, then times r.watershed -s on the same raster in a temporary
// GRASS location, each started from timed_run so that its peak memory is its
// own. Run it from a folder on a disk with room for the raster (4 bytes a
// cell) and GRASS's copy of it.

#include <gdal_priv.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "maps/gdal_support.h"
#include "model/number_text.h"
#include "timed_run.h"

namespace {

using namespace vodaris;

std::string text(double v, int decimals) { return formatNumber(v, NumberFormat::fixed(decimals)); }

// Noise from the cell's number alone (SplitMix64), the same on every run.
double noise(std::uint64_t i) {
    std::uint64_t z = i + 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<double>((z ^ (z >> 31)) >> 11) / 9007199254740992.0;
}

// Hills of several wavelengths on a cone falling to the south-eastern corner,
// with a decimetre of noise that leaves a pit in many cells, 30 m cells:
// nearly all of it drains to that corner, the worst case of a measurement.
void writeTerrain(const std::string& path, int side) {
    maps::initGdal();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GTiff");
    const char* options[] = {"TILED=YES", "BIGTIFF=IF_SAFER", nullptr};
    GDALDataset* ds = driver->Create(path.c_str(), side, side, 1, GDT_Float32, const_cast<char**>(options));
    const double cell = 30;
    double gt[6] = {400000, cell, 0, 5000000, 0, -cell};
    ds->SetGeoTransform(gt);
    OGRSpatialReference srs = maps::spatialReference("EPSG:32634");
    ds->SetSpatialRef(&srs);
    std::vector<float> row(static_cast<std::size_t>(side));
    for (int r = 0; r < side; ++r) {
        for (int c = 0; c < side; ++c) {
            const double x = c * cell, y = r * cell;
            double z = 100 + 0.02 * std::hypot((side - 1) * cell - x, (side - 1) * cell - y);
            for (const double wave : {9000.0, 3100.0, 1300.0, 470.0}) {
                z += wave / 200 * std::sin(x / wave + 0.7 * std::cos(y / (1.3 * wave))) * std::cos(y / wave);
            }
            row[static_cast<std::size_t>(c)] =
                static_cast<float>(z + 0.1 * noise(static_cast<std::uint64_t>(r) * side + c));
        }
        if (ds->GetRasterBand(1)->RasterIO(GF_Write, 0, r, side, 1, row.data(), side, 1, GDT_Float32, 0, 0) !=
            CE_None) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            std::exit(1);
        }
    }
    GDALClose(ds);
}

// Runs a shell command that starts timed_run and reads back its record.
TimedRun timed(const std::string& command, const std::string& work) {
    const std::string record = work + "/timed.bin";
    const std::string line = command + " 3>'" + record + "'";
    if (std::system(line.c_str()) != 0) std::fprintf(stderr, "failed: %s\n", line.c_str());
    TimedRun r{0, 0, 127};
    if (FILE* f = std::fopen(record.c_str(), "rb")) {
        if (std::fread(&r, sizeof r, 1, f) != 1) r.status = 127;
        std::fclose(f);
    }
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    int side = 10000;
    unsigned threads = 0;
    if (argc > 1) std::from_chars(argv[1], argv[1] + std::strlen(argv[1]), side);
    if (argc > 2) std::from_chars(argv[2], argv[2] + std::strlen(argv[2]), threads);
    const std::filesystem::path bin = std::filesystem::canonical("/proc/self/exe").parent_path();
    const std::string maps = (bin / "vodaris-maps").string(), timedRun = (bin / "timed_run").string();
    const std::string work = (std::filesystem::current_path() / ("maps_bench." + std::to_string(::getpid()))).string();
    std::filesystem::create_directories(work);
    const std::string dem = work + "/dem.tif";
    writeTerrain(dem, side);
    const double cells = static_cast<double>(side) * side;
    std::printf("terrain: %d x %d cells (%s million), 30 m\n", side, side, text(cells / 1e6, 1).c_str());

    // The outlet: the south-eastern corner, where the cone falls, snapped
    // within three cells to the largest stream there.
    const double x = 400000 + (side - 1) * 30.0, y = 5000000 - (side - 1) * 30.0;
    const TimedRun ours =
        timed("'" + timedRun + "' /dev/null '" + maps + "' measure -q --dem '" + dem + "' --outlet " + text(x, 1) +
                  "," + text(y, 1) + " -o '" + work + "/sliv.vdr' -j " + std::to_string(threads) + " 2>/dev/null",
              work);
    std::printf("vodaris-maps measure: %s s, %s MiB peak, %s bytes per cell, exit %d\n", text(ours.seconds, 1).c_str(),
                text(ours.maxRssKiB / 1024.0, 0).c_str(), text(ours.maxRssKiB * 1024.0 / cells, 1).c_str(),
                ours.status);
    // The watershed's area: the data file's second line.
    if (FILE* f = std::fopen((work + "/sliv.vdr").c_str(), "rb")) {
        char line[256];
        if (std::fgets(line, sizeof line, f) && std::fgets(line, sizeof line, f)) {
            std::string area(line);
            area.erase(area.find_first_of("\r\n"));
            std::printf("its watershed: F = %s km2 of the terrain's %s km2\n", area.c_str(),
                        text(cells * 900 / 1e6, 0).c_str());
        }
        std::fclose(f);
    }

    // GRASS: the import outside the time, then r.watershed -s alone.
    const std::string script = work + "/grass.sh";
    if (FILE* f = std::fopen(script.c_str(), "w")) {
        std::fprintf(
            f,
            "set -e\nr.in.gdal input='%s' output=dem --quiet\ng.region raster=dem\n"
            "'%s' /dev/null r.watershed -s elevation=dem accumulation=acc drainage=dir --quiet 3>'%s/grass.bin'\n",
            dem.c_str(), timedRun.c_str(), work.c_str());
        std::fclose(f);
    }
    const std::string grass =
        "HOME='" + work + "' grass --tmp-location '" + dem + "' --exec bash '" + script + "' >/dev/null 2>&1";
    if (std::system(grass.c_str()) != 0) std::fprintf(stderr, "GRASS failed\n");
    TimedRun theirs{0, 0, 127};
    if (FILE* f = std::fopen((work + "/grass.bin").c_str(), "rb")) {
        if (std::fread(&theirs, sizeof theirs, 1, f) != 1) theirs.status = 127;
        std::fclose(f);
    }
    std::printf("r.watershed -s (flow alone): %s s, %s MiB peak, exit %d\n", text(theirs.seconds, 1).c_str(),
                text(theirs.maxRssKiB / 1024.0, 0).c_str(), theirs.status);
    if (theirs.seconds > 0) std::printf("ratio: %s\n", text(ours.seconds / theirs.seconds, 2).c_str());
    std::filesystem::remove_all(work);
    return ours.status <= 1 && theirs.status == 0 ? 0 : 1;
}
