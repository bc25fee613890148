#pragma once

#include <string>

// The heights' unit in metres: metres when unstated or unknown, feet
// (international and US survey) by their names.
double metresPerHeightUnit(const std::string& unit);
