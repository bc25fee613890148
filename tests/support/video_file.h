#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A video file decoded back through libavformat and libavcodec, every frame
// as 8-bit RGB rows from the top.
struct DecodedVideo {
    std::string codec;  // libavcodec's name of the stream's codec
    int width = 0, height = 0;
    double framesPerSecond = 0;
    std::vector<std::vector<uint8_t>> frames;
};

// Throws, with the reason, when the file holds no video that decodes.
DecodedVideo decodeVideo(const std::string& path);

// The peak signal-to-noise ratio of b against a, in decibels, over all
// channels; infinite when they are equal.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);
