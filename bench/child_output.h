#pragma once

#include <string>
#include <vector>

// Runs this benchmark again as `self arguments...`, so that each
// measurement starts in a fresh process, and returns what it printed on
// standard output; nothing when it could not be started or did not end
// with status 0. Without a display when withoutDisplay (DISPLAY unset).
std::string childOutput(const char* self, const std::vector<std::string>& arguments, bool withoutDisplay = false);
