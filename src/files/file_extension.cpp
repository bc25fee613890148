/*
 * Finds a path's extension from its text alone.
 */
#include "files/file_extension.h"

#include <cctype>

std::string lowerCaseExtension(const std::string& path) {
    const size_t dot = path.rfind('.');
    // In "v1.2/relief" the last dot belongs to a folder.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return "";
    std::string extension = path.substr(dot);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}
