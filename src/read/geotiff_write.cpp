/*
 * Builds a one-band float GeoTIFF in GDAL's in-memory file system, then copies the finished bytes
 * to a stdio stream. Rows are asked of the caller one at a time from the top down, each handed to
 * GDAL before the next. The stream is untouched until the dataset is filled and closed, so a
 * failure to fill it writes nothing there.
 */
#include "read/geotiff_write.h"

#include <atomic>
#include <cmath>
#include <limits>

#include <cpl_vsi.h>
#include <gdal.h>

#include "read/gdal_session.h"

namespace {

// A file of its own under /vsimem/ for each write, removed with the object.
class MemoryTiff {
public:
    MemoryTiff() {
        static std::atomic<unsigned long> made{0};
        // The counter keeps writes running at once from sharing a name.
        path_ = "/vsimem/reliefscope-written-" + std::to_string(made++) + ".tif";
    }
    ~MemoryTiff() { VSIUnlink(path_.c_str()); }
    MemoryTiff(const MemoryTiff&) = delete;
    MemoryTiff& operator=(const MemoryTiff&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

bool fillDataset(GDALDatasetH dataset, int32_t width, int32_t height,
                 const std::function<const float*(int32_t)>& rowFromTop, const Georeferencing& georeferencing) {
    if (georeferencing.hasTransform) {
        std::array<double, 6> transform = georeferencing.transform;
        if (GDALSetGeoTransform(dataset, transform.data()) != CE_None) return false;
    }
    if (!georeferencing.wkt.empty() && GDALSetProjection(dataset, georeferencing.wkt.c_str()) != CE_None) return false;
    GDALRasterBandH band = GDALGetRasterBand(dataset, 1);
    if (GDALSetRasterNoDataValue(band, std::numeric_limits<double>::quiet_NaN()) != CE_None) return false;
    for (int32_t k = 0; k < height; ++k) {
        // GDALRasterIO takes a writable buffer for both directions, but with GF_Write it only
        // reads the row.
        float* row = const_cast<float*>(rowFromTop(k));
        if (GDALRasterIO(band, GF_Write, 0, k, width, 1, row, width, 1, GDT_Float32, 0, 0) != CE_None) return false;
    }
    return true;
}

}  // namespace

bool writeFloatGeoTiff(std::FILE* file, int32_t width, int32_t height,
                       const std::function<const float*(int32_t rowFromTop)>& rowFromTop,
                       const Georeferencing& georeferencing, std::string& reason) {
    prepareGdal();
    // Declared before the file and dataset, so it still catches errors raised while they are
    // closed. With an empty name to replace, messages stay as GDAL words them.
    GdalErrorCatcher errors("", "");
    GDALDriverH driver = GDALGetDriverByName("GTiff");
    const MemoryTiff tiff;
    bool made = false;
    if (driver) {
        const char* const options[] = {"BIGTIFF=IF_SAFER", nullptr};
        // The dataset must close at the end of this block: closing flushes what GDAL still holds,
        // and only then is the memory file complete.
        const GdalDataset dataset(
            GDALCreate(driver, tiff.path().c_str(), width, height, 1, GDT_Float32, const_cast<char**>(options)));
        made = dataset && fillDataset(dataset.get(), width, height, rowFromTop, georeferencing);
    }
    vsi_l_offset length = 0;
    // FALSE leaves the buffer owned by the memory file, so it is valid only while tiff lives.
    GByte* bytes = made ? VSIGetMemFileBuffer(tiff.path().c_str(), &length, FALSE) : nullptr;
    if (!bytes) {
        reason = errors.firstFailure("GDAL could not make the GeoTIFF");
        return false;
    }
    std::fwrite(bytes, 1, static_cast<size_t>(length), file);
    return true;
}
