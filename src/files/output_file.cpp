#include "files/output_file.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/failure.h"

namespace {

constexpr int kMostNumbers = 99999;

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The permissions a file created now gets. umask is read by setting it and
// setting it back, which two threads doing at once (F12 and F9 write on
// workers of their own) could leave at 0: it is read once.
mode_t creationMode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

// A file of a fresh name in folder, created exclusively: an existing file
// or link of that name is never opened.
int createTemporary(const std::string& folder, std::string& temporary, std::string& reason) {
    std::string pattern = inFolder(folder, ".reliefscope-XXXXXX");
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = withSystemError("cannot create a file in its folder", errno);
        return -1;
    }
    temporary = pattern;
    // mkostemp makes files for the owner alone; the file gets what any
    // other file made now would.
    if (::fchmod(fd, creationMode()) != 0) {
        reason = withSystemError("cannot create a file in its folder", errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return -1;
    }
    return fd;
}

// Fills a temporary in folder and leaves it whole on the disk; removes it on
// failure.
bool writeTemporary(const std::string& folder, const FileFiller& fill, const FileCreationCalls& calls,
                    std::string& temporary, std::string& reason) {
    const int fd = createTemporary(folder, temporary, reason);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        reason = withSystemError("cannot write", errno);
        ::close(fd);
        ::unlink(temporary.c_str());
        return false;
    }
    reason.clear();
    errno = 0;
    bool written = false;
    // A filler that throws (one out of memory) leaves no file either.
    try {
        written = fill(file, reason);
    } catch (...) {
        std::fclose(file);
        ::unlink(temporary.c_str());
        throw;
    }
    const int fillError = errno;
    if (!written && reason.empty())
        reason = withSystemError("cannot write", std::ferror(file) && fillError ? fillError : EIO);
    if (written && (std::fflush(file) != 0 || calls.sync(fd) != 0)) {
        reason = withSystemError("cannot write", errno);
        written = false;
    }
    if (std::fclose(file) != 0 && written) {
        reason = withSystemError("cannot write", errno);
        written = false;
    }
    if (!written) ::unlink(temporary.c_str());
    return written;
}

std::string takenReason(const std::string& path) {
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) ? "is a directory" : "already exists";
}

enum class Publish { Done, Taken, Failed };

// Gives the temporary the name path unless something has it already.
Publish publish(const std::string& temporary, const std::string& path, const FileCreationCalls& calls,
                std::string& reason) {
    if (calls.renameWithoutReplacing(temporary.c_str(), path.c_str()) == 0) return Publish::Done;
    int error = errno;
    // Some file systems cannot rename without replacing; a hard link cannot
    // replace either.
    if (error == EINVAL || error == ENOSYS) {
        if (calls.link(temporary.c_str(), path.c_str()) == 0) {
            ::unlink(temporary.c_str());
            return Publish::Done;
        }
        error = errno;
    }
    if (error == EEXIST) {
        reason = takenReason(path);
        return Publish::Taken;
    }
    reason = withSystemError("cannot write", error);
    return Publish::Failed;
}

std::string numberedName(const std::string& folder, const std::string& stem, const std::string& extension, int n) {
    char number[16];
    std::snprintf(number, sizeof number, "-%03d", n);
    return inFolder(folder, stem + number + extension);
}

}  // namespace

const FileCreationCalls& systemFileCreationCalls() {
    static const FileCreationCalls calls{
        ::fsync,
        [](const char* from, const char* to) { return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); },
        ::link,
    };
    return calls;
}

bool writeNewFile(const std::string& path, const FileFiller& fill, std::string& reason,
                  const FileCreationCalls& calls) {
    std::string temporary;
    if (!writeTemporary(folderOf(path), fill, calls, temporary, reason)) return false;
    const bool done = publish(temporary, path, calls, reason) == Publish::Done;
    if (!done) ::unlink(temporary.c_str());
    return done;
}

bool canCreate(const std::string& path, std::string& reason) {
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0) {
        reason = takenReason(path);
        return false;
    }
    if (::stat(folderOf(path).c_str(), &status) != 0) {
        reason = withSystemError("cannot create a file in its folder", errno);
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        reason = withSystemError("cannot create a file in its folder", ENOTDIR);
        return false;
    }
    return true;
}

bool writeNumberedFile(const std::string& folder, const std::string& stem, const std::string& extension,
                       const FileFiller& fill, std::string& taken, std::string& reason,
                       const FileCreationCalls& calls) {
    std::string temporary;
    if (!writeTemporary(folder, fill, calls, temporary, reason)) return false;
    for (int n = 1; n <= kMostNumbers; ++n) {
        taken = numberedName(folder, stem, extension, n);
        switch (publish(temporary, taken, calls, reason)) {
        case Publish::Done: return true;
        case Publish::Taken: continue;
        case Publish::Failed: ::unlink(temporary.c_str()); return false;
        }
    }
    ::unlink(temporary.c_str());
    return fail(reason, "every name up to " + numberedName(folder, stem, extension, kMostNumbers) + " is taken");
}
