#pragma once

#include <string>

#include "files/output_file.h"
#include "files/png_encode.h"

// Why a frame was not saved when its pixels or its file did not fit in memory.
constexpr const char* kNoMemoryForFrame = "not enough memory to save the frame";

// What fills a new file with the picture as a PNG.
FileFiller pngFiller(const RgbPicture& picture);

// The name saved frames take after a picture: its file name without the
// folder and the last extension ("hills" for "maps/hills.bmp").
std::string pictureStem(const std::string& path);
