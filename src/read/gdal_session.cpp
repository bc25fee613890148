#include "read/gdal_session.h"

#include <cstdio>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_vsi.h>
#include <gdal.h>

namespace {

// GDAL's block cache holds decoded blocks while a raster is read; the
// loader reads each raster once, so a small cache bounds GDAL's memory
// without slowing it.
constexpr GIntBig kGdalCacheBytes = GIntBig{64} << 20;

void CPL_STDCALL catchError(CPLErr errorClass, CPLErrorNum, const char* message) {
    static_cast<GdalErrorCatcher*>(CPLGetErrorHandlerUserData())->record(errorClass, message);
}

// Runs of control characters and spaces become one space, so a message
// prints as one line.
std::string oneLine(const std::string& text) {
    std::string line;
    for (char c : text) {
        const bool blank = static_cast<unsigned char>(c) < 0x20 || c == ' ' || c == 0x7F;
        if (!blank)
            line += c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    return line;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

}  // namespace

void prepareGdal() {
    static const bool prepared = [] {
        // Side files would be looked for and written beside the in-memory
        // file; the loader never wants GDAL's own metadata.
        CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
        // Sibling files (world files, overviews) are not looked for either.
        CPLSetConfigOption("GDAL_DISABLE_READDIR_ON_OPEN", "EMPTY_DIR");
        GDALAllRegister();
        GDALSetCacheMax64(kGdalCacheBytes);
        return true;
    }();
    (void)prepared;
}

void GdalDatasetCloser::operator()(void* dataset) const { GDALClose(dataset); }

const char* const* allowedRasterDrivers() {
    static const char* const drivers[] = {"GTiff", "PNG", "JPEG", "GIF", "BIGGIF", "SRTMHGT", "AAIGrid", nullptr};
    return drivers;
}

const char* const kNotAFormatRead =
    "not in a format read (BMP, PNG, JPEG, GIF, TIFF and GeoTIFF, SRTM .hgt, ASCII grid); "
    "gdal_translate -of GTiff FILE FILE.tif makes a GeoTIFF of it";

GdalErrorCatcher::GdalErrorCatcher(std::string memoryName, std::string shownName)
    : memoryName_(std::move(memoryName)), shownName_(std::move(shownName)) {
    CPLPushErrorHandlerEx(catchError, this);
}

GdalErrorCatcher::~GdalErrorCatcher() { CPLPopErrorHandler(); }

void GdalErrorCatcher::record(int errorClass, const char* message) {
    if (errorClass < CE_Warning || !message) return;
    const auto keepFirst = [&](std::string& first) {
        if (!first.empty()) return;
        first = message;
        replaceAll(first, memoryName_, shownName_);
        first = oneLine(first);
    };
    if (errorClass >= CE_Failure) keepFirst(first_);
    if (watching_) keepFirst(errorClass >= CE_Failure ? watchedFailure_ : watchedWarning_);
}

std::string GdalErrorCatcher::firstProblemWatched() const {
    return watchedFailure_.empty() ? watchedWarning_ : watchedFailure_;
}

std::string GdalErrorCatcher::firstFailure(const std::string& fallback) const {
    return first_.empty() ? fallback : first_;
}

GdalMemoryFile::GdalMemoryFile(const uint8_t* bytes, size_t size, const std::string& name) {
    // The buffer's address tells apart the files of loads running at once.
    char folder[64];
    std::snprintf(folder, sizeof folder, "/vsimem/reliefscope-%p/", static_cast<const void*>(bytes));
    path_ = folder + name;
    // GDAL takes a writable pointer but only reads through a file opened
    // read-only; an empty file still needs a valid address.
    static const uint8_t noBytes = 0;
    GByte* data = const_cast<GByte*>(size ? bytes : &noBytes);
    VSILFILE* file = VSIFileFromMemBuffer(path_.c_str(), data, size, FALSE);
    made_ = file != nullptr;
    if (file) VSIFCloseL(file);
}

GdalMemoryFile::~GdalMemoryFile() {
    if (made_) VSIUnlink(path_.c_str());
}
