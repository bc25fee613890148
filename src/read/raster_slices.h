#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gdal.h>

class LoadProgress;

// How the rows of an open raster are read. A raster read at a reduction
// goes in one call, in which GDAL picks the file's overviews, subsamples
// and tells the progress itself. At full size the rows go in parts of whole
// rows of blocks, with a word to the progress between any two (some drivers
// read the whole picture without one); where the driver can start anywhere
// in the file (TIFF strips and tiles, SRTM tiles), the parts are shared out
// between threads, each with a dataset of its own opened from the same
// path. Rows are counted from the top of the raster, as files store
// them.
class RasterSlices {
public:
    // path opens the raster again (for GDAL; never a name on disk but one
    // that only GDAL's own file handlers know); shownName is the name the
    // user knows, for GDAL's messages. factor is the reduction the raster
    // is read at; progress, when there is one, hears how far the reads have
    // got and stops them.
    RasterSlices(GDALDatasetH dataset, std::string path, std::string shownName, int32_t factor, unsigned threads,
                LoadProgress* progress);

    // Whether the rows are read on more than one thread.
    bool sliced() const { return slices_ > 1; }

    // Calls read(dataset, first, end, arguments) for parts of rows
    // [first, end) that together cover every row of the grid, the threads
    // taking them in order as they come free. Sets warning to the first warning GDAL
    // gave while reading the topmost part it warned of ("" when it gave
    // none). On a failure returns false, with in reason kStoppedReason when
    // progress asked the reads to stop, else the first failure GDAL
    // reported for the topmost part that failed (fallback when it said
    // nothing). Throws std::bad_alloc when a thread ran out of memory.
    using PartRead = std::function<bool(GDALDatasetH, int32_t first, int32_t end, GDALRasterIOExtraArg* arguments)>;
    bool read(const PartRead& read, const std::string& fallback, std::string& warning, std::string& reason) const;

private:
    bool readReduced(const PartRead& read, const std::string& fallback, std::string& warning,
                     std::string& reason) const;

    GDALDatasetH dataset_;
    std::string path_;
    std::string shownName_;
    int32_t factor_;
    int32_t rows_;
    int32_t blockRows_ = 1;
    int32_t slices_ = 1;
    LoadProgress* progress_;
};
