/*
 * Writes measured watersheds, with their streams, contour lines, outlets and computed results,
 * into a GeoPackage and returns it as a string of bytes. geoPackageBytes creates the layers and
 * their fields, adds the features of one watershed after another, and last stores the QGIS style
 * that colours the polygons by category. All this happens in a function that buildGeoPackage calls
 * on an open in-memory dataset, before it closes the file and copies its bytes. The positions of
 * the number fields are noted as they are created, so the loops that fill them must walk the same
 * lists in the same order.
 */
#include "maps/geopackage.h"

#include <cpl_vsi.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <atomic>
#include <charconv>

#include "calc/erosion_category.h"
#include "command/rezultati_command.h"
#include "maps/gdal_support.h"
#include "maps/map_error.h"
#include "model/errors.h"
#include "model/number_text.h"
#include "model/yuscii.h"
#include "report/report_writer.h"
#include "report/summary_table.h"

namespace vodaris::maps {

namespace {

OGRLayer* createLayer(GDALDataset& ds, const char* name, const OGRSpatialReference& srs, OGRwkbGeometryType type) {
    // CreateLayer is given a copy, as the reference passed in is const. The layer returned belongs
    // to the dataset and must not be deleted.
    OGRSpatialReference copy(srs);
    OGRLayer* layer = ds.CreateLayer(name, &copy, type, nullptr);
    if (!layer) throw MapError(std::string("The layer ") + name + ": " + lastGdalMessage());
    return layer;
}

}  // namespace

std::string addField(OGRLayer* layer, const std::string& name, OGRFieldType type) {
    // SQLite's column names ignore case: "a" after "A" becomes "a_2".
    std::string unique = name;
    // GetFieldIndex ignores case as well, so the search goes on until a name is free: a second "a"
    // becomes "a_2", a third "a_3". Callers that need the field later must use the returned name
    // or its position.
    for (int n = 2; layer->GetLayerDefn()->GetFieldIndex(unique.c_str()) >= 0; ++n)
        unique = name + "_" + std::to_string(n);
    OGRFieldDefn field(unique.c_str(), type);
    if (layer->CreateField(&field) != OGRERR_NONE) throw MapError("The field " + unique + ": " + lastGdalMessage());
    return unique;
}

namespace {

void addFeature(OGRLayer* layer, OGRFeature& feature) {
    if (layer->CreateFeature(&feature) != OGRERR_NONE) throw MapError("A feature: " + lastGdalMessage());
}

Geometry lineThrough(const Grid& g, const std::vector<Cell>& cells, const Cell* last) {
    auto line = std::make_unique<OGRLineString>();
    for (const Cell c : cells) line->addPoint(g.x(g.col(c)), g.y(g.row(c)));
    // The extra point is the cell where a stream joins another, so that the two lines meet without
    // a gap.
    if (last) line->addPoint(g.x(g.col(*last)), g.y(g.row(*last)));
    return line;
}

// "#b2182b" as QGIS writes a colour: "178,24,43,255".
std::string qgisColour(std::string_view hex) {
    std::string out;
    for (int i = 0; i < 3; ++i) {
        int v = 0;
        // Skips the "#" and reads two hex digits for each colour. The text must hold all seven
        // characters, since its length isn't checked here.
        std::from_chars(hex.data() + 1 + 2 * i, hex.data() + 3 + 2 * i, v, 16);
        out += std::to_string(v) + ",";
    }
    return out + "255";
}

// The number a field's text stands for, if it passes the number check.
std::optional<double> fieldNumber(const std::string& text) {
    const std::optional<std::string> checked = numberCheck(text);
    // A field that fails the check and one left empty both give nothing, rather than 0.
    if (!checked || checked->empty()) return std::nullopt;
    const std::optional<Ext> v = parseNumber(*checked);
    return v ? std::optional<double>(static_cast<double>(*v)) : std::nullopt;
}

std::string listText(const ContourList& list) {
    std::string text;
    // The blank goes in front of an entry once there is text, so none trails: "10", "20" gives "10
    // 20".
    for (const ContourEntry& e : list.entries) text += (text.empty() ? "" : " ") + e.text;
    return text;
}

}  // namespace

// Builds the QGIS style document in one pass over the categories, with two strings growing side by
// side. Entry i refers to its fill symbol by the name i, so both lists must come from the same
// index, as must the colour. A polygon gets its colour when its "category" attribute equals the
// entry's value, the numeral.
std::string categoryStyle() {
    std::string categories, symbols;
    for (std::size_t i = 0; i < kErosionCategories.size(); ++i) {
        const ErosionCategory& c = kErosionCategories[i].category;
        const std::string n = std::to_string(i);
        // The numeral and the word go in as they are, so they must hold no character that XML
        // reserves, such as a quote or an ampersand.
        categories += "      <category value=\"" + std::string(c.numeral) + "\" label=\"" + std::string(c.numeral) +
                      " " + std::string(c.word) + "\" symbol=\"" + n + "\" render=\"true\"/>\n";
        symbols += "      <symbol type=\"fill\" name=\"" + n +
                   "\" alpha=\"1\" clip_to_extent=\"1\" force_rhr=\"0\">\n"
                   "        <layer class=\"SimpleFill\" enabled=\"1\" locked=\"0\" pass=\"0\">\n"
                   "          <prop k=\"color\" v=\"" +
                   qgisColour(kErosionCategoryColours[i]) +
                   "\"/>\n"
                   "          <prop k=\"outline_color\" v=\"35,35,35,255\"/>\n"
                   "          <prop k=\"outline_width\" v=\"0.26\"/>\n"
                   "          <prop k=\"style\" v=\"solid\"/>\n"
                   "        </layer>\n"
                   "      </symbol>\n";
    }
    return "<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>\n"
           "<qgis version=\"3.22.0\" styleCategories=\"Symbology\">\n"
           "  <renderer-v2 type=\"categorizedSymbol\" attr=\"category\" symbollevels=\"0\" enableorderby=\"0\" "
           "forceraster=\"0\">\n"
           "    <categories>\n" +
           categories +
           "    </categories>\n"
           "    <symbols>\n" +
           symbols +
           "    </symbols>\n"
           "  </renderer-v2>\n"
           "</qgis>\n";
}

// Adds one row to the layer_styles table, which is created on the first call and reused
// afterwards, so a dataset can carry styles for several layers. The row names the layer and its
// geometry column, by which QGIS finds the style that belongs to it.
void addCategoryStyle(GDALDataset& ds, const std::string& layerName, const std::string& geometryColumn) {
    OGRLayer* styles = ds.GetLayerByName("layer_styles");
    if (!styles) {
        // The table QGIS reads a GeoPackage's styles from, with its columns.
        styles = ds.CreateLayer("layer_styles", nullptr, wkbNone, nullptr);
        if (!styles) throw MapError("The style table: " + lastGdalMessage());
        for (const char* name : {"f_table_catalog", "f_table_schema", "f_table_name", "f_geometry_column", "styleName",
                                 "styleQML", "styleSLD"}) {
            addField(styles, name, OFTString);
        }
        // Defined by hand, because addField sets only a type and this column needs the boolean
        // subtype as well.
        OGRFieldDefn useAsDefault("useAsDefault", OFTInteger);
        useAsDefault.SetSubType(OFSTBoolean);
        styles->CreateField(&useAsDefault);
        for (const char* name : {"description", "owner", "ui"}) addField(styles, name, OFTString);
        addField(styles, "update_time", OFTDateTime);
    }
    OGRFeature style(styles->GetLayerDefn());
    style.SetField("f_table_catalog", "");
    style.SetField("f_table_schema", "");
    style.SetField("f_table_name", layerName.c_str());
    style.SetField("f_geometry_column", geometryColumn.c_str());
    style.SetField("styleName", (layerName + " by erosion category").c_str());
    style.SetField("styleQML", categoryStyle().c_str());
    style.SetField("styleSLD", "");
    // QGIS applies the style marked as default when it loads the layer.
    style.SetField("useAsDefault", 1);
    style.SetField("description", "Erosion categories I to V by Z");
    style.SetField("owner", "");
    style.SetField("ui", "");
    // A fixed time, so that this row doesn't change from run to run.
    style.SetField("update_time", 2000, 1, 1, 0, 0, 0, 0);
    addFeature(styles, style);
}

std::string buildGeoPackage(const std::function<void(GDALDataset&)>& fill) {
    initGdal();
    // The counter gives each call its own file name, also when calls run on several threads at
    // once, because vsimem is shared by the whole process.
    static std::atomic<int> serial{0};
    const std::string path = "/vsimem/vodaris-maps-" + std::to_string(serial++) + ".gpkg";
    // Removes the file on the way out, also when fill or a check below throws. It is declared
    // before the dataset, so the dataset is closed first.
    struct Unlink {
        const std::string& path;
        ~Unlink() { VSIUnlink(path.c_str()); }
    } unlink{path};
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("GPKG");
    if (!driver) throw MapError("GDAL has no GeoPackage driver");
    {
        // The inner block closes the dataset before the bytes are read: only then has everything
        // been written to the file.
        Dataset ds(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
        if (!ds) throw MapError("A GeoPackage: " + lastGdalMessage());
        fill(*ds);
    }
    vsi_l_offset size = 0;
    // FALSE leaves the buffer with the in-memory file, so it mustn't be freed here.
    GByte* bytes = VSIGetMemFileBuffer(path.c_str(), &size, FALSE);
    if (!bytes) throw MapError("A GeoPackage: " + lastGdalMessage());
    // The string is built before unlink's destructor runs, so the buffer still exists while it is
    // copied.
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

std::string geoPackageBytes(const Grid& g, const std::vector<MeasuredWatershed>& watersheds) {
    OGRSpatialReference srs;
    srs.importFromWkt(g.wkt.c_str());
    return buildGeoPackage([&](GDALDataset& ds) {
        // One transaction spans all layers and features, so SQLite needn't commit them one by one.
        // If something throws, the commit at the end isn't reached.
        ds.StartTransaction();
        OGRLayer* polygons = createLayer(ds, "watershed", srs, wkbMultiPolygon);
        addField(polygons, "name", OFTString);
        addField(polygons, "status", OFTString);
        addField(polygons, "message", OFTString);
        std::vector<int> resultFields, inputFields;
        // Empty results are enough here, as only the symbols are read. For real results
        // resultLines must return the same lines in the same order, because values are matched to
        // fields by position.
        for (const ResultLine& line : resultLines(WatershedResults{})) {
            addField(polygons, std::string(quantityColumn(line.symbol)), OFTReal);
            // The position is kept rather than the name, which addField may have changed to make
            // it unique.
            resultFields.push_back(polygons->GetLayerDefn()->GetFieldCount() - 1);
        }
        addField(polygons, "category", OFTString);
        addField(polygons, "erosion", OFTString);
        // The inputs as the form names them, after "in_".
        for (const FieldInfo& f : kFields) {
            // The loop that fills these fields repeats this condition; a change to one must be
            // made in the other, or values would land in the wrong columns.
            if (f.role == FieldRole::Number || f.role == FieldRole::Coefficient) {
                addField(polygons, "in_" + std::string(f.symbol), OFTReal);
                inputFields.push_back(polygons->GetLayerDefn()->GetFieldCount() - 1);
            }
        }
        // The contour lists as their entries' texts, separated by blanks.
        addField(polygons, "in_Liz_list", OFTString);
        addField(polygons, "in_f_list", OFTString);
        addField(polygons, "cells", OFTInteger64);

        OGRLayer* mainStreams = createLayer(ds, "main_stream", srs, wkbLineString);
        addField(mainStreams, "name", OFTString);
        addField(mainStreams, "length_m", OFTReal);
        OGRLayer* streams = createLayer(ds, "streams", srs, wkbLineString);
        addField(streams, "name", OFTString);
        addField(streams, "order", OFTInteger);
        addField(streams, "length_m", OFTReal);
        OGRLayer* contours = createLayer(ds, "contours", srs, wkbMultiLineString);
        addField(contours, "name", OFTString);
        addField(contours, "elevation", OFTReal);
        addField(contours, "length_m", OFTReal);
        OGRLayer* outlets = createLayer(ds, "outlet", srs, wkbPoint);
        addField(outlets, "name", OFTString);
        addField(outlets, "cells", OFTInteger64);

        for (const MeasuredWatershed& w : watersheds) {
            // Dereferenced without a check: a watershed must have its measurement when it gets
            // here.
            const Measurement& m = *w.measurement;
            const std::string name = shownUtf8(w.form.text(field::Name));
            OGRFeature polygon(polygons->GetLayerDefn());
            polygon.SetField("name", name.c_str());
            // A computation that fails marks only its own polygon with the status "error". The
            // geometry, the inputs and the other layers are still written, and the loop goes on to
            // the next watershed.
            try {
                const auto outcome = checkAndCompute(TrimmedForm(w.form));
                // The outcome holds either a refusal or a full computation. On a refusal the
                // result and category fields stay unset and so read as NULL.
                if (const auto* refused = std::get_if<CheckFailure>(&outcome)) {
                    polygon.SetField("status", "refused");
                    // Gives texts such as "Edit7: ..." for field 7, with the field's hint where
                    // the check supplied no message.
                    const std::string why = "Edit" + std::to_string(refused->field) + ": " +
                                            std::string(refused->message.empty() ? fieldHint(refused->field)
                                                                                 : std::string_view(refused->message));
                    polygon.SetField("message", shownUtf8(why).c_str());
                } else {
                    const WatershedResults& r = std::get<Computation>(outcome).results;
                    polygon.SetField("status", "report");
                    const auto lines = resultLines(r);
                    for (std::size_t i = 0; i < lines.size(); ++i) {
                        polygon.SetField(resultFields[i], static_cast<double>(lines[i].value));
                    }
                    const ErosionCategory c = erosionCategory(r.Z);
                    polygon.SetField("category", std::string(c.numeral).c_str());
                    polygon.SetField("erosion", std::string(c.word).c_str());
                }
            } catch (const CommandError& e) {
                polygon.SetField("status", "error");
                polygon.SetField("message", e.text().c_str());
            }
            std::size_t k = 0;
            for (const FieldInfo& f : kFields) {
                if (f.role != FieldRole::Number && f.role != FieldRole::Coefficient) continue;
                // An input that isn't a number is left unset, so it shows as NULL and can't be
                // mistaken for 0.
                if (const auto v = fieldNumber(w.form.text(f.number))) polygon.SetField(inputFields[k], *v);
                // Counted even when no value was set, to stay in step with the fields created
                // above.
                ++k;
            }
            polygon.SetField("in_Liz_list", listText(w.form.liz).c_str());
            polygon.SetField("in_f_list", listText(w.form.f).c_str());
            polygon.SetField("cells", static_cast<GIntBig>(m.watershed.cells));
            // The feature takes ownership, so it gets a clone, as the measurement is const. A
            // single polygon is wrapped as a multipolygon to suit the layer's type.
            polygon.SetGeometryDirectly(OGRGeometryFactory::forceToMultiPolygon(m.outline.smooth->clone()));
            addFeature(polygons, polygon);

            // The first stream is the main one, so the network must hold at least one.
            const Stream& main = m.network.streams.front();
            OGRFeature mainFeature(mainStreams->GetLayerDefn());
            mainFeature.SetField("name", name.c_str());
            mainFeature.SetField("length_m", main.length);
            mainFeature.SetGeometryDirectly(lineThrough(g, main.cells, nullptr).release());
            addFeature(mainStreams, mainFeature);
            // The main stream is written here too, beside the others, with its order.
            for (const Stream& s : m.network.streams) {
                OGRFeature stream(streams->GetLayerDefn());
                stream.SetField("name", name.c_str());
                stream.SetField("order", s.order);
                stream.SetField("length_m", s.length);
                // Order 0 joins no other stream, so joins is used only for higher orders. release
                // hands the line over to the feature.
                stream.SetGeometryDirectly(lineThrough(g, s.cells, s.order == 0 ? nullptr : &s.joins).release());
                addFeature(streams, stream);
            }
            for (const ContourLine& c : m.contours) {
                // Levels without a line inside the watershed get no feature.
                if (!c.lines || c.lines->IsEmpty()) continue;
                OGRFeature contour(contours->GetLayerDefn());
                contour.SetField("name", name.c_str());
                contour.SetField("elevation", c.elevation);
                contour.SetField("length_m", c.length);
                contour.SetGeometryDirectly(OGRGeometryFactory::forceToMultiLineString(c.lines->clone()));
                addFeature(contours, contour);
            }
            OGRFeature outlet(outlets->GetLayerDefn());
            outlet.SetField("name", name.c_str());
            outlet.SetField("cells", static_cast<GIntBig>(m.watershed.cells));
            outlet.SetGeometryDirectly(new OGRPoint(m.outletX, m.outletY));
            addFeature(outlets, outlet);
        }
        // Comes after the layer is made, because the style has to name its geometry column.
        addCategoryStyle(ds, "watershed", polygons->GetGeometryColumn());
        ds.CommitTransaction();
    });
}

}  // namespace vodaris::maps
