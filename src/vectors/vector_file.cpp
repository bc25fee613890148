/*
 * Reads a vector file through GDAL and brings its features onto a raster's grid. After the path is
 * checked and the dataset opened, each layer gets a route to the raster's coordinate system, and
 * its features are counted and their geometries gathered into one layer in map positions that all
 * the file's layers share. Only then is that layer placed on the grid and cut, so the counts tell
 * what the file holds and not what is left after cutting. The GDAL objects created here are held
 * by owning pointers, while those borrowed from a layer or feature stay raw.
 */
#include "vectors/vector_file.h"

#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "read/gdal_session.h"
#include "vectors/layer_placement.h"

namespace {

// GDALOpenEx expects the list of allowed drivers to end in a null pointer.
const char* const kVectorDrivers[] = {"GPX", "GeoJSON", "KML", "ESRI Shapefile", "GPKG", nullptr};

struct SpatialReferenceCloser {
    void operator()(OGRSpatialReferenceH reference) const { OSRDestroySpatialReference(reference); }
};
using SpatialReference = std::unique_ptr<std::remove_pointer_t<OGRSpatialReferenceH>, SpatialReferenceCloser>;

struct TransformationCloser {
    void operator()(OGRCoordinateTransformationH transformation) const {
        OCTDestroyCoordinateTransformation(transformation);
    }
};
using Transformation =
    std::unique_ptr<std::remove_pointer_t<OGRCoordinateTransformationH>, TransformationCloser>;

struct FeatureCloser {
    void operator()(OGRFeatureH feature) const { OGR_F_Destroy(feature); }
};
using Feature = std::unique_ptr<std::remove_pointer_t<OGRFeatureH>, FeatureCloser>;

struct GeometryCloser {
    void operator()(OGRGeometryH geometry) const { OGR_G_DestroyGeometry(geometry); }
};
using Geometry = std::unique_ptr<std::remove_pointer_t<OGRGeometryH>, GeometryCloser>;

// Axes in the order of GIS software, x east and y north, whatever the
// authority that defined the system says.
SpatialReference inGisOrder(OGRSpatialReferenceH reference) {
    // The reference belongs to the layer, so the axis order is changed on a clone, which the
    // caller owns.
    SpatialReference copy(OSRClone(reference));
    if (copy) OSRSetAxisMappingStrategy(copy.get(), OAMS_TRADITIONAL_GIS_ORDER);
    return copy;
}

SpatialReference wgs84() {
    SpatialReference reference(OSRNewSpatialReference(nullptr));
    OSRSetWellKnownGeogCS(reference.get(), "WGS84");
    OSRSetAxisMappingStrategy(reference.get(), OAMS_TRADITIONAL_GIS_ORDER);
    return reference;
}

// How one of the file's layers reaches the raster's map positions: through
// a transformation, or as they are when neither states a system.
struct LayerRoute {
    Transformation transformation;
    bool refused = false;
    std::string reason;
};

// Settles one layer's route. When the raster lacks a transform or a coordinate system, only a
// layer that also states no system gets through, with an empty transformation that leaves its
// coordinates as they are. Otherwise a transformation is built, or the route is refused with the
// reason.
LayerRoute routeOf(OGRSpatialReferenceH layerSystem, const Georeferencing& raster) {
    LayerRoute route;
    if (!raster.hasTransform || raster.wkt.empty()) {
        if (!layerSystem) return route;
        route.refused = true;
        route.reason = raster.hasTransform ? "the raster has no coordinate system to transform it to"
                                           : "the picture has no georeferencing to place it on";
        return route;
    }
    SpatialReference target(OSRNewSpatialReference(nullptr));
    // OSRImportFromWkt moves the pointer it is given past the text it has read, so it gets a
    // pointer of its own; the string's characters are left alone.
    char* wkt = const_cast<char*>(raster.wkt.c_str());
    if (OSRImportFromWkt(target.get(), &wkt) != OGRERR_NONE) {
        route.refused = true;
        route.reason = "the raster's coordinate system cannot be read";
        return route;
    }
    // Both ends need the same x, y order; otherwise longitude and latitude could arrive swapped
    // for systems whose authority puts north first.
    OSRSetAxisMappingStrategy(target.get(), OAMS_TRADITIONAL_GIS_ORDER);
    const SpatialReference source = layerSystem ? inGisOrder(layerSystem) : wgs84();
    route.transformation.reset(OCTNewCoordinateTransformation(source.get(), target.get()));
    if (!route.transformation) {
        route.refused = true;
        route.reason = "its coordinate system cannot be transformed to the raster's";
    }
    return route;
}

enum class FeatureKind { Track, Route, Line, Polygon, Waypoint, Place, Other };

FeatureKind kindOf(OGRwkbGeometryType type, bool gpx, const char* layerName) {
    // Flattening drops the Z and M variants, so a track with elevations is still matched as a line
    // string.
    switch (wkbFlatten(type)) {
    case wkbPoint:
    case wkbMultiPoint:
        return gpx && std::strcmp(layerName, "waypoints") == 0 ? FeatureKind::Waypoint : FeatureKind::Place;
    case wkbLineString:
    case wkbMultiLineString:
    case wkbCircularString:
    case wkbCompoundCurve:
    case wkbMultiCurve:
        // Track and route differ in the name of the GPX layer they come from, not in their
        // geometry type.
        if (gpx && std::strcmp(layerName, "tracks") == 0) return FeatureKind::Track;
        if (gpx && std::strcmp(layerName, "routes") == 0) return FeatureKind::Route;
        return FeatureKind::Line;
    case wkbPolygon:
    case wkbMultiPolygon:
    case wkbCurvePolygon:
    case wkbMultiSurface:
        return FeatureKind::Polygon;
    default: return FeatureKind::Other;
    }
}

// Called once for a feature, so a multipolygon of five parts counts as one polygon.
void count(LayerCounts& counts, FeatureKind kind) {
    switch (kind) {
    case FeatureKind::Track: ++counts.tracks; break;
    case FeatureKind::Route: ++counts.routes; break;
    case FeatureKind::Line: ++counts.lines; break;
    case FeatureKind::Polygon: ++counts.polygons; break;
    case FeatureKind::Waypoint: ++counts.waypoints; break;
    case FeatureKind::Place: ++counts.places; break;
    case FeatureKind::Other: break;
    }
}

// Gathers a layer's geometries in the raster's map positions.
class MapGatherer {
public:
    MapGatherer(OGRCoordinateTransformationH transformation, VectorLayer& out, LayerCounts& counts)
        : transformation_(transformation), out_(out), counts_(counts) {}

    // Works down through collections until it meets points, line strings or rings. A polygon thus
    // yields one line for each of its rings, holes included, and each point of a multipoint
    // becomes a place with the feature's name. Curves must have been made linear before, as they
    // have no case here.
    void add(OGRGeometryH geometry, const std::string& name) {
        switch (wkbFlatten(OGR_G_GetGeometryType(geometry))) {
        case wkbPoint: addPlace(geometry, name); return;
        case wkbLineString:
        case wkbLinearRing: addLine(geometry); return;
        default: break;
        }
        for (int k = 0; k < OGR_G_GetGeometryCount(geometry); ++k) add(OGR_G_GetGeometryRef(geometry, k), name);
    }

private:
    // Points the transformation cannot reach are dropped; a line is broken
    // where they were.
    void transform(std::vector<double>& x, std::vector<double>& y, std::vector<int>& reached) {
        // All points count as reached when there is no transformation. Otherwise GDAL overwrites
        // the flags point by point, so one failure does not cost the rest.
        reached.assign(x.size(), TRUE);
        if (!transformation_ || x.empty()) return;
        OCTTransformEx(transformation_, static_cast<int>(x.size()), x.data(), y.data(), nullptr, reached.data());
    }

    void addPlace(OGRGeometryH point, const std::string& name) {
        // An empty point has no coordinates to read.
        if (OGR_G_IsEmpty(point)) return;
        std::vector<double> x{OGR_G_GetX(point, 0)}, y{OGR_G_GetY(point, 0)};
        transform(x, y, reached_);
        if (reached_[0]) out_.places.push_back({{x[0], y[0]}, name});
    }

    void addLine(OGRGeometryH line) {
        const int n = OGR_G_GetPointCount(line);
        if (n <= 0) return;
        // Counted before the transformation and the cutting, so the load line gives the file's own
        // number of points.
        counts_.points += static_cast<size_t>(n);
        x_.resize(static_cast<size_t>(n));
        y_.resize(static_cast<size_t>(n));
        OGR_G_GetPoints(line, x_.data(), sizeof(double), y_.data(), sizeof(double), nullptr, 0);
        transform(x_, y_, reached_);
        // Start marks where the current run begins in the shared point list. Of five points with
        // the third unreached, two lines of two points remain; with the second unreached, the lone
        // first point is removed and the last three form one line.
        size_t start = out_.points.size();
        const auto close = [&] {
            if (out_.points.size() - start >= 2)
                out_.lineEnds.push_back(static_cast<uint32_t>(out_.points.size()));
            else
                out_.points.resize(start);
            start = out_.points.size();
        };
        for (size_t k = 0; k < x_.size(); ++k) {
            if (reached_[k])
                out_.points.push_back({x_[k], y_[k]});
            else
                close();
        }
        // Ends the run that reaches the line's last point.
        close();
    }

    OGRCoordinateTransformationH transformation_;
    VectorLayer& out_;
    LayerCounts& counts_;
    std::vector<double> x_, y_;
    std::vector<int> reached_;
};

std::string nameOf(OGRFeatureH feature) {
    const int field = OGR_F_GetFieldIndex(feature, "name");
    // A field that is absent, unset or null gives an empty name, not an error.
    if (field < 0 || !OGR_F_IsFieldSetAndNotNull(feature, field)) return "";
    const char* name = OGR_F_GetFieldAsString(feature, field);
    return name ? name : "";
}

// Refuses directories, pipes and devices before GDAL is asked to open them. Symbolic links are
// followed, since stat looks at their target.
bool isRegularFile(const std::string& path, std::string& reason) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        reason = "not a regular file";
        return false;
    }
    return true;
}

}  // namespace

bool loadVectorLayer(const std::string& path, const Georeferencing& georeferencing, int32_t width, int32_t height,
                     LoadedLayer& loaded, std::string& reason) {
    // Clears what an earlier load left. After a failure the counts may cover layers already read,
    // but the layer stays empty, as it is filled at the very end.
    loaded = LoadedLayer{};
    if (!isRegularFile(path, reason)) return false;
    prepareGdal();
    // A relative name is read as a file, never as one of GDAL's prefixed
    // names (GPKG:..., /vsi...).
    const std::string opened = path.front() == '/' ? path : "./" + path;
    GdalErrorCatcher errors(opened, path);
    GdalDataset dataset(
        GDALOpenEx(opened.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, kVectorDrivers,
                   nullptr, nullptr));
    if (!dataset) {
        reason = errors.firstFailure("not a GPX, GeoJSON, KML, shapefile or GeoPackage file");
        return false;
    }
    const char* driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset.get()));
    // Track, route and waypoint layers are told by name for this driver alone; a GeoJSON layer
    // called "tracks" holds plain lines.
    const bool gpx = std::strcmp(driver, "GPX") == 0;
    VectorLayer onMap;
    for (int k = 0; k < GDALDatasetGetLayerCount(dataset.get()); ++k) {
        OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), k);
        const char* layerName = OGR_L_GetName(layer);
        if (gpx && (std::strcmp(layerName, "track_points") == 0 || std::strcmp(layerName, "route_points") == 0))
            continue;
        OGRSpatialReferenceH system = OGR_L_GetSpatialRef(layer);
        const LayerRoute route = routeOf(system, georeferencing);
        // One layer that cannot be placed fails the whole file, even when others before it were
        // gathered.
        if (route.refused) {
            reason = route.reason;
            return false;
        }
        // Each layer has its own transformation, but all add to the same map layer and counts.
        MapGatherer gather(route.transformation.get(), onMap, loaded.counts);
        OGR_L_ResetReading(layer);
        while (Feature feature{OGR_L_GetNextFeature(layer)}) {
            // The feature keeps ownership of this geometry, so it is not wrapped for destruction
            // and must not outlive the loop step.
            OGRGeometryH geometry = OGR_F_GetGeometryRef(feature.get());
            if (!geometry) continue;
            count(loaded.counts, kindOf(OGR_G_GetGeometryType(geometry), gpx, layerName));
            const std::string name = nameOf(feature.get());
            // Arcs are replaced by line strings at GDAL's default step, as the gatherer takes only
            // straight pieces. GDAL returns a new geometry here, which has to be destroyed.
            if (OGR_G_HasCurveGeometry(geometry, TRUE)) {
                const Geometry linear(OGR_G_GetLinearGeometry(geometry, 0, nullptr));
                if (linear) gather.add(linear.get(), name);
            } else {
                gather.add(geometry, name);
            }
        }
    }
    std::array<double, 6> transform = georeferencing.transform;
    // Without a transform the coordinates are columns and rows already, yet they still go through
    // the placement for the half pixel and the flip. On a raster 10 high, position (3.5, 0.5)
    // becomes grid point (3, 9).
    if (!georeferencing.hasTransform) {
        // Pixel (column, row from the top) edges, as GDAL gives a raster
        // without georeferencing.
        transform = {0, 1, 0, 0, 0, 1};
        loaded.note = "no coordinate system, placed by pixel coordinates";
    }
    loaded.layer = placeOnGrid(onMap, transform, width, height);
    return true;
}

// Tells a file with nothing in it from one whose features all fell away in placing. Points are
// left out of the sum because they belong to lines that are counted by kind.
std::string layerLoadText(const LoadedLayer& loaded) {
    const LayerCounts& counts = loaded.counts;
    const bool holdsAny = counts.tracks + counts.routes + counts.lines + counts.polygons + counts.waypoints +
                              counts.places > 0;
    if (holdsAny && loaded.layer.empty()) return "lies outside the raster";
    return countsText(counts);
}
