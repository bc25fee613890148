#include "read/gdal_descriptor_file.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include <cpl_vsi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kPrefix = "/vsireliefscope/";

// A file open already, or one opened by its path on the file system each
// time GDAL opens it (descriptor -1), so that many can be registered
// without holding a descriptor each.
struct Registered {
    int descriptor;
    uint64_t length;
    std::string diskPath;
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
    // The descriptor this handle opened itself, closed with it.
    int own = -1;
};

// Opens a registered path's file, never waiting (not for a FIFO's writer
// either), and takes it only if it is a regular file: its length then is
// the one GDAL sees.
bool openOnDisk(Registered& file, int& own) {
    own = ::open(file.diskPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat status {};
    if (own < 0 || fstat(own, &status) != 0 || !S_ISREG(status.st_mode)) {
        if (own >= 0) ::close(own);
        own = -1;
        return false;
    }
    file.descriptor = own;
    file.length = static_cast<uint64_t>(status.st_size);
    return true;
}

void* openFile(void*, const char* path, const char* access) {
    Registered file{};
    if (std::strcmp(access, "r") != 0 && std::strcmp(access, "rb") != 0) return nullptr;
    if (!find(path, file)) return nullptr;
    int own = -1;
    if (file.descriptor < 0 && !openOnDisk(file, own)) return nullptr;
    Handle* handle = new (std::nothrow) Handle{file, 0, false, own};
    if (!handle && own >= 0) ::close(own);
    return handle;
}

int statFile(void*, const char* path, VSIStatBufL* status, int) {
    Registered file{};
    if (!find(path, file)) return -1;
    if (file.descriptor < 0) {
        struct stat onDisk {};
        if (::stat(file.diskPath.c_str(), &onDisk) != 0 || !S_ISREG(onDisk.st_mode)) return -1;
        file.length = static_cast<uint64_t>(onDisk.st_size);
    }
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

int closeFile(void* opened) {
    Handle* handle = static_cast<Handle*>(opened);
    if (handle->own >= 0) ::close(handle->own);
    delete handle;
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


// Registers file under a path of its own, which it returns ("" when it
// cannot). No path is ever given twice, so that nothing GDAL keeps of a
// file (its pool of open datasets, its block cache) is taken for another
// registered later, as a reload's.
std::string registerFile(const std::string& name, Registered file) {
    if (!installHandler()) return "";
    static std::atomic<uint64_t> registered{0};
    const std::string folder = "file-" + std::to_string(registered++) + "/";
    const std::string key = folder + name;
    const std::lock_guard<std::mutex> lock(registryMutex);
    return registry().emplace(key, std::move(file)).second ? kPrefix + key : "";
}

void unregisterFile(const std::string& path) {
    if (path.empty()) return;
    const std::lock_guard<std::mutex> lock(registryMutex);
    registry().erase(path.substr(std::strlen(kPrefix)));
}

}  // namespace

GdalDescriptorFile::GdalDescriptorFile(int descriptor, uint64_t length, const std::string& name)
    : path_(registerFile(name, Registered{descriptor, length, ""})), made_(!path_.empty()) {}

GdalDescriptorFile::~GdalDescriptorFile() { unregisterFile(path_); }

GdalPathFile::GdalPathFile(const std::string& diskPath, const std::string& name)
    : path_(registerFile(name, Registered{-1, 0, diskPath})), made_(!path_.empty()) {}

GdalPathFile::~GdalPathFile() { unregisterFile(path_); }
