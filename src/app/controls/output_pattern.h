#pragma once

#include <string>

// Where --output writes: one file, or a turntable's frames when the name
// holds one %d or %0Nd (N from 1 to 9), which each frame's number fills.
struct OutputPattern {
    std::string before, after;
    bool numbered = false;
    int digits = 0;  // the N of %0Nd; 0 for %d
};

// Reads OUT; a name with any other %, or with two numbers, is refused with
// the reason.
bool parseOutputPattern(const std::string& out, OutputPattern& pattern, std::string& reason);

// The file that frame goes to.
std::string outputPath(const OutputPattern& pattern, int frame);
