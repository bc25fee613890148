/*
 * Writes a described raster to a file through GDAL's C interface, by one of two routes: straight
 * into a dataset the target driver creates, or into a raster in memory that the target driver then
 * copies to the path. writeRaster picks the route, sets the placement and coordinate system, and
 * passes the dataset to fillBands for the band attributes and values. A step runs only when those
 * before it succeeded, and the reason for a failure comes from the error catcher that spans them.
 * rasterOfGrid presents a PixelGrid in the form writeRaster takes.
 */
#include "encoders/raster_encode.h"

#include <memory>

#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include "files/failure.h"
#include "read/gdal_session.h"

namespace {

// Lets a unique_ptr own a GDAL string list, which CSLDestroy must free together with its strings.
struct OptionsFreer {
    void operator()(char** options) const { CSLDestroy(options); }
};

GDALDataType gdalTypeOf(RasterImage::Type type) {
    switch (type) {
        case RasterImage::Type::Byte: return GDT_Byte;
        case RasterImage::Type::UInt16: return GDT_UInt16;
        case RasterImage::Type::Int16: return GDT_Int16;
        case RasterImage::Type::Int32: return GDT_Int32;
        case RasterImage::Type::Float32: return GDT_Float32;
        case RasterImage::Type::Float64: return GDT_Float64;
    }
    return GDT_Unknown;
}

GDALColorInterp colourInterpretationOf(RasterImage::BandColour colour) {
    switch (colour) {
        case RasterImage::BandColour::Red: return GCI_RedBand;
        case RasterImage::BandColour::Green: return GCI_GreenBand;
        case RasterImage::BandColour::Blue: return GCI_BlueBand;
        case RasterImage::BandColour::Undefined: break;
    }
    return GCI_Undefined;
}

// The reference is destroyed on both outcomes, which is sound because the dataset keeps its own
// copy.
bool setCrs(GDALDatasetH dataset, const std::string& crs) {
    OGRSpatialReferenceH reference = OSRNewSpatialReference(nullptr);
    const bool set = OSRSetFromUserInput(reference, crs.c_str()) == OGRERR_NONE &&
                     GDALSetSpatialRef(dataset, reference) == CE_None;
    OSRDestroySpatialReference(reference);
    return set;
}

bool fillBands(GDALDatasetH dataset, const RasterImage& image) {
    std::vector<double> row(static_cast<size_t>(image.width));
    for (int b = 0; b < image.bands; ++b) {
        // GDAL counts bands from 1, the image from 0.
        GDALRasterBandH band = GDALGetRasterBand(dataset, b + 1);
        if (b == 0 && !image.unit.empty() && GDALSetRasterUnitType(band, image.unit.c_str()) != CE_None) return false;
        // A list shorter than the band count leaves the remaining bands' interpretation as the
        // driver set it.
        if (static_cast<size_t>(b) < image.bandColours.size() &&
            GDALSetRasterColorInterpretation(band, colourInterpretationOf(image.bandColours[b])) != CE_None)
            return false;
        if (image.noData && GDALSetRasterNoDataValue(band, *image.noData) != CE_None) return false;
        if (b == 0 && !image.palette.empty()) {
            GDALColorTableH table = GDALCreateColorTable(GPI_RGB);
            for (size_t k = 0; k < image.palette.size(); ++k) {
                const GDALColorEntry entry{image.palette[k].r, image.palette[k].g, image.palette[k].b, 255};
                GDALSetColorEntry(table, static_cast<int>(k), &entry);
            }
            const bool set = GDALSetRasterColorTable(band, table) == CE_None;
            // Setting the table copies it into the band, so this one is freed whether or not that
            // succeeded.
            GDALDestroyColorTable(table);
            if (!set) return false;
        }
        if (!image.value) continue;
        const std::array<int32_t, 4> window = image.writtenWindow.value_or(std::array<int32_t, 4>{0, 0, image.width,
                                                                                                 image.height});
        // A window {2, 3, 4, 5} covers columns 2 to 5 of rows 3 to 7, and column 2 goes to row[0].
        const auto [left, top, width, height] = window;
        for (int32_t i = top; i < top + height; ++i) {
            for (int32_t j = left; j < left + width; ++j) row[static_cast<size_t>(j - left)] = image.value(b, i, j);
            // The buffer is always double; GDAL converts it to the band's own type as it writes.
            if (GDALRasterIO(band, GF_Write, left, i, width, 1, row.data(), width, 1, GDT_Float64, 0, 0) != CE_None)
                return false;
        }
    }
    return true;
}

}  // namespace

// The returned image refers to grid instead of copying it, so grid must outlive every call of
// value.
RasterImage rasterOfGrid(const PixelGrid& grid) {
    RasterImage image;
    image.width = grid.width;
    image.height = grid.height;
    image.bands = 3;
    image.value = [&grid](int band, int32_t row, int32_t column) -> double {
        const Sample& s = grid.at(rowFromTop(grid, row), column);
        return band == 0 ? s.r : band == 1 ? s.g : s.b;
    };
    return image;
}

bool writeRaster(const std::string& path, const std::string& driver, const RasterImage& image,
                 const std::vector<std::string>& options, std::string& reason) {
    GdalErrorCatcher errors("", "");
    prepareGdal();
    std::unique_ptr<char*, OptionsFreer> creationOptions(nullptr);
    // CSLAddString may move the list, so ownership is released to it and the pointer it returns is
    // taken back; otherwise the old list would be freed twice.
    for (const std::string& option : options)
        creationOptions.reset(CSLAddString(creationOptions.release(), option.c_str()));
    GDALDriverH target = GDALGetDriverByName(driver.c_str());
    if (!target) {
        return fail(reason, "no GDAL driver " + driver);
    }
    // Drivers that cannot write pixels one row at a time copy them from a
    // raster in memory; a sparse file is made directly, so nothing is
    // written into it.
    const bool direct = !image.value || image.writtenWindow;
    GDALDriverH maker = direct ? target : GDALGetDriverByName("MEM");
    const GdalDataset made(GDALCreate(maker, direct ? path.c_str() : "", image.width, image.height, image.bands,
                                  gdalTypeOf(image.type), direct ? creationOptions.get() : nullptr));
    bool written = made != nullptr;
    if (written && image.geoTransform) {
        std::array<double, 6> transform = *image.geoTransform;
        written = GDALSetGeoTransform(made.get(), transform.data()) == CE_None;
    }
    if (written && !image.crs.empty()) written = setCrs(made.get(), image.crs);
    written = written && fillBands(made.get(), image);
    if (written && !direct) {
        // The creation options belong to the target driver, so on this route they are given here
        // and not to the raster in memory. FALSE lets the driver adapt what its format cannot hold
        // exactly.
        const GdalDataset copy(GDALCreateCopy(target, path.c_str(), made.get(), FALSE, creationOptions.get(), nullptr,
                                          nullptr));
        written = copy != nullptr;
    }
    if (!written) reason = errors.firstFailure("GDAL could not write " + path);
    return written;
}
