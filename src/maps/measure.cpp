/*
 * Turns an outlet point on a terrain into the texts of the form's fields, with warnings where a
 * result needs care. The flow model is prepared once per terrain and can then serve many outlets:
 * one is snapped to a cell, its watershed is marked cell by cell, and the marked cells are
 * measured. The mark vector links these steps: delineation fills it, and the outline, stream,
 * relief and class steps read it. The stream trace borrows its upper bits and clears them, so the
 * relief step, which tests for exactly 1, can follow it.
 */
#include "maps/measure.h"

#include <algorithm>
#include <cmath>

#include "coef/coefficients.h"
#include "maps/map_error.h"
#include "model/number_text.h"

namespace vodaris::maps {

namespace {

std::string fixedText(long double value, int decimals) { return formatNumber(value, NumberFormat::fixed(decimals)); }

// A list entry as the window makes it from the typed text.
ContourEntry entry(long double value, int decimals) {
    // The number is taken from the rounded text, not from the raw value: 1.23461 at three decimals
    // is held as 1.235, as if someone had typed that.
    const Real48 held = convertAndStore(fixedText(value, decimals));
    return {formatNumber(held, NumberFormat::list()), held};
}

// Division rounded down, where C++ rounds towards zero: -250 by 100 gives -3, not -2. Contour
// levels below 0 m depend on it.
long floorDiv(long a, long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

FlowModel prepareFlow(Terrain terrain, unsigned threads, Progress* progress) {
    FlowModel flow;
    {
        // The inner block frees the filled surface before accumulation starts.
        const std::vector<float> filled = fillDepressions(terrain, progress);
        flow.dir = flowDirections(terrain, filled, threads, progress);
    }
    flow.acc = accumulate(terrain.grid, flow.dir, threads, progress);
    // Moved last, since every step above still reads the terrain or its grid.
    flow.terrain = std::move(terrain);
    return flow;
}

Relief relief(const Terrain& t, const std::vector<std::uint8_t>& mark, const Window& w, std::optional<double> dh) {
    const Grid& g = t.grid;
    float lo = std::numeric_limits<float>::infinity(), hi = -lo;
    for (int r = w.r0; r <= w.r1; ++r) {
        for (int c = w.c0; c <= w.c1; ++c) {
            const Cell i = g.at(c, r);
            // Exactly 1, so the mark's upper bits must be clear on entry.
            if (mark[i] != 1) continue;
            lo = std::min(lo, t.z[i]), hi = std::max(hi, t.z[i]);
        }
    }
    // Centimetres, outward, so that every cell lies between the two texts.
    const long lowCm = static_cast<long>(std::floor(static_cast<double>(lo) * 100.0));
    const long highCm = static_cast<long>(std::ceil(static_cast<double>(hi) * 100.0));
    if (highCm <= lowCm) throw MapError("A flat watershed: its lowest and highest elevation are the same");
    // Counts the multiples of the step strictly between the two bounds and sets the first. From
    // 12345 to 13001 cm by 100 the first is 12400 and (13000 - 12400) / 100 + 1 gives 7 lines.
    // Without the early return, a first line exactly at the top would count as one, because -1 /
    // 100 truncates to 0.
    auto linesWith = [&](long stepCm, long& firstCm) {
        firstCm = (floorDiv(lowCm, stepCm) + 1) * stepCm;
        return firstCm >= highCm ? 0L : (highCm - 1 - firstCm) / stepCm + 1;
    };
    long stepCm = 0, firstCm = 0, lines = 0;
    if (dh) {
        // Whole centimetres keep the line count exact; an interval of 0.004 m rounds to 0 and is
        // refused.
        stepCm = std::lround(*dh * 100.0);
        if (stepCm <= 0) throw MapError("The contour interval (--dh) must be at least 0.01 m");
        lines = linesWith(stepCm, firstCm);
        if (lines > kMostContourLines) {
            throw MapError("A contour interval of " + formatNumber(*dh, NumberFormat::list()) + " m gives " +
                           std::to_string(lines) + " contour lines from " + fixedText(lowCm / 100.0L, 2) + " to " +
                           fixedText(highCm / 100.0L, 2) + " m; the form takes at most 29: choose a larger --dh");
        }
    } else {
        // The first interval that fits wins, so the order of the list matters. From 123.45 to
        // 460.20 m, 10 m gives 34 lines and is passed over, and 20 m gives 17 and is taken.
        for (const int step : kContourIntervals) {
            stepCm = step * 100L;
            lines = linesWith(stepCm, firstCm);
            if (lines <= kMostContourLines) break;
        }
    }
    // Zero lines also pass the limit test above, so they are caught here: between 120.10 and
    // 120.90 m there is no whole metre.
    if (lines == 0) {
        throw MapError("No contour line lies between the watershed's lowest and highest elevation (" +
                       fixedText(lowCm / 100.0L, 2) + " and " + fixedText(highCm / 100.0L, 2) + " m)");
    }
    Relief rel;
    rel.hmin = lowCm / 100.0, rel.hmax = highCm / 100.0, rel.h0 = firstCm / 100.0, rel.dh = stepCm / 100.0;
    // Each level comes from whole centimetres rather than by repeated addition, so no rounding
    // error builds up.
    for (long k = 0; k < lines; ++k) rel.levels.push_back((firstCm + k * stepCm) / 100.0);
    rel.bandCells.assign(rel.levels.size() + 1, 0);
    for (int r = w.r0; r <= w.r1; ++r) {
        for (int c = w.c0; c <= w.c1; ++c) {
            const Cell i = g.at(c, r);
            if (mark[i] != 1) continue;
            // A cell exactly on a level counts in the band above it: with levels 124 and 125,
            // 124.0 goes to band 1 and 123.5 to band 0.
            const auto band = std::upper_bound(rel.levels.begin(), rel.levels.end(), static_cast<double>(t.z[i]));
            ++rel.bandCells[static_cast<std::size_t>(band - rel.levels.begin())];
        }
    }
    return rel;
}

Cell snapped(const FlowModel& flow, double x, double y, const MeasureOptions& options) {
    const Grid& g = flow.terrain.grid;
    // Without a given distance the longer cell side counts: cells of 25 by 20 m give 75 m.
    return snapOutlet(flow.terrain, flow.acc, x, y, options.snap.value_or(3 * std::max(g.cellW, g.cellH)));
}

Measurement measure(const FlowModel& flow, double x, double y, const MeasureOptions& options, Progress* progress) {
    std::vector<std::uint8_t> mark;
    const Watershed ws = delineate(flow.terrain, flow.dir, snapped(flow, x, y, options), mark);
    return measureWatershed(flow, ws, mark, options, progress);
}

Measurement measureWatershed(const FlowModel& flow, const Watershed& watershed, std::vector<std::uint8_t>& mark,
                             const MeasureOptions& options, Progress* progress) {
    const Terrain& t = flow.terrain;
    const Grid& g = t.grid;
    Measurement m;
    const Cell outlet = watershed.outlet;
    m.outletX = g.x(g.col(outlet)), m.outletY = g.y(g.row(outlet));
    m.watershed = watershed;
    // Refers to the copy inside the result, as does the window below.
    const Watershed& ws = m.watershed;
    const Window& w = ws.window;
    report(progress, "the watershed", 1);
    if (ws.touchesEdge) {
        m.warnings.push_back(
            "The watershed reaches the edge of the terrain or a cell without elevation: "
            "its divide may lie outside");
    }
    // Must come before the contour lines and the chord length, which both use the smoothed
    // outline.
    m.outline = outline(g, mark, w);

    const double area = static_cast<double>(ws.cells) * g.cellArea();
    std::uint32_t threshold;
    if (options.streamsKm2) {
        // Converts km² to whole cells: 0.5 km² at 625 m² a cell is 800. The cap keeps the value
        // within 32 bits, as a larger one could not be converted.
        threshold = static_cast<std::uint32_t>(std::min(4e9, std::floor(*options.streamsKm2 * 1e6 / g.cellArea())));
    } else {
        // By default half a percent of the watershed's cells, but at least 10: 100000 cells give
        // 500, 1500 give 10.
        threshold = std::max<std::uint32_t>(10, static_cast<std::uint32_t>(ws.cells / 200));
    }
    m.network = traceNetwork(t, flow.dir, flow.acc, mark, ws, threshold);
    // The trace puts the main stream first and orders its cells downstream, so its front cell is
    // the source.
    const Stream& main = m.network.streams.front();
    const Cell source = main.cells.front();
    m.relief = relief(t, mark, w, options.dh);
    if (m.relief.hmin < 0) {
        // The form's number fields take no sign.
        m.warnings.push_back("The lowest elevation is below 0 m (" + fixedText(m.relief.hmin, 2) +
                             "): \"Rezultati\" refuses its negative fields");
    }
    m.contours = contourLines(t, w, m.relief.levels, *m.outline.smooth);
    report(progress, "contour lines", 1);

    WatershedForm& form = m.form;
    // Writes a field's text and records its number together, so the two stay in step.
    auto set = [&](int fieldNumber, std::string text) {
        form.text(fieldNumber) = std::move(text);
        m.measured.push_back(fieldNumber);
    };
    constexpr long double kM2PerKm2 = 1e6L, kMPerKm = 1e3L;
    set(field::F, fixedText(area / kM2PerKm2, 6));
    set(field::O, fixedText(m.outline.perimeter / kMPerKm, 3));
    set(field::Lv, fixedText(main.length / kMPerKm, 3));
    const double lb =
        parallelChordLength(*m.outline.smooth, m.outletX, m.outletY, g.x(g.col(source)), g.y(g.row(source)));
    set(field::Lb, fixedText(lb / kMPerKm, 3));
    set(field::Fv, fixedText(std::max(m.network.partA, m.network.partB) / kM2PerKm2, 6));
    set(field::Fm, fixedText(std::min(m.network.partA, m.network.partB) / kM2PerKm2, 6));
    for (const ContourLine& line : m.contours) form.liz.entries.push_back(entry(line.length / kMPerKm, 3));
    // One entry per band, lowest first, one more than there are contour levels.
    for (const std::uint64_t cells : m.relief.bandCells) {
        form.f.entries.push_back(entry(static_cast<long double>(cells) * g.cellArea() / kM2PerKm2, 6));
    }
    set(field::h0, formatNumber(m.relief.h0, NumberFormat::list()));
    set(field::dh, formatNumber(m.relief.dh, NumberFormat::list()));
    set(field::Hmin, fixedText(m.relief.hmin, 2));
    set(field::Hmax, fixedText(m.relief.hmax, 2));
    set(field::SumaL, fixedText(m.network.lengthFirstSecond / kMPerKm, 3));
    set(field::Lm, fixedText(m.network.sourceToOutlet / kMPerKm, 3));

    // Shared by both class maps, so that a coefficient given by one table is not silently
    // overwritten by the other.
    std::map<CoefKind, std::string> coefficientFrom;
    auto classes = [&](ClassKind kind, const ClassSource& src) {
        const ClassMap map = readClassMap(src.map, src.field, g, w);
        const ClassShares shares = classShares(kind, map, readCsv(src.table), g, w, mark);
        // No class anywhere is an error; a partial gap only adds a warning.
        if (shares.uncovered == ws.cells) throw MapError(src.map + ": The map holds no class over the watershed");
        if (shares.uncovered) {
            m.warnings.push_back(src.map + ": " +
                                 fixedText(static_cast<long double>(shares.uncovered) * g.cellArea() / kM2PerKm2, 6) +
                                 " km2 of the watershed have no class; the shares are of the rest");
        }
        // Shares arrive as whole thousandths: 375 becomes 0.375.
        for (const auto& [number, units] : shares.thousandths) set(number, fixedText(units / 1000.0L, 3));
        for (const auto& [coef, categoryShares] : shares.categories) {
            // Emplace leaves an existing entry alone, so `at` then names the table that gave the
            // coefficient first.
            if (auto [at, added] = coefficientFrom.emplace(coef, src.table); !added) {
                throw MapError(src.table + ": " + std::string(fieldInfo(coefField(coef))->symbol) + " is given by " +
                               at->second + " already");
            }
            form.sharesOf(coef) = categoryShares;
            set(coefField(coef), coefficientText(weightedCoefficient(coef, categoryShares)));
        }
    };
    if (options.geology) classes(ClassKind::Geology, *options.geology);
    if (options.landCover) classes(ClassKind::LandCover, *options.landCover);
    // The map's key is itself the form's field number, so each raster's mean over the marked cells
    // goes straight to its field.
    for (const auto& [number, raster] : options.climate) set(number, fixedText(meanOver(raster, g, w, mark), 2));
    return m;
}

}  // namespace vodaris::maps
