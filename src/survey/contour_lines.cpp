/*
 * Traces contour lines through a grid's heights with GDAL and writes them out as a vector file.
 * The interval is to be chosen or checked first, since makeContours() lists a level for each
 * multiple of it in the range. The levels go to the generator on the 0..255 scale, and the lines
 * come back as whole multiples of the interval, in columns and rows from the bottom.
 * writeContourFile() places their points through GroundFrame and builds the file in GDAL's memory
 * before copying it out.
 */
#include "survey/contour_lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include <cpl_conv.h>
#include <cpl_vsi.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include "read/gdal_session.h"
#include "read/heights_note.h"
#include "survey/ground_frame.h"

namespace {

// A GDAL dataset, closed whatever happens.
struct Dataset {
    GDALDatasetH handle = nullptr;
    Dataset() = default;
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;
    ~Dataset() {
        if (handle) GDALClose(handle);
    }
};

bool gdalFailure(std::string& reason, const char* what) {
    const char* message = CPLGetLastErrorMsg();
    reason = message && *message ? std::string(what) + ": " + message : what;
    return false;
}

// GDAL's progress callback: returning 0 makes the generator give up. The flag is read without a
// check, so stop must not be null; makeContours() passes one of its own when it was given none.
int goOnUnlessStopped(double, const char*, void* stop) {
    return !static_cast<const std::atomic<bool>*>(stop)->load(std::memory_order_relaxed);
}

// The heights' range as the grid's 0..255 scale spans it.
struct LevelScale {
    double low = 0, high = 255;
    double levelOf(double elevation) const { return (elevation - low) * 255 / (high - low); }
    double elevationOf(double level) const { return low + level * (high - low) / 255; }
};

LevelScale levelScaleOf(const PixelGrid& heights) {
    if (!heights.isElevation()) return {};
    return {heights.elevation.low, heights.elevation.high};
}

std::string extensionOf(const std::string& path) {
    const size_t dot = path.rfind('.');
    std::string extension = dot == std::string::npos || path.find('/', dot) != std::string::npos ? "" : path.substr(dot);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

}  // namespace

// From 12 to 47 by 10: floor(4.7) - ceil(1.2) + 1 = 4 - 2 + 1 = 3, for 20, 30 and 40. Where no
// multiple fits, as from 11 to 19, it gives 0.
double contourLevelsIn(double low, double high, double interval) {
    return std::floor(high / interval) - std::ceil(low / interval) + 1;
}

// Tries the round intervals upwards and takes the first with few enough levels. From 0 to 1000
// with most 25, the range over most is 40, whose power is 1; the search starts one power lower, at
// 1, so that none that fits is passed by, and ends at 50 with 21 levels, after 25 gave 41. most
// must be at least 1.
double roundInterval(double low, double high, int most) {
    if (!(high > low) || !std::isfinite(high - low)) return 1;
    const double factors[] = {1, 2, 2.5, 5};
    for (int power = static_cast<int>(std::floor(std::log10((high - low) / most))) - 1;; ++power)
        for (const double factor : factors) {
            const double interval = factor * std::pow(10.0, power);
            if (contourLevelsIn(low, high, interval) <= most) return interval;
        }
}

bool checkContourInterval(double interval, double low, double high, std::string& reason) {
    char value[64];
    std::snprintf(value, sizeof value, "'%g'", interval);
    // Asked as "not above 0" so that NaN is refused too; the count below then never divides by 0.
    if (!(interval > 0) || !std::isfinite(interval)) {
        reason = std::string("the interval ") + value + " is not a number above 0";
        return false;
    }
    if (contourLevelsIn(low, high, interval) > kMostContourLines) {
        reason = std::string("the interval ") + value + " gives more than " + std::to_string(kMostContourLines) +
                 " lines over " + shortNumber(low) + " to " + shortNumber(high);
        return false;
    }
    return true;
}

bool makeContours(const PixelGrid& heights, double interval, ContourSet& set, std::string& reason,
                  const std::atomic<bool>* stop) {
    prepareGdal();
    set = ContourSet{};
    set.interval = interval;
    const LevelScale scale = levelScaleOf(heights);
    // A flat range, on which levelOf() would divide by 0, or a grid under two points across either
    // way has no lines, and that counts as success.
    if (!(scale.high > scale.low) || heights.width < 2 || heights.height < 2) return true;
    // The levels are put on the grid's own scale, so that the generator
    // reads an elevation model's heights where they are; a picture's levels
    // are copied out of its samples.
    std::string fixed = "FIXED_LEVELS=";
    // k counts multiples instead of adding up the interval, which would gather rounding. From 100
    // to 355 by 50, k runs from 2 to 7 and the levels are 0, 50 and so on to 250.
    for (double k = std::ceil(scale.low / interval); k * interval <= scale.high; ++k)
        fixed += (fixed.back() == '=' ? "" : ",") + std::to_string(scale.levelOf(k * interval));
    if (fixed.back() == '=') return true;
    std::vector<float> pictureLevels;
    const float* data = heights.fineHeights.data();
    if (!heights.isElevation()) {
        pictureLevels.resize(heights.samples.size());
        std::transform(heights.samples.begin(), heights.samples.end(), pictureLevels.begin(),
                       [](const Sample& sample) { return float(sample.h); });
        data = pictureLevels.data();
    }
    Dataset grid;
    // The dataset starts without bands; the one added below reads the heights through their
    // address, 4 bytes a sample and width * 4 a row. The array must outlive it: pictureLevels,
    // declared before grid, is destroyed after it.
    grid.handle = GDALCreate(GDALGetDriverByName("MEM"), "", heights.width, heights.height, 0, GDT_Float32, nullptr);
    char pointer[64], lineOffset[64];
    std::snprintf(pointer, sizeof pointer, "DATAPOINTER=%p", static_cast<const void*>(data));
    std::snprintf(lineOffset, sizeof lineOffset, "LINEOFFSET=%lld", static_cast<long long>(heights.width) * 4);
    const char* bandOptions[] = {pointer, "PIXELOFFSET=4", lineOffset, nullptr};
    if (!grid.handle || GDALAddBand(grid.handle, GDT_Float32, const_cast<char**>(bandOptions)) != CE_None)
        return gdalFailure(reason, "cannot hand the heights to GDAL");
    // The lines come in the grid's own units: column, and row from its
    // first, the bottom.
    double units[6] = {0, 1, 0, 0, 0, 1};
    GDALSetGeoTransform(grid.handle, units);
    Dataset lines;
    lines.handle = GDALCreate(GDALGetDriverByName("Memory"), "", 0, 0, 0, GDT_Unknown, nullptr);
    OGRLayerH layer =
        lines.handle ? GDALDatasetCreateLayer(lines.handle, "contours", nullptr, wkbLineString, nullptr) : nullptr;
    if (!layer) return gdalFailure(reason, "cannot make a layer for the lines");
    OGRFieldDefnH field = OGR_Fld_Create("level", OFTReal);
    OGR_L_CreateField(layer, field, FALSE);
    OGR_Fld_Destroy(field);
    // ELEV_FIELD=0 is the field "level" just made, the layer's first, which the loop below reads
    // back by the same index.
    const char* options[] = {fixed.c_str(), "ELEV_FIELD=0", nullptr};
    const std::atomic<bool> never{false};
    if (GDALContourGenerateEx(GDALGetRasterBand(grid.handle, 1), layer, const_cast<char**>(options),
                              goOnUnlessStopped, const_cast<std::atomic<bool>*>(stop ? stop : &never)) != CE_None)
        return gdalFailure(reason, "GDAL's contour generator failed");
    OGR_L_ResetReading(layer);
    // Each feature is the loop's to free, and doing so in the last clause covers the continue as
    // well.
    for (OGRFeatureH feature; (feature = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(feature)) {
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
        if (!geometry) continue;
        ContourLine line;
        // The level was cut to six decimals on its way to GDAL, so the elevation is rounded back
        // to a whole multiple. From 0 to 700 by 50, the elevation 50 goes out as 18.214286 and
        // returns as about 50.0000008; k is then exactly 1, and the test for every fifth line can
        // compare with 0.
        const double k = std::round(scale.elevationOf(OGR_F_GetFieldAsDouble(feature, 0)) / interval);
        // + 0 makes -0 0.
        line.elevation = k * interval + 0.0;
        line.index = std::fmod(k, 5) == 0;
        const int count = OGR_G_GetPointCount(geometry);
        line.points.reserve(2 * static_cast<size_t>(count));
        // The generator puts a pixel's middle at half a unit from its edge.
        for (int p = 0; p < count; ++p) {
            line.points.push_back(OGR_G_GetX(geometry, p) - 0.5);
            line.points.push_back(OGR_G_GetY(geometry, p) - 0.5);
        }
        set.lines.push_back(std::move(line));
    }
    return true;
}

bool isContourFileName(const std::string& path) {
    const std::string extension = extensionOf(path);
    return extension == ".geojson" || extension == ".gpkg";
}

bool writeContourFile(const ContourSet& set, const PixelGrid& heights, const std::string& path, std::FILE* file,
                      std::string& reason) {
    prepareGdal();
    const bool geoPackage = extensionOf(path) == ".gpkg";
    // Made in memory by GDAL's own driver, then written into file whole.
    static std::atomic<int> made{0};
    const std::string memory =
        "/vsimem/reliefscope-contours-" + std::to_string(made.fetch_add(1)) + (geoPackage ? ".gpkg" : ".geojson");
    const GroundFrame frame(heights);
    {
        // The end of this scope closes the dataset before the file is read below; until then GDAL
        // may hold part of it back.
        Dataset out;
        out.handle = GDALCreate(GDALGetDriverByName(geoPackage ? "GPKG" : "GeoJSON"), memory.c_str(), 0, 0, 0,
                                GDT_Unknown, nullptr);
        OGRSpatialReferenceH system =
            frame.onMap() && !heights.georeferencing.wkt.empty() ? OSRNewSpatialReference(heights.georeferencing.wkt.c_str())
                                                                  : nullptr;
        OGRLayerH layer =
            out.handle ? GDALDatasetCreateLayer(out.handle, "contours", system, wkbLineString, nullptr) : nullptr;
        if (system) OSRRelease(system);
        if (!layer) return gdalFailure(reason, "cannot make the file's layer");
        OGRFieldDefnH field = OGR_Fld_Create("elevation", OFTReal);
        OGR_L_CreateField(layer, field, FALSE);
        OGR_Fld_Destroy(field);
        for (const ContourLine& line : set.lines) {
            OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
            OGR_F_SetFieldDouble(feature, 0, line.elevation);
            OGRGeometryH geometry = OGR_G_CreateGeometry(wkbLineString);
            for (size_t p = 0; p + 1 < line.points.size(); p += 2) {
                // Contour rows count from the bottom, mapOf()'s from the top: in a grid 100 high,
                // row 0 becomes v = 99.
                const double u = line.points[p], v = heights.height - 1 - line.points[p + 1];
                const MapPoint at = frame.onMap() ? frame.mapOf(u, v) : MapPoint{u, v};
                OGR_G_AddPoint_2D(geometry, at.x, at.y);
            }
            // The feature takes the geometry over, so destroying the feature frees both.
            OGR_F_SetGeometryDirectly(feature, geometry);
            const OGRErr added = OGR_L_CreateFeature(layer, feature);
            OGR_F_Destroy(feature);
            if (added != OGRERR_NONE) {
                VSIUnlink(memory.c_str());
                return gdalFailure(reason, "cannot write a line");
            }
        }
    }
    vsi_l_offset length = 0;
    // FALSE leaves the bytes with the memory file, so they must be written before VSIUnlink frees
    // them.
    GByte* bytes = VSIGetMemFileBuffer(memory.c_str(), &length, FALSE);
    const bool written = bytes && std::fwrite(bytes, 1, length, file) == length;
    VSIUnlink(memory.c_str());
    if (!bytes) return gdalFailure(reason, "GDAL made no file");
    return written;
}
