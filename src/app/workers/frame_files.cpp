/*
 * Names saved frames after their picture and encodes them as PNG.
 */
#include "app/workers/frame_files.h"

FileFiller pngFiller(const RgbPicture& picture) {
    // The picture is captured by reference and must outlive the filler.
    return [&picture](std::FILE* file, std::string& reason) { return writePng(file, picture, reason); };
}

std::string pictureStem(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A leading dot stays: ".bmp" is kept whole.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name.empty() ? "reliefscope" : name;
}
