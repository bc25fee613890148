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
