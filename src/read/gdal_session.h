#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// GDAL as the loader uses it: registered once for the process, its block
// cache bounded, and no side files (.aux.xml) read or written beside any
// input. Safe to call from any thread, any number of times.
void prepareGdal();

// An open GDAL dataset, closed with the object.
struct GdalDatasetCloser {
    void operator()(void* dataset) const;
};
using GdalDataset = std::unique_ptr<void, GdalDatasetCloser>;

// The drivers of the formats the viewer claims, the only ones GDAL may use
// for it, as the null-terminated list GDALOpenEx takes.
const char* const* allowedRasterDrivers();

// Why a file that none of them knows is refused: the formats read, and how
// to make one of them.
extern const char* const kNotAFormatRead;

// For its lifetime, keeps GDAL from printing errors on this thread and
// keeps the first failure it reports as one line, with the in-memory file's
// name given back as the name the user knows.
class GdalErrorCatcher {
public:
    GdalErrorCatcher(std::string memoryName, std::string shownName);
    ~GdalErrorCatcher();
    GdalErrorCatcher(const GdalErrorCatcher&) = delete;
    GdalErrorCatcher& operator=(const GdalErrorCatcher&) = delete;

    // The first failure reported, or fallback when GDAL said nothing.
    std::string firstFailure(const std::string& fallback) const;
    // From now on, keeps the first failure and the first warning apart
    // from those reported before, for firstProblemWatched.
    void watch() { watching_ = true; }
    // The first failure or, if none, the first warning reported since
    // watch(); "" when there was neither.
    std::string firstProblemWatched() const;

    // Called through GDAL's error handler.
    void record(int errorClass, const char* message);

private:
    std::string memoryName_;
    std::string shownName_;
    std::string first_;
    bool watching_ = false;
    std::string watchedFailure_;
    std::string watchedWarning_;
};

// A read-only in-memory file that GDAL sees under /vsimem/, named name, over
// bytes the caller keeps alive; removed with the object. GDAL reads only
// this buffer: the name is never resolved against the file system or any
// of GDAL's special path prefixes.
class GdalMemoryFile {
public:
    GdalMemoryFile(const uint8_t* bytes, size_t size, const std::string& name);
    ~GdalMemoryFile();
    GdalMemoryFile(const GdalMemoryFile&) = delete;
    GdalMemoryFile& operator=(const GdalMemoryFile&) = delete;

    bool made() const { return made_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool made_ = false;
};
