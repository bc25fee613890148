#include "read/gdal_descriptor_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include <cpl_vsi.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kPrefix = "/vsireliefscope/";

struct Registered {
    int descriptor;
    uint64_t length;
};

// The files GDAL may open under the prefix, by their path after it (GDAL
// hands the callbacks the path without the prefix).
std::mutex registryMutex;
std::map<std::string, Registered>& registry() {
    static std::map<std::string, Registered> files;
    return files;
}

bool find(const char* path, Registered& file) {
    const std::lock_guard<std::mutex> lock(registryMutex);
    const auto found = registry().find(path);
    if (found == registry().end()) return false;
    file = found->second;
    return true;
}

// One open handle: the file and where it is being read.
struct Handle {
    Registered file;
    uint64_t offset = 0;
    bool ended = false;
};

void* openFile(void*, const char* path, const char* access) {
    Registered file{};
    if (std::strcmp(access, "r") != 0 && std::strcmp(access, "rb") != 0) return nullptr;
    if (!find(path, file)) return nullptr;
    return new (std::nothrow) Handle{file};
}

int statFile(void*, const char* path, VSIStatBufL* status, int) {
    Registered file{};
    if (!find(path, file)) return -1;
    std::memset(status, 0, sizeof *status);
    status->st_mode = S_IFREG | S_IRUSR;
    status->st_size = static_cast<off_t>(file.length);
    return 0;
}

vsi_l_offset tellFile(void* handle) { return static_cast<Handle*>(handle)->offset; }

int seekFile(void* opened, vsi_l_offset offset, int whence) {
    Handle& handle = *static_cast<Handle*>(opened);
    if (whence == SEEK_SET) handle.offset = offset;
    else if (whence == SEEK_CUR) handle.offset += offset;
    else if (whence == SEEK_END) handle.offset = handle.file.length + offset;
    else return -1;
    handle.ended = false;
    return 0;
}

size_t readFile(void* opened, void* into, size_t size, size_t count) {
    Handle& handle = *static_cast<Handle*>(opened);
    if (size == 0 || count == 0) return 0;
    const uint64_t left = handle.offset < handle.file.length ? handle.file.length - handle.offset : 0;
    const uint64_t wanted = std::min<uint64_t>(uint64_t{size} * count, left);
    uint64_t got = 0;
    while (got < wanted) {
        const ssize_t n = pread(handle.file.descriptor, static_cast<char*>(into) + got, wanted - got,
                                static_cast<off_t>(handle.offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<uint64_t>(n);
    }
    handle.offset += got;
    if (got < uint64_t{size} * count) handle.ended = true;
    return static_cast<size_t>(got / size);
}

int endOfFile(void* handle) { return static_cast<Handle*>(handle)->ended; }

int closeFile(void* handle) {
    delete static_cast<Handle*>(handle);
    return 0;
}

bool installHandler() {
    static const bool installed = [] {
        VSIFilesystemPluginCallbacksStruct* callbacks = VSIAllocFilesystemPluginCallbacksStruct();
        callbacks->open = openFile;
        callbacks->stat = statFile;
        callbacks->tell = tellFile;
        callbacks->seek = seekFile;
        callbacks->read = readFile;
        callbacks->eof = endOfFile;
        callbacks->close = closeFile;
        const bool done = VSIInstallPluginHandler(kPrefix, callbacks) == 0;
        VSIFreeFilesystemPluginCallbacksStruct(callbacks);
        return done;
    }();
    return installed;
}

}  // namespace

GdalDescriptorFile::GdalDescriptorFile(int descriptor, uint64_t length, const std::string& name) {
    if (!installHandler()) return;
    // The handle's address tells apart the files of loads running at once.
    char folder[64];
    std::snprintf(folder, sizeof folder, "file-%p/", static_cast<const void*>(this));
    const std::string key = folder + name;
    path_ = kPrefix + key;
    const std::lock_guard<std::mutex> lock(registryMutex);
    made_ = registry().emplace(key, Registered{descriptor, length}).second;
}

GdalDescriptorFile::~GdalDescriptorFile() {
    if (!made_) return;
    const std::lock_guard<std::mutex> lock(registryMutex);
    registry().erase(path_.substr(std::strlen(kPrefix)));
}
