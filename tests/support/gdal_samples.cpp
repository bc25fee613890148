/*
 * Uses GDAL and OGR directly to give tests reference values, and to write a GeoTIFF in stages.
 * readGdalBand loads a whole first band into memory and closes the file, so the GdalBand methods
 * work from the stored values and geotransform alone. readGdalLines likewise copies out what it
 * needs before closing. Failures to open or create a file are thrown as exceptions.
 */
#include "support/gdal_samples.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

#include <gdal.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

// Inverts the geotransform to go from map to pixel, and gives {-1, -1} when it has no inverse.
// Rounding down matters left of or above the raster: column -0.3 becomes -1, where a plain cast
// would give 0, a real column.
std::array<int, 2> GdalBand::pixelAt(double x, double y) const {
    double inverse[6];
    if (!GDALInvGeoTransform(const_cast<double*>(transform.data()), inverse)) return {-1, -1};
    double column = 0, row = 0;
    GDALApplyGeoTransform(inverse, x, y, &column, &row);
    return {static_cast<int>(std::floor(column)), static_cast<int>(std::floor(row))};
}

std::array<double, 2> GdalBand::centreOf(double column, double row) const {
    double x = 0, y = 0;
    // Whole numbers are pixel corners in the geotransform, so the centre of pixel 0 lies at 0.5.
    GDALApplyGeoTransform(const_cast<double*>(transform.data()), column + 0.5, row + 0.5, &x, &y);
    return {x, y};
}

double GdalBand::bilinearAt(double column, double row) const {
    const int c0 = static_cast<int>(std::floor(column)), r0 = static_cast<int>(std::floor(row));
    double sum = 0;
    for (int dr = 0; dr <= 1; ++dr)
        for (int dc = 0; dc <= 1; ++dc) {
            // At column 2.25, row 5, columns 2 and 3 get shares 0.75 and 0.25 of row 5, and row 6
            // gets 0.
            const double share = (dc ? column - c0 : 1 - (column - c0)) * (dr ? row - r0 : 1 - (row - r0));
            // Skipping a zero share keeps a position exactly on the last row or column from
            // reading past the raster, and keeps a no-data neighbour that does not count from
            // spoiling the sum.
            if (share == 0) continue;
            const double value = at(c0 + dc, r0 + dr);
            // One NaN makes the whole sum NaN. Where the no-data value is itself NaN the
            // comparison is false, but the product is NaN all the same.
            sum += hasNoData && value == noData ? NAN : share * value;
        }
    return sum;
}

GdalBand readGdalBand(const std::string& path) {
    GDALAllRegister();
    GDALDatasetH dataset = GDALOpen(path.c_str(), GA_ReadOnly);
    if (!dataset) throw std::runtime_error("GDAL cannot open " + path);
    GdalBand band;
    band.width = GDALGetRasterXSize(dataset);
    band.height = GDALGetRasterYSize(dataset);
    GDALGetGeoTransform(dataset, band.transform.data());
    GDALRasterBandH first = GDALGetRasterBand(dataset, 1);
    int hasNoData = 0;
    band.noData = GDALGetRasterNoDataValue(first, &hasNoData);
    band.hasNoData = hasNoData != 0;
    band.values.resize(static_cast<size_t>(band.width) * band.height);
    const CPLErr read = GDALRasterIO(first, GF_Read, 0, 0, band.width, band.height, band.values.data(), band.width,
                                     band.height, GDT_Float64, 0, 0);
    // Closed before the result is checked, so a failed read does not leave the dataset open.
    GDALClose(dataset);
    if (read != CE_None) throw std::runtime_error("GDAL cannot read " + path);
    return band;
}

GdalLines readGdalLines(const std::string& path) {
    GDALAllRegister();
    GDALDatasetH dataset = GDALOpenEx(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr);
    if (!dataset) throw std::runtime_error("GDAL cannot open " + path);
    GdalLines lines;
    OGRLayerH layer = GDALDatasetGetLayer(dataset, 0);
    if (OGRSpatialReferenceH system = layer ? OGR_L_GetSpatialRef(layer) : nullptr) {
        const char* authority = OSRGetAuthorityName(system, nullptr);
        const char* code = OSRGetAuthorityCode(system, nullptr);
        if (authority && code) lines.system = std::string(authority) + ":" + code;
    }
    // The loop's last clause destroys each feature after its body; the geometry belongs to the
    // feature, so its points are copied out first.
    for (OGRFeatureH feature; layer && (feature = OGR_L_GetNextFeature(layer)) != nullptr; OGR_F_Destroy(feature)) {
        lines.elevations.push_back(OGR_F_GetFieldAsDouble(feature, OGR_F_GetFieldIndex(feature, "elevation")));
        std::vector<std::array<double, 2>> points;
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
        for (int p = 0; geometry && p < OGR_G_GetPointCount(geometry); ++p)
            points.push_back({OGR_G_GetX(geometry, p), OGR_G_GetY(geometry, p)});
        // A feature without geometry still adds an empty list, which keeps points and elevations
        // in step.
        lines.points.push_back(points);
    }
    GDALClose(dataset);
    return lines;
}

void writeGeoTiffByBlockRows(const std::string& path, int32_t side, int32_t blockSide,
                             const std::function<double(int32_t row, int32_t column)>& value,
                             std::chrono::milliseconds pause) {
    GDALAllRegister();
    const std::string block = std::to_string(blockSide);
    const std::string xSize = "BLOCKXSIZE=" + block, ySize = "BLOCKYSIZE=" + block;
    const char* options[] = {"TILED=YES", "COMPRESS=DEFLATE", xSize.c_str(), ySize.c_str(), nullptr};
    GDALDatasetH dataset = GDALCreate(GDALGetDriverByName("GTiff"), path.c_str(), side, side, 1, GDT_Int16,
                                      const_cast<char**>(options));
    if (!dataset) throw std::runtime_error("GDAL cannot make " + path);
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    std::vector<int16_t> rows(static_cast<size_t>(side) * blockSide);
    for (int32_t top = 0; top < side; top += blockSide) {
        // The last row of blocks may be cut short: side 100 with blocks of 32 starts rows at 0,
        // 32, 64 and 96, and the last holds 4.
        const int32_t count = std::min(blockSide, side - top);
        for (int32_t i = 0; i < count; ++i)
            for (int32_t j = 0; j < side; ++j)
                rows[static_cast<size_t>(i) * side + j] = static_cast<int16_t>(value(top + i, j));
        if (GDALRasterIO(band, GF_Write, 0, top, side, count, rows.data(), side, count, GDT_Int16, 0, 0) != CE_None)
            throw std::runtime_error("GDAL cannot write " + path);
        // Without the flush GDAL could keep the blocks in its cache, and a reader would see
        // nothing new during the pause.
        GDALFlushCache(dataset);
        std::this_thread::sleep_for(pause);
    }
    GDALClose(dataset);
}
