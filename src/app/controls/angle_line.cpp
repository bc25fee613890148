/*
 * Adds one spin step to the angle and formats it, measuring the text before writing it.
 */
#include "app/controls/angle_line.h"

#include <cstdio>

std::string advanceAngle(ViewState& view) {
    view.agx += view.spinX;
    const char* const format = "\ragx = %f";
    std::string line(static_cast<size_t>(std::snprintf(nullptr, 0, format, view.agx)), '\0');
    // The extra byte is the string's own terminator, where snprintf puts its NUL.
    std::snprintf(line.data(), line.size() + 1, format, view.agx);
    return line;
}
