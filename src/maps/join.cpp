/*
 * Joins a table's rows to the polygons of a map by a key compared as text, and returns the result
 * as the bytes of a GeoPackage together with the keys left over on either side. The rows are first
 * gathered in a map by key; one pass over the polygons then copies their fields and geometry and
 * looks up the row. A polygon without a row is still copied, with the table's columns left unset.
 */
#include "maps/join.h"

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <map>

#include "maps/gdal_support.h"
#include "maps/geopackage.h"
#include "maps/map_error.h"

namespace vodaris::maps {

Joined joinSummary(const std::string& summary, const std::string& polygons, const std::string& key) {
    Dataset table = openVector(summary);
    Dataset shapes = openVector(polygons);
    if (table->GetLayerCount() < 1) throw MapError(summary + ": No table");
    if (shapes->GetLayerCount() < 1) throw MapError(polygons + ": No layer");
    OGRLayer* rows = table->GetLayer(0);
    OGRLayer* layer = shapes->GetLayer(0);
    const int rowKey = rows->GetLayerDefn()->GetFieldIndex(key.c_str());
    const int shapeKey = layer->GetLayerDefn()->GetFieldIndex(key.c_str());
    if (rowKey < 0) throw MapError(summary + ": No column " + key);
    if (shapeKey < 0) throw MapError(polygons + ": No field " + key);

    // The table's rows by key, in its order.
    std::map<std::string, std::unique_ptr<OGRFeature>> byKey;
    // The map sorts its keys as text, so this list is what keeps the table's own order for
    // rowsAlone.
    std::vector<std::string> order;
    for (auto& row : *rows) {
        const std::string k = row->GetFieldAsString(rowKey);
        // With two rows under one key it would be open which of them a polygon takes. Keys are
        // text, so "007" and "7" are two keys.
        if (byKey.count(k)) throw MapError(summary + ": The key " + k + " is in two rows");
        order.push_back(k);
        byKey.emplace(k, std::unique_ptr<OGRFeature>(row->Clone()));
    }
    Joined joined;
    std::map<std::string, bool> used;
    joined.bytes = buildGeoPackage([&](GDALDataset& ds) {
        ds.StartTransaction();
        OGRSpatialReference* srs = layer->GetSpatialRef() ? layer->GetSpatialRef()->Clone() : nullptr;
        OGRLayer* out = ds.CreateLayer(layer->GetName(), srs, layer->GetGeomType(), nullptr);
        if (srs) srs->Release();
        if (!out) throw MapError("The joined layer: " + lastGdalMessage());
        OGRFeatureDefn* shapeDefn = layer->GetLayerDefn();
        OGRFeatureDefn* rowDefn = rows->GetLayerDefn();
        std::vector<int> shapeFields, rowFields;
        for (int i = 0; i < shapeDefn->GetFieldCount(); ++i) {
            OGRFieldDefn field(shapeDefn->GetFieldDefn(i));
            if (out->CreateField(&field) != OGRERR_NONE) throw MapError("The field " + std::string(field.GetNameRef()));
            // The index is read back from the output layer, not taken to be i, so the copy below
            // stays right if that layer starts with fields of its own.
            shapeFields.push_back(out->GetLayerDefn()->GetFieldCount() - 1);
        }
        bool category = false;
        for (int i = 0; i < rowDefn->GetFieldCount(); ++i) {
            if (i == rowKey) {
                // The polygon's own field already holds the key. The -1 keeps rowFields aligned
                // with the row's field numbers, and the copy below skips it.
                rowFields.push_back(-1);
                continue;
            }
            const OGRFieldDefn* field = rowDefn->GetFieldDefn(i);
            const std::string name = addField(out, field->GetNameRef(), field->GetType());
            // The test is on the name addField returned: a column that had to become "category_2"
            // does not bring in the style.
            category = category || name == "category";
            rowFields.push_back(out->GetLayerDefn()->GetFieldCount() - 1);
        }
        layer->ResetReading();
        for (auto& shape : *layer) {
            OGRFeature feature(out->GetLayerDefn());
            for (int i = 0; i < shapeDefn->GetFieldCount(); ++i) {
                if (shape->IsFieldSetAndNotNull(i)) feature.SetField(shapeFields[i], shape->GetRawFieldRef(i));
            }
            const std::string k = shape->GetFieldAsString(shapeKey);
            if (const auto at = byKey.find(k); at != byKey.end()) {
                // Several polygons may share a key; each of them gets the same row.
                used[k] = true;
                for (int i = 0; i < rowDefn->GetFieldCount(); ++i) {
                    if (rowFields[i] >= 0 && at->second->IsFieldSetAndNotNull(i)) {
                        feature.SetField(rowFields[i], at->second->GetRawFieldRef(i));
                    }
                }
            } else {
                joined.polygonsAlone.push_back(k);
            }
            if (const OGRGeometry* g = shape->GetGeometryRef()) feature.SetGeometry(g);
            if (out->CreateFeature(&feature) != OGRERR_NONE) throw MapError("A feature: " + lastGdalMessage());
        }
        if (category) addCategoryStyle(ds, out->GetName(), out->GetGeometryColumn());
        ds.CommitTransaction();
    });
    for (const std::string& k : order) {
        if (!used.count(k)) joined.rowsAlone.push_back(k);
    }
    return joined;
}

}  // namespace vodaris::maps
