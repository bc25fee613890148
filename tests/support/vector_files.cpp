/*
 * Writes georeferenced rasters, vector files and GPX tracks whose positions tests can work out by
 * hand. mapOfGridPoint and testGeoTransform describe one placement from two sides, the grid point
 * and the raster corner, and must change together. coneHeight is both the source of the cone
 * raster and the value to expect from it. Vector files and reprojections go through GDAL's C
 * interface, whose handles are released by hand.
 */
#include "support/vector_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "support/raster_files.h"

namespace {

// The caller owns the handle. The traditional order puts x east and y north; without it GDAL 3
// would follow the authority's axis order and take latitude first for EPSG:4326.
OGRSpatialReferenceH systemOf(const std::string& crs) {
    OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
    if (OSRSetFromUserInput(reference, crs.c_str()) != OGRERR_NONE)
        throw std::runtime_error("unknown system " + crs);
    OSRSetAxisMappingStrategy(reference, OAMS_TRADITIONAL_GIS_ORDER);
    return reference;
}

}  // namespace

// The 15 is half a 30 m pixel: grid points stand at pixel centres, the geotransform's origin at a
// corner.
LayerPoint mapOfGridPoint(double j, double i) { return {500015 + 30 * j, 5000015 + 30 * i}; }

// North falls by 30 m a row from the top edge. With 100 rows the top is at 5003000, and the centre
// of the bottom row at 5003000 - 30 * 99.5 = 5000015, which is grid row 0.
std::array<double, 6> testGeoTransform(int rows) { return {500000, 30, 0, 5000000.0 + 30 * rows, 0, -30}; }

// For size 101 the middle is 50, and a point 10 pixels away is 2350 m high; the floor of 500 m
// begins about 133 pixels out. With an even size the middle falls between grid points, so none
// reaches 2500 m.
double coneHeight(int size, double j, double i) {
    const double middle = (size - 1) / 2.0;
    return std::max(500.0, 2500 - 15 * std::hypot(j - middle, i - middle));
}

std::string writeConeRaster(const TempDir& dir, const std::string& name, int size) {
    // Raster rows count from the top and grid rows from the bottom, hence size - 1 - row.
    RasterImage image = bandOf(size, size, RasterImage::Type::Float32, [size](int32_t row, int32_t column) {
        return coneHeight(size, column, size - 1 - row);
    });
    image.geoTransform = testGeoTransform(size);
    image.crs = kTestCrs;
    image.unit = "m";
    return writeRasterFile(dir, name, "GTiff", image);
}

LayerPoint reprojected(const LayerPoint& p, const std::string& from, const std::string& to) {
    OGRSpatialReferenceH source = systemOf(from), target = systemOf(to);
    OGRCoordinateTransformationH transformation = OCTNewCoordinateTransformation(source, target);
    double x = p.x, y = p.y;
    const bool done = transformation && OCTTransform(transformation, 1, &x, &y, nullptr);
    // The handles are released before the result is checked, so a failed transformation frees them
    // too.
    OCTDestroyCoordinateTransformation(transformation);
    OSRDestroySpatialReference(source);
    OSRDestroySpatialReference(target);
    if (!done) throw std::runtime_error("cannot take a point from " + from + " to " + to);
    return {x, y};
}

std::string writeVectorFile(const TempDir& dir, const std::string& name, const std::string& driver,
                            const VectorFeatures& features, const std::string& crs) {
    GDALAllRegister();
    const std::string path = dir.path(name);
    // No width, height or bands: the dataset holds vector layers only.
    GDALDatasetH dataset =
        GDALCreate(GDALGetDriverByName(driver.c_str()), path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!dataset) throw std::runtime_error("cannot create " + path);
    OGRSpatialReferenceH reference = crs.empty() ? nullptr : systemOf(crs);
    // wkbUnknown lets lines and points share the one layer.
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, "features", reference, wkbUnknown, nullptr);
    OGRFieldDefnH field = OGR_Fld_Create("name", OFTString);
    if (!layer || OGR_L_CreateField(layer, field, TRUE) != OGRERR_NONE)
        throw std::runtime_error("cannot make a layer in " + path);
    // The layer keeps its own copy of the field's definition.
    OGR_Fld_Destroy(field);
    const auto add = [&](OGRGeometryH geometry, const std::string& label) {
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGR_F_SetFieldString(feature, 0, label.c_str());
        // The feature takes the geometry over and frees it when destroyed, so it must not be
        // destroyed here as well.
        OGR_F_SetGeometryDirectly(feature, geometry);
        if (OGR_L_CreateFeature(layer, feature) != OGRERR_NONE) throw std::runtime_error("cannot write " + path);
        OGR_F_Destroy(feature);
    };
    for (const std::vector<LayerPoint>& line : features.lines) {
        OGRGeometryH geometry = OGR_G_CreateGeometry(wkbLineString);
        for (const LayerPoint& p : line) OGR_G_AddPoint_2D(geometry, p.x, p.y);
        add(geometry, "");
    }
    for (const LayerPlace& place : features.places) {
        OGRGeometryH geometry = OGR_G_CreateGeometry(wkbPoint);
        OGR_G_SetPoint_2D(geometry, 0, place.at.x, place.at.y);
        add(geometry, place.name);
    }
    if (reference) OSRDestroySpatialReference(reference);
    // Closing writes out what the driver still holds; only then can the path be read by others.
    GDALClose(dataset);
    return path;
}

// Points are (x, y) = (longitude, latitude), so y goes into lat and x into lon. Waypoints come
// before the track, as the GPX schema orders them. Ten decimals of a degree are about a hundredth
// of a millimetre on the ground.
std::string writeGpx(const TempDir& dir, const std::string& name, const std::vector<LayerPoint>& track,
                     const std::vector<LayerPlace>& waypoints) {
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";
    char line[160];
    for (const LayerPlace& place : waypoints) {
        std::snprintf(line, sizeof line, "<wpt lat=\"%.10f\" lon=\"%.10f\"><name>", place.at.y, place.at.x);
        // The name is added outside the buffer, so its length is not bound by the buffer's 160
        // characters.
        text += line + place.name + "</name></wpt>\n";
    }
    text += "<trk><name>walk</name><trkseg>\n";
    for (const LayerPoint& p : track) {
        std::snprintf(line, sizeof line, "<trkpt lat=\"%.10f\" lon=\"%.10f\"><ele>1000</ele></trkpt>\n", p.y, p.x);
        text += line;
    }
    text += "</trkseg></trk>\n</gpx>\n";
    return dir.writeBytes(name, std::vector<uint8_t>(text.begin(), text.end()));
}
