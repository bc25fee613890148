#pragma once

#include <string>

// The extension of the file path names, its dot included, in lower case:
// ".glb" for "Relief.GLB"; empty when the name has none.
std::string lowerCaseExtension(const std::string& path);
