/*
 * Runs the command line of vodaris-maps: it parses the arguments into plain structs, hands them to
 * the measure or the join command, and turns the outcome into an exit status. Measuring goes in a
 * fixed order: check the options and paths, read the terrain, collect the outlet points, prepare
 * the flow, snap, measure, and only then write. Points, snapped cells and measurements are
 * parallel lists, so one index means the same outlet in each. Failures travel as exceptions to
 * runMapsProgram, which prints them on standard error; the progress line shares that stream and
 * has to be cleared before a message.
 */
#include "maps/maps_program.h"

#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "maps/geopackage.h"
#include "maps/join.h"
#include "maps/map_error.h"
#include "maps/measure.h"
#include "model/errors.h"
#include "model/number_text.h"
#include "model/yuscii.h"
#include "storage/data_file.h"
#include "storage/file_writer.h"

namespace vodaris::maps {

namespace {

// Printed in place of the usage CLI11 would generate, so an option added in runMapsProgram appears
// here only if it is written in by hand.
constexpr const char* kUsage =
    "Usage: vodaris-maps measure --dem DEM (--outlet X,Y [--crs EPSG:NNNN] |\n"
    "         --outlets POINTS [--name-field F]) [--snap M]\n"
    "         [--geology MAP --geology-classes TABLE.csv]\n"
    "         [--landcover MAP --landcover-classes TABLE.csv]\n"
    "         [--hb MM --to C --hgod MM | --climate CLIMATE.csv] [--dh M]\n"
    "         [--streams KM2] [--set SYMBOL=TEXT]... [--name NAME]\n"
    "         -o FILE.vdr|DIR [--gpkg FILE.gpkg]\n"
    "\n"
    "Measures a watershed on a terrain model and writes its data file, which the\n"
    "window loads and \"Rezultati\" computes. DEM is any raster GDAL reads, in a\n"
    "projected CRS in metres; nodata cells lie outside. Depressions are filled\n"
    "(priority flood with an epsilon gradient), water flows by D8, the outlet snaps\n"
    "to the cell of largest accumulation within --snap metres (three cells unless\n"
    "told; 0 keeps its own cell), and the watershed is every cell that drains to it.\n"
    "It measures F, O, Lv, Lb, Fv, Fm, the contour lines Liz and the areas f between\n"
    "them, h0, dh, Hmin, Hmax, Suma L and Lm; from the class maps (a raster, or\n"
    "polygons with the class in --*-field) and their tables the shares fp, fpp, fo\n"
    "(\"class,permeability\" with p, pp, o) and fs, ft, fg (\"class,cover\" with s, t,\n"
    "g), and from their columns Y, Xa, Fi (each class's category) the coefficients;\n"
    "hb, to and Hgod as numbers or as the mean of a raster each (--climate names\n"
    "them: \"symbol,raster\"). --set gives a field's text as it would be typed.\n"
    "\n"
    "  or:  vodaris-maps join --summary TABLE.csv --polygons MAP --key NAME\n"
    "         -o FILE.gpkg\n"
    "\n"
    "Writes the polygons with the columns of vodaris-report's summary table joined\n"
    "by the key (typed Real and String as its .csvt says) and the style by erosion\n"
    "category, and names the keys that matched nothing on either side.\n";

// The numbers told here have to agree with kMeasured, kFieldsLeft and kFailed, which the commands
// return.
constexpr const char* kFooter =
    "Exit status: 0 every input was measured (join: every key matched); 1 the data\n"
    "file was written, but fields that no map or value gives are empty (named on\n"
    "standard error), to be filled in the window (join: the map was written, and\n"
    "keys matched nothing); 2 an error ended the command and nothing was written.\n";

// The usage, the options of every command (so that --help and the manual page
// list them all) and the exit statuses.
class Help : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        // Only the top-level app has no parent, so plain --help there is widened to the form that
        // expands the subcommands, while "measure --help" keeps its normal mode.
        if (mode == CLI::AppFormatMode::Normal && app->get_parent() == nullptr) mode = CLI::AppFormatMode::All;
        return CLI::Formatter::make_help(app, std::move(name), mode);
    }
    std::string make_usage(const CLI::App*, std::string) const override { return kUsage; }
    std::string make_footer(const CLI::App*) const override { return kFooter; }
};

// The line and its newline go out in one call, not as two pieces.
void say(const std::string& text) {
    const std::string line = text + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Finiteness is tested on the double that is returned, so an infinity or a NaN is refused along
// with text that is no number. The option's name leads the message, as several options share this
// check.
double numberArgument(const std::string& option, const std::string& text) {
    const std::optional<Ext> v = parseNumber(text);
    if (!v || !std::isfinite(static_cast<double>(*v))) throw MapError(option + ": Not a number: " + text);
    return static_cast<double>(*v);
}

// The progress line on a terminal, once a run has taken a second.
class TerminalProgress : public Progress {
public:
    explicit TerminalProgress(bool on) : on_(on && ::isatty(STDERR_FILENO)), start_(std::chrono::steady_clock::now()) {}
    // Also runs when an exception leaves runMeasure, before the handler in runMapsProgram prints,
    // so an error message does not land behind a half-drawn progress line.
    ~TerminalProgress() override { clear(); }
    // Takes the line away, before a message.
    void clear() {
        if (shown_) std::fputs("\r\x1b[K", stderr);
        shown_ = false;
    }
    void show(std::string_view step, double done) override {
        // Without a terminal isatty has already turned on_ off, so no control codes reach a
        // redirected log. The one-second wait counts from construction, not from the start of a
        // step.
        if (!on_ || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) return;
        // The carriage return and the erase code redraw the same line in place. The argument is a
        // fraction: 0.42 shows as "42 %", and a value above 1 is held at 100.
        const std::string line = "\r\x1b[K" + std::string(step) + " " +
                                 formatNumber(std::min(100.0, done * 100), NumberFormat::fixed(0)) + " %";
        std::fwrite(line.data(), 1, line.size(), stderr);
        shown_ = true;
    }

private:
    bool on_, shown_ = false;
    std::chrono::steady_clock::time_point start_;
};

// The field of a symbol as --set names it ("Suma L" or "SumaL" alike).
int fieldOfSymbol(const std::string& symbol) {
    for (const FieldInfo& f : kFields) {
        // Contour entries and the name cannot be set this way, and the list in the error message
        // below leaves out the same two roles.
        if (f.role == FieldRole::ContourEntry || f.role == FieldRole::Name) continue;
        std::string compact(f.symbol);
        std::erase(compact, ' ');
        if (symbol == f.symbol || symbol == compact) return f.number;
    }
    std::string known;
    for (const FieldInfo& f : kFields) {
        if (f.role == FieldRole::ContourEntry || f.role == FieldRole::Name) continue;
        known += (known.empty() ? "" : ", ") + std::string(f.symbol);
    }
    throw MapError("--set: No field " + symbol + " (the fields: " + known + ")");
}

// Where heldFromUtf8 yields no value, the text is kept as it was given instead of failing the run.
std::string held(const std::string& utf8) { return heldFromUtf8(utf8, false).value_or(utf8); }

// An output that is one of the inputs would be lost: refused before the work.
void refuseOverInputs(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs) {
    for (const std::string& out : outputs) {
        struct stat so {};
        // An output that does not exist yet cannot be one of the inputs.
        if (::stat(out.c_str(), &so) != 0) continue;
        for (const std::string& in : inputs) {
            struct stat si {};
            // Device and inode are compared instead of the path texts, so "a.tif", "./a.tif" and a
            // link to it all count as one file.
            if (::stat(in.c_str(), &si) == 0 && si.st_dev == so.st_dev && si.st_ino == so.st_ino) {
                throw MapError(out + ": " + kSameAsDataFileText + in);
            }
        }
    }
}

// Numbers stay text until runMeasure reads them, since an empty string means the option was not
// given. That tells "--snap 0", which is a real value, from no --snap at all.
struct MeasureArgs {
    std::string dem, outlet, outlets, nameField = "name", crs, out, gpkg, name, climate;
    std::string geology, geologyClasses, geologyField = "class", landCover, landCoverClasses, landCoverField = "class";
    std::string snap, dh, streams, hb, to, hgod;
    std::vector<std::string> sets;
    unsigned threads = 0;
    bool quiet = false;
};

// Returns kMeasured, or kFieldsLeft when a data file was written with number or coefficient fields
// empty. Errors leave as exceptions. The files are written at the very end, so whatever can fail
// in reading or measuring has failed before then.
int runMeasure(const MeasureArgs& a) {
    MeasureOptions options;
    if (!a.snap.empty()) options.snap = numberArgument("--snap", a.snap);
    if (!a.dh.empty()) options.dh = numberArgument("--dh", a.dh);
    if (!a.streams.empty()) options.streamsKm2 = numberArgument("--streams", a.streams);
    std::vector<std::string> inputs{a.dem};
    // Gives nothing when both paths are empty and fails when just one is. A full pair is also
    // added to the inputs, so that the later check keeps the outputs from replacing either file.
    auto classSource = [&](const std::string& map, const std::string& table, const std::string& fieldName,
                           const char* option) -> std::optional<ClassSource> {
        if (map.empty() && table.empty()) return std::nullopt;
        if (map.empty() || table.empty()) throw MapError(std::string(option) + " needs both the map and its table");
        inputs.push_back(map), inputs.push_back(table);
        return ClassSource{map, fieldName, table};
    };
    options.geology = classSource(a.geology, a.geologyClasses, a.geologyField, "--geology");
    options.landCover = classSource(a.landCover, a.landCoverClasses, a.landCoverField, "--landcover");

    // Values given as they would be typed, over anything a map gives.
    std::map<int, std::string> given;
    for (const auto& [option, number, text] : {std::tuple{"--hb", field::hb, a.hb}, std::tuple{"--to", field::to, a.to},
                                               std::tuple{"--hgod", field::Hgod, a.hgod}}) {
        if (text.empty()) continue;
        // Called only for its check: the number is dropped, and the text as typed goes into the
        // form.
        numberArgument(option, text);
        given[number] = text;
    }
    if (!a.climate.empty()) {
        inputs.push_back(a.climate);
        const CsvTable table = readCsv(a.climate);
        const auto symbol = table.column("symbol"), raster = table.column("raster");
        if (!symbol || !raster) throw MapError(a.climate + ": The table needs the columns symbol and raster");
        // Raster paths in the table are relative to the table's folder, not to the working
        // directory. With "data/climate.csv" the folder is "data/", so "hb.tif" becomes
        // "data/hb.tif"; a path starting with a slash is left alone.
        const std::string folder =
            a.climate.find('/') == std::string::npos ? "" : a.climate.substr(0, a.climate.rfind('/') + 1);
        for (std::size_t i = 0; i < table.rows.size(); ++i) {
            const std::string& s = table.rows[i][*symbol];
            // Zero stands for a symbol that is none of the three, and the check below turns it
            // into an error with the row's line in the table.
            const int number = s == "hb" ? field::hb : s == "to" ? field::to : s == "Hgod" ? field::Hgod : 0;
            if (!number) {
                throw MapError(a.climate + ":" + std::to_string(table.lines[i]) + ": Not hb, to or Hgod: " + s);
            }
            std::string path = table.rows[i][*raster];
            if (!path.empty() && path[0] != '/') path = folder + path;
            options.climate[number] = path;
            inputs.push_back(path);
        }
    }
    for (const std::string& s : a.sets) {
        const std::size_t eq = s.find('=');
        if (eq == std::string::npos) throw MapError("--set: Not SYMBOL=TEXT: " + s);
        // The split is at the first equals sign, so the text may hold more of them. This runs
        // after --hb, --to and --hgod were stored, so --set wins for the same field. "Lm=" stores
        // an empty text, which clears a measured value too.
        given[fieldOfSymbol(s.substr(0, eq))] = s.substr(eq + 1);
    }

    // The two sides are equal when both options are given or both are missing, so one test refuses
    // either case.
    if (a.outlet.empty() == a.outlets.empty()) throw MapError("Give either --outlet X,Y or --outlets POINTS");
    double x = 0, y = 0;
    if (!a.outlet.empty()) {
        const std::size_t comma = a.outlet.find(',');
        if (comma == std::string::npos) throw MapError("--outlet: Not X,Y: " + a.outlet);
        x = numberArgument("--outlet", a.outlet.substr(0, comma));
        y = numberArgument("--outlet", a.outlet.substr(comma + 1));
    } else {
        inputs.push_back(a.outlets);
    }
    std::vector<std::string> outputs{a.out};
    if (!a.gpkg.empty()) outputs.push_back(a.gpkg);
    // Done before the terrain is read, so a wrong path costs no long run. The inputs have to be
    // complete by now: each map, table and raster named above was added to them.
    refuseOverInputs(outputs, inputs);
    // Equal texts are caught even when neither file exists. Otherwise refuseOverInputs compares
    // the files on disk and throws by itself if they are one; the comma's false only lets the
    // condition fall through when it returns.
    if (!a.gpkg.empty() && (a.gpkg == a.out || (refuseOverInputs({a.gpkg}, {a.out}), false))) {
        throw MapError(a.gpkg + ": " + kSameAsOutputText + a.out);
    }

    TerminalProgress progress(!a.quiet);
    Terrain terrain = readTerrain(a.dem, &progress);
    OGRSpatialReference terrainSrs;
    terrainSrs.importFromWkt(terrain.grid.wkt.c_str());
    // Keeps x as easting and y as northing in transformations, whatever axis order the CRS
    // definition states. The grid's own coordinates are in that order.
    terrainSrs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);

    // Each outlet: where it comes from (for messages), its name, its point in
    // the terrain's CRS and its data file.
    struct Point {
        // With --outlet, where stays empty, and messages then carry no prefix.
        std::string where, name, file;
        double x, y;
    };
    std::vector<Point> points;
    if (!a.outlet.empty()) {
        if (!a.crs.empty()) {
            OGRSpatialReference from = spatialReference(a.crs);
            std::unique_ptr<OGRCoordinateTransformation> ct(OGRCreateCoordinateTransformation(&from, &terrainSrs));
            if (!ct || !ct->Transform(1, &x, &y))
                throw MapError("--crs: The outlet cannot be put into the terrain's CRS");
        }
        points.push_back({"", a.name.empty() ? a.outlet : a.name, a.out, x, y});
    } else {
        Dataset ds = openVector(a.outlets);
        {
            if (ds->GetLayerCount() < 1) throw MapError(a.outlets + ": No layer");
            OGRLayer* layer = ds->GetLayer(0);
            const int nameField = layer->GetLayerDefn()->GetFieldIndex(a.nameField.c_str());
            if (nameField < 0) throw MapError(a.outlets + ": No field \"" + a.nameField + "\" names the outlets");
            // Finds two outlets that would write the same data file. It is keyed by the final
            // path, not the name, because different names can meet: "a/b" and "a_b" both give
            // "a_b.vdr".
            std::map<std::string, std::string> files;
            for (auto& feature : *layer) {
                const std::string where = a.outlets + ":" + std::to_string(feature->GetFID());
                const OGRGeometry* geometry = feature->GetGeometryRef();
                if (!geometry || wkbFlatten(geometry->getGeometryType()) != wkbPoint) {
                    throw MapError(where + ": Not a point");
                }
                // The feature owns its geometry and lasts only for this step of the loop, so the
                // transformation works on a copy.
                Geometry point(geometry->clone());
                // A point without a CRS is taken to be in the terrain's already; one with the same
                // CRS is not transformed.
                if (point->getSpatialReference() && !point->getSpatialReference()->IsSame(&terrainSrs) &&
                    point->transformTo(&terrainSrs) != OGRERR_NONE) {
                    throw MapError(where + ": The point cannot be put into the terrain's CRS");
                }
                const std::string name = feature->GetFieldAsString(nameField);
                // The data file's name: the outlet's name, no folder, not hidden.
                std::string file = name;
                std::replace(file.begin(), file.end(), '/', '_');
                // Leading dots go, so "..x" becomes "x". A name of dots only finds no other
                // character, and the erase then takes the whole text, which the next check
                // refuses.
                file.erase(0, file.find_first_not_of('.'));
                if (file.empty()) throw MapError(where + ": No name for its data file");
                file = a.out + "/" + file + ".vdr";
                if (auto [at, added] = files.emplace(file, where); !added) {
                    throw MapError(where + ": " + file + " is the data file of " + at->second + " too");
                }
                points.push_back(
                    {where + " (" + name + ")", name, file, point->toPoint()->getX(), point->toPoint()->getY()});
            }
            if (points.empty()) throw MapError(a.outlets + ": No outlet point");
        }
    }

    // The terrain is moved into the flow model and must not be used from here on; later steps
    // reach it as flow.terrain. The CRS needed for the points was taken from it earlier.
    const FlowModel flow = prepareFlow(std::move(terrain), a.threads, &progress);
    // Puts the outlet's origin before an error's text, so that with many points the message tells
    // which one failed.
    auto at = [](const Point& p, const MapError& e) {
        return p.where.empty() ? e : MapError(p.where + ": " + e.what());
    };
    // All outlets are snapped before the labelling pass, so an outlet that cannot be placed ends
    // the run before that work. The order matches points, and outlet i below relies on it.
    std::vector<Cell> cells;
    for (const Point& p : points) {
        try {
            cells.push_back(snapped(flow, p.x, p.y, options));
        } catch (const MapError& e) {
            throw at(p, e);
        }
    }
    // One pass labels the terrain for every outlet; each watershed is then
    // measured whole, nested ones too.
    std::optional<Outlets> outlets(std::in_place, flow.terrain, flow.dir, cells);
    std::vector<Measurement> measured;
    measured.reserve(points.size());
    // One buffer serves all outlets: watershed is given it first and measureWatershed straight
    // after, so the two calls for an outlet must stay together.
    std::vector<std::uint8_t> mark;
    for (std::size_t i = 0; i < points.size(); ++i) {
        try {
            const Watershed ws = outlets->watershed(i, mark);
            // The labels are needed for the next outlet only.
            if (points.size() == 1) outlets.reset();
            measured.push_back(measureWatershed(flow, ws, mark, options, &progress));
        } catch (const MapError& e) {
            throw at(points[i], e);
        }
        WatershedForm& form = measured.back().form;
        form.text(field::Name) = held(points[i].name);
        // Comes after the measurement so that given texts replace measured ones. The same texts go
        // to every outlet. The name set above is not touched, as fieldOfSymbol refuses it.
        for (const auto& [number, text] : given) form.text(number) = text;
    }
    progress.clear();
    std::vector<MeasuredWatershed> all;
    for (const Measurement& m : measured) {
        // Keeps a pointer into measured, so that vector must not grow or move while this list is
        // in use. The form is copied.
        all.push_back({&m, m.form});
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (const std::string& w : measured[i].warnings) {
            say((points[i].where.empty() ? "" : points[i].where + ": ") + "Warning: " + w + ".");
        }
    }
    // Every output is made before any is written.
    const std::string geoPackage = a.gpkg.empty() ? "" : geoPackageBytes(flow.terrain.grid, all);
    if (!a.outlets.empty()) std::filesystem::create_directories(a.out);
    int status = kMeasured;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const WatershedForm& form = measured[i].form;
        saveDataFile(points[i].file, form);
        std::string empty;
        for (const FieldInfo& f : kFields) {
            // Only numbers and coefficients count as left to fill in; an empty field of another
            // role does not change the status.
            if (f.role == FieldRole::Number || f.role == FieldRole::Coefficient) {
                if (form.text(f.number).empty()) empty += (empty.empty() ? "" : ", ") + std::string(f.symbol);
            }
        }
        if (!empty.empty()) {
            say(points[i].file + ": Not measured, to be filled in the window: " + empty + ".");
            // One incomplete outlet is enough for this status, and later complete ones do not
            // reset it. The loop goes on to save the remaining files.
            status = kFieldsLeft;
        }
    }
    if (!a.gpkg.empty()) replaceFile(a.gpkg, geoPackage);
    return status;
}

struct JoinArgs {
    std::string summary, polygons, key, out;
};

// The output is checked against both inputs first, and replaced only once the joined map is
// complete in memory. Keys without a partner do not stop the writing; they are named afterwards
// and change the status to kFieldsLeft.
int runJoin(const JoinArgs& a) {
    refuseOverInputs({a.out}, {a.summary, a.polygons});
    const Joined joined = joinSummary(a.summary, a.polygons, a.key);
    replaceFile(a.out, joined.bytes);
    auto list = [](const std::vector<std::string>& keys) {
        std::string text;
        for (const std::string& k : keys) text += (text.empty() ? "" : ", ") + k;
        return text;
    };
    if (!joined.rowsAlone.empty()) say(a.summary + ": Keys that match no polygon: " + list(joined.rowsAlone) + ".");
    if (!joined.polygonsAlone.empty()) {
        say(a.polygons + ": Keys that match no row of the table: " + list(joined.polygonsAlone) + ".");
    }
    return joined.rowsAlone.empty() && joined.polygonsAlone.empty() ? kMeasured : kFieldsLeft;
}

}  // namespace

// Returns the process's exit status. MapError, CommandError and a lack of memory are each told in
// one line on standard error and end in kFailed.
int runMapsProgram(int argc, char** argv) {
    CLI::App app("", "vodaris-maps");
    app.formatter(std::make_shared<Help>());
#ifdef VODARIS_VERSION
    app.set_version_flag("--version", "vodaris-maps " VODARIS_VERSION);
#endif
    // One subcommand is required, so after a successful parse a run that is not join must be
    // measure.
    app.require_subcommand(1);
    // The options are bound to these fields by reference and filled during parse, so both structs
    // have to live until the command has run. A field whose option is not given keeps its default.
    MeasureArgs a;
    CLI::App* measureCommand = app.add_subcommand("measure", "Measure a watershed and write its data file");
    measureCommand->formatter(std::make_shared<Help>());
    measureCommand->add_option("--dem", a.dem, "The terrain model")->required()->type_name("DEM");
    measureCommand->add_option("--outlet", a.outlet, "The outlet's coordinates")->type_name("X,Y");
    measureCommand->add_option("--outlets", a.outlets, "Outlet points: a data file each into -o")->type_name("POINTS");
    measureCommand->add_option("--name-field", a.nameField, "The points' field of the names (name)")
        ->type_name("FIELD");
    measureCommand->add_option("--crs", a.crs, "The outlet's CRS (the terrain's unless told)")->type_name("EPSG:NNNN");
    measureCommand->add_option("--snap", a.snap, "Snap the outlet within M metres")->type_name("M");
    measureCommand->add_option("--geology", a.geology, "The geology map")->type_name("MAP");
    measureCommand->add_option("--geology-classes", a.geologyClasses, "class,permeability[,Y,Xa,Fi]")
        ->type_name("TABLE.csv");
    measureCommand->add_option("--geology-field", a.geologyField, "The polygons' field of the class (class)")
        ->type_name("FIELD");
    measureCommand->add_option("--landcover", a.landCover, "The land-cover map")->type_name("MAP");
    measureCommand->add_option("--landcover-classes", a.landCoverClasses, "class,cover[,Y,Xa,Fi]")
        ->type_name("TABLE.csv");
    measureCommand->add_option("--landcover-field", a.landCoverField, "The polygons' field of the class (class)")
        ->type_name("FIELD");
    measureCommand->add_option("--hb", a.hb, "The torrential rain depth")->type_name("MM");
    measureCommand->add_option("--to", a.to, "The mean annual temperature")->type_name("C");
    measureCommand->add_option("--hgod", a.hgod, "The mean annual precipitation")->type_name("MM");
    measureCommand->add_option("--climate", a.climate, "symbol,raster: hb, to, Hgod as raster means")
        ->type_name("CLIMATE.csv");
    measureCommand->add_option("--dh", a.dh, "The contour interval (29 lines at most)")->type_name("M");
    measureCommand->add_option("--streams", a.streams, "Streams drain KM2 (0.5 % of the watershed)")->type_name("KM2");
    measureCommand->add_option("--set", a.sets, "A field's text as it would be typed")->type_name("SYMBOL=TEXT");
    measureCommand->add_option("--name", a.name, "The watershed's name (the outlet's X,Y)")->type_name("NAME");
    measureCommand->add_option("-o", a.out, "The data file (with --outlets, a folder)")
        ->required()
        ->type_name("FILE.vdr|DIR");
    measureCommand->add_option("--gpkg", a.gpkg, "Also a GeoPackage, styled by category")->type_name("FILE.gpkg");
    measureCommand->add_option("-j", a.threads, "Threads (every core unless told)")->type_name("N");
    measureCommand->add_flag("-q,--quiet", a.quiet, "No progress line on a terminal");
    JoinArgs j;
    CLI::App* joinCommand = app.add_subcommand("join", "Put the summary table onto polygons by a key");
    joinCommand->formatter(std::make_shared<Help>());
    joinCommand->add_option("--summary", j.summary, "The summary table (its .csvt beside it)")
        ->required()
        ->type_name("TABLE.csv");
    joinCommand->add_option("--polygons", j.polygons, "The polygons (their first layer)")->required()->type_name("MAP");
    joinCommand->add_option("--key", j.key, "The table's column, the polygons' field")->required()->type_name("NAME");
    joinCommand->add_option("-o", j.out, "The GeoPackage to write")->required()->type_name("FILE.gpkg");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // CLI11 throws for --help and --version too; exit prints the text and gives 0 for those.
        // Its various codes for real mistakes are folded into the single kFailed.
        return app.exit(e) == 0 ? 0 : kFailed;
    }
    try {
        if (joinCommand->parsed()) return runJoin(j);
        return runMeasure(a);
    } catch (const MapError& e) {
        say(std::string(e.what()) + ".");
    } catch (const CommandError& e) {
        // The message is led by the output path of the command that ran, since the error's text is
        // printed without one of its own being added here.
        say((joinCommand->parsed() ? j.out : a.out) + ": " + e.text() + ".");
    } catch (const std::bad_alloc&) {
        say("Out of memory.");
    }
    return kFailed;
}

}  // namespace vodaris::maps
