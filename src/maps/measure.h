#pragma once
// Measuring a watershed: the flow on the whole terrain once, then for an
// outlet every input of the form that the maps give, as the texts the form
// holds (in its units, with "." as the decimal point).

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "maps/classes.h"
#include "maps/flow.h"
#include "maps/geometry.h"
#include "maps/streams.h"
#include "maps/watershed.h"
#include "model/watershed.h"

namespace vodaris::maps {

// The terrain with its water: directions and accumulation (the filled
// surface is gone once the directions are made).
struct FlowModel {
    Terrain terrain;
    std::vector<std::uint8_t> dir;
    std::vector<std::uint32_t> acc;
};
FlowModel prepareFlow(Terrain terrain, unsigned threads = 0, Progress* progress = nullptr);

// A class map with its table.
struct ClassSource {
    std::string map, field = "class", table;
};

struct MeasureOptions {
    std::optional<double> snap;        // metres; default three cells
    std::optional<double> dh;          // the contour interval, metres
    std::optional<double> streamsKm2;  // the upstream area of a stream cell
    std::optional<ClassSource> geology, landCover;
    std::map<int, std::string> climate;  // field number (hb, to, Hgod) to its raster
};

// The contour intervals the form's list of 30 bands can take, smallest first.
inline constexpr std::array<int, 11> kContourIntervals = {1, 2, 5, 10, 20, 25, 50, 100, 200, 250, 500};
inline constexpr int kMostContourLines = 29;

struct Relief {
    double hmin = 0, hmax = 0;  // metres, the unfilled terrain's, to the centimetre outward
    double h0 = 0, dh = 0;
    std::vector<double> levels;            // h0, h0 + dh, ..., the last strictly below hmax
    std::vector<std::uint64_t> bandCells;  // cells from hmin to h0, h0 to the next, ..., to hmax
};

// The relief of the cells with 1 in `mark`: `dh` as given, or the smallest
// of kContourIntervals that gives at most 29 contour lines. MapError when
// no contour line lies between the lowest and the highest elevation, or a
// given `dh` gives more than 29.
Relief relief(const Terrain& t, const std::vector<std::uint8_t>& mark, const Window& w, std::optional<double> dh);

struct Measurement {
    Watershed watershed;
    double outletX = 0, outletY = 0;  // the snapped cell's centre
    Outline outline;
    Network network;
    Relief relief;
    std::vector<ContourLine> contours;
    WatershedForm form;         // every measured field's text; the rest empty
    std::vector<int> measured;  // the field numbers the maps gave
    std::vector<std::string> warnings;
};

// The outlet's cell for the point (x, y) in the terrain's CRS, snapped as
// the options say.
Cell snapped(const FlowModel& flow, double x, double y, const MeasureOptions& options);

// Measures the watershed of the point (x, y).
Measurement measure(const FlowModel& flow, double x, double y, const MeasureOptions& options,
                    Progress* progress = nullptr);

// Measures a delineated watershed, whose cells hold 1 in `mark`.
Measurement measureWatershed(const FlowModel& flow, const Watershed& watershed, std::vector<std::uint8_t>& mark,
                             const MeasureOptions& options, Progress* progress = nullptr);

}  // namespace vodaris::maps
