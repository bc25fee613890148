/*
 * Finds a height unit's length in metres by exact, case-sensitive match with two lists of names;
 * "Feet" falls through to 1.
 */
#include "grid/height_unit.h"

double metresPerHeightUnit(const std::string& unit) {
    const char* const feet[] = {"ft", "foot", "feet", "international foot"};
    const char* const surveyFeet[] = {"us-ft", "ftUS", "US survey foot", "US survey feet"};
    for (const char* name : feet)
        if (unit == name) return 0.3048;
    for (const char* name : surveyFeet)
        if (unit == name) return 1200.0 / 3937;
    return 1;
}
