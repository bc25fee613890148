#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include <gdal.h>

// How the rows of an open raster are read: where its driver can start
// anywhere in the file (TIFF strips and tiles, SRTM tiles) and the raster
// is read whole, in bands of whole blocks, each band on a thread of its own
// through a dataset of its own opened from the same path; otherwise in one
// band through the dataset given. Rows are counted from the top of the
// raster, as files store them.
class RasterBands {
public:
    // path opens the raster again (for GDAL; never a name on disk but one
    // that only GDAL's own file handlers know); shownName is the name the
    // user knows, for GDAL's messages. factor is the reduction the raster
    // is read at.
    RasterBands(GDALDatasetH dataset, std::string path, std::string shownName, int32_t factor, unsigned threads);

    // Whether the raster is read in more than one band.
    bool banded() const { return bands_ > 1; }

    // Calls read(dataset, first, end) for bands of rows [first, end) that
    // together cover every row of the grid, as many at once as there are
    // threads; with one band only, read(dataset, 0, rows) on this thread.
    // On a failure returns false, with the first failure GDAL reported for
    // the topmost band that failed in reason (fallback when it said
    // nothing).
    bool read(const std::function<bool(GDALDatasetH, int32_t first, int32_t end)>& read, const std::string& fallback,
              std::string& reason) const;

private:
    GDALDatasetH dataset_;
    std::string path_;
    std::string shownName_;
    int32_t rows_;
    int32_t blockRows_ = 1;
    int32_t bands_ = 1;
    unsigned threads_;
};
