#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Writes the whole of a new file into file; on failure returns false with
// the reason (a failed write on file needs none: its error is told).
using FileFiller = std::function<bool(std::FILE* file, std::string& reason)>;

// The system calls that make a written file lasting and give it its name,
// passed in so that a test can race or fail them: the flush to the disk, the
// rename that fails rather than replace a file (renameat2 with
// RENAME_NOREPLACE) and the hard link that stands in for it where a file
// system cannot rename so. Each returns 0, or -1 with errno set.
struct FileCreationCalls {
    std::function<int(int fd)> sync;
    std::function<int(const char* from, const char* to)> renameWithoutReplacing;
    std::function<int(const char* from, const char* to)> link;
};
const FileCreationCalls& systemFileCreationCalls();

// Creates the file at path with what fill writes, never overwriting and never
// leaving part of a file behind: fill writes a temporary file of its own in
// the same folder (created exclusively, so no file that appears there is
// followed), which is flushed to the disk and only then given path's name, in
// one step that fails if any file has that name by then. The temporary is
// removed whatever happens, fill throwing too (which is passed on). On failure returns false with the reason, such
// as "already exists", "is a directory" or "cannot write: No space left on
// device".
bool writeNewFile(const std::string& path, const FileFiller& fill, std::string& reason,
                  const FileCreationCalls& calls = systemFileCreationCalls());

// Whether writeNewFile could take path as things stand: no file has the
// name and its folder is there. Says why not in reason. Only writeNewFile
// itself settles it, but a run that writes many files can stop before the
// first.
bool canCreate(const std::string& path, std::string& reason);

// The same under the first name not yet taken among FOLDER/STEM-001EXT,
// -002 and so on (past 999 the number grows a digit); taken is the path
// written. The file is written once, before any name is tried.
bool writeNumberedFile(const std::string& folder, const std::string& stem, const std::string& extension,
                       const FileFiller& fill, std::string& taken, std::string& reason,
                       const FileCreationCalls& calls = systemFileCreationCalls());
