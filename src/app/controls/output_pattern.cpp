/*
 * Splits an output name around its number once, so that each frame's file name is then a plain
 * joining of before, number and after.
 */
#include "app/controls/output_pattern.h"

bool parseOutputPattern(const std::string& out, OutputPattern& pattern, std::string& reason) {
    pattern = {};
    if (out.empty()) {
        reason = "no file name";
        return false;
    }
    const size_t percent = out.find('%');
    if (percent == std::string::npos) {
        pattern.before = out;
        return true;
    }
    size_t end = percent + 1;
    // The width is taken only as 0 and one digit from 1 to 9: "f%03d.png" gives digits 3, before
    // "f" and after ".png", so frame 7 goes to f007.png and frame 1234 to f1234.png. "%0d" is left
    // for the next check, which refuses it.
    if (end + 1 < out.size() && out[end] == '0' && out[end + 1] >= '1' && out[end + 1] <= '9') {
        pattern.digits = out[end + 1] - '0';
        end += 2;
    }
    if (end >= out.size() || out[end] != 'd' || out.find('%', end) != std::string::npos) {
        reason = "'" + out + "' may hold one %d or %0Nd (N from 1 to 9) and no other %";
        return false;
    }
    pattern.before = out.substr(0, percent);
    pattern.after = out.substr(end + 1);
    pattern.numbered = true;
    return true;
}

std::string outputPath(const OutputPattern& pattern, int frame) {
    if (!pattern.numbered) return pattern.before;
    std::string number = std::to_string(frame);
    if (number.size() < static_cast<size_t>(pattern.digits))
        number.insert(0, static_cast<size_t>(pattern.digits) - number.size(), '0');
    return pattern.before + number + pattern.after;
}
