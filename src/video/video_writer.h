#pragma once

#include <cstdio>
#include <string>

#include "files/png_encode.h"
#include "video/video_format.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;
struct SwsContext;

// Encodes frames into a video through FFmpeg's libavformat and libavcodec,
// written to a file open for writing at its start: H.264 (or MPEG-4 part 2)
// in MP4, VP9 in WebM, each picture at the quality of a master copy rather
// than the smallest file; or a looping GIF, each frame in the 256 colours
// of its own palette (video/frame_palette.h). Frames come one after
// another, each the size the writer was opened at.
class VideoWriter {
public:
    VideoWriter() = default;
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // False with the reason when the video cannot be started.
    bool open(std::FILE* file, VideoFormat format, int width, int height, int framesPerSecond, std::string& reason);
    // The next frame, rows from the bottom as GL reads them.
    bool add(const RgbPicture& picture, std::string& reason);
    // Sends what the encoder holds back and closes the container.
    bool finish(std::string& reason);

private:
    bool encode(AVFrame* frame, std::string& reason);

    VideoFormat format_ = VideoFormat::Mp4;
    AVFormatContext* container_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVCodecContext* codec_ = nullptr;
    AVStream* stream_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* toYuv_ = nullptr;
    long long nextFrame_ = 0;
};
