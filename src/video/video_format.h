#pragma once

#include <string>

// The videos --output writes, told by the file's extension in any case:
// .mp4 (H.264, or MPEG-4 part 2 where the installed libavcodec has no H.264
// encoder), .webm (VP9) and .gif.
enum class VideoFormat { Mp4, WebM, Gif };

// The video format of a file named path, or false for any other name.
bool videoFormatOf(const std::string& path, VideoFormat& format);

// The encoder the format takes in the installed FFmpeg libraries: its name,
// or false with the reason when it has none ("no H.264 or MPEG-4 encoder in
// the installed libavcodec").
bool videoEncoderOf(VideoFormat format, std::string& encoder, std::string& reason);

// Whether the format's pictures must be an even number of pixels each way,
// as the 4:2:0 colours of H.264, MPEG-4 and VP9 are.
bool needsEvenSize(VideoFormat format);
