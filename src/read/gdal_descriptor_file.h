#pragma once

#include <cstdint>
#include <string>

// An open regular file that GDAL sees, named name, under a prefix of the
// viewer's own, for the object's lifetime: GDAL reads its bytes where they
// lie, through the descriptor (pread), with no copy of the file in memory.
// GDAL can open nothing else under the prefix, write nothing there, and
// never resolves the name against the file system or its own special path
// prefixes. Several datasets may read the file at once, on any threads.
class GdalDescriptorFile {
public:
    // length is how many of the file's bytes GDAL may read.
    GdalDescriptorFile(int descriptor, uint64_t length, const std::string& name);
    ~GdalDescriptorFile();
    GdalDescriptorFile(const GdalDescriptorFile&) = delete;
    GdalDescriptorFile& operator=(const GdalDescriptorFile&) = delete;

    bool made() const { return made_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool made_ = false;
};

// A regular file on disk that GDAL sees, named name, under the same prefix,
// for the object's lifetime: each time GDAL opens it, diskPath is opened
// afresh (never waiting, and refused unless it is a regular file) and read
// through that descriptor, closed when GDAL closes it, so that a mosaic of
// thousands of tiles holds only the descriptors GDAL keeps open. GDAL
// still never resolves a name of its own against the file system.
class GdalPathFile {
public:
    GdalPathFile(const std::string& diskPath, const std::string& name);
    ~GdalPathFile();
    GdalPathFile(const GdalPathFile&) = delete;
    GdalPathFile& operator=(const GdalPathFile&) = delete;

    bool made() const { return made_; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    bool made_ = false;
};
