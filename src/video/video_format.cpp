/*
 * Keeps one table that ties each video format to its file extension, the encoders it may use and
 * the message for when none is found. Paths are matched by their lower-cased extension, and the
 * encoder taken is the first one libavcodec knows by name.
 */
#include "video/video_format.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "files/file_extension.h"

namespace {

struct NamedFormat {
    const char* extension;
    VideoFormat format;
    // Tried in turn.
    const char* encoders[2];
    const char* missing;
};

constexpr NamedFormat kFormats[] = {
    {".mp4", VideoFormat::Mp4, {"libx264", "mpeg4"}, "no H.264 or MPEG-4 encoder in the installed libavcodec"},
    {".webm", VideoFormat::WebM, {"libvpx-vp9", nullptr}, "no VP9 encoder (libvpx-vp9) in the installed libavcodec"},
    {".gif", VideoFormat::Gif, {"gif", nullptr}, "no GIF encoder in the installed libavcodec"},
};

const NamedFormat& named(VideoFormat format) {
    for (const NamedFormat& entry : kFormats)
        if (entry.format == format) return entry;
    // Reached only by a value outside the table.
    return kFormats[0];
}

}  // namespace

bool videoFormatOf(const std::string& path, VideoFormat& format) {
    const std::string extension = lowerCaseExtension(path);
    for (const NamedFormat& entry : kFormats)
        if (extension == entry.extension) {
            format = entry.format;
            return true;
        }
    return false;
}

bool videoEncoderOf(VideoFormat format, std::string& encoder, std::string& reason) {
    // The null slot of a format with one encoder is passed over. For .mp4, mpeg4 is asked for only
    // when libx264 is not found.
    for (const char* name : named(format).encoders)
        if (name && avcodec_find_encoder_by_name(name)) {
            encoder = name;
            return true;
        }
    reason = named(format).missing;
    return false;
}

bool needsEvenSize(VideoFormat format) { return format != VideoFormat::Gif; }
