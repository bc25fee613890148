/*
 * Decodes a video's best stream into packed RGB frames and measures how far two such frames
 * differ. decodeVideo feeds the stream's packets to the decoder and calls takeFrames after each
 * read, then once more after flushing; takeFrames converts whatever frames are ready and appends
 * them in the order the decoder gives them. The libav objects live in one Decoding, so a throw at
 * any step still frees them.
 */
#include "support/video_file.h"

#include <cmath>
#include <limits>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace {

// What libav hands out, freed however decoding ends.
struct Decoding {
    AVFormatContext* container = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* toRgb = nullptr;
    // These functions accept null, so this also holds when decoding stopped before some of the
    // objects were made.
    ~Decoding() {
        sws_freeContext(toRgb);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&container);
    }
};

// One packet may yield no frame or several, so this receives until the decoder has none left,
// which also makes room in it for the next packet.
void takeFrames(Decoding& d, DecodedVideo& video) {
    while (avcodec_receive_frame(d.codec, d.frame) == 0) {
        // Reuses the converter while size and format stay the same and makes a new one when they
        // change.
        d.toRgb = sws_getCachedContext(d.toRgb, d.frame->width, d.frame->height,
                                       static_cast<AVPixelFormat>(d.frame->format), d.frame->width, d.frame->height,
                                       AV_PIX_FMT_RGB24, SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        std::vector<uint8_t> rgb(static_cast<size_t>(d.frame->width) * static_cast<size_t>(d.frame->height) * 3);
        uint8_t* planes[1] = {rgb.data()};
        // Rows are packed without padding, so pixel (x, y) starts at 3 * (y * width + x) and
        // frames can be compared byte by byte.
        const int strides[1] = {3 * d.frame->width};
        sws_scale(d.toRgb, d.frame->data, d.frame->linesize, 0, d.frame->height, planes, strides);
        video.frames.push_back(std::move(rgb));
    }
}

}  // namespace

DecodedVideo decodeVideo(const std::string& path) {
    Decoding d;
    if (avformat_open_input(&d.container, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(d.container, nullptr) < 0)
        throw std::runtime_error(path + ": libavformat cannot open it");
    const AVCodec* decoder = nullptr;
    const int stream = av_find_best_stream(d.container, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) throw std::runtime_error(path + ": no video stream that decodes");
    const AVStream* video = d.container->streams[stream];
    d.codec = avcodec_alloc_context3(decoder);
    d.frame = av_frame_alloc();
    d.packet = av_packet_alloc();
    if (avcodec_parameters_to_context(d.codec, video->codecpar) < 0 || avcodec_open2(d.codec, decoder, nullptr) < 0)
        throw std::runtime_error(path + ": cannot start the decoder");
    DecodedVideo out;
    out.codec = decoder->name;
    out.width = video->codecpar->width;
    out.height = video->codecpar->height;
    // A fraction in the file: 30000/1001 becomes about 29.97.
    out.framesPerSecond = av_q2d(video->avg_frame_rate);
    while (av_read_frame(d.container, d.packet) >= 0) {
        // Packets of other streams, such as sound, are read but not decoded.
        if (d.packet->stream_index == stream && avcodec_send_packet(d.codec, d.packet) < 0)
            throw std::runtime_error(path + ": a packet does not decode");
        av_packet_unref(d.packet);
        takeFrames(d, out);
    }
    // A null packet tells the decoder that the input has ended, so it gives up the frames it held
    // back for reordering; without it the last ones could be missing.
    avcodec_send_packet(d.codec, nullptr);
    takeFrames(d, out);
    return out;
}

// Ten times the logarithm of 255 squared over the mean squared difference: bytes all off by 1 give
// about 48.1 dB, all off by 10 about 28.1. Empty or unequally sized input gives 0, the mark of a
// poor match, so a threshold test fails on it.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 0;
    double squares = 0;
    for (size_t k = 0; k < a.size(); ++k) {
        const double difference = static_cast<double>(a[k]) - b[k];
        squares += difference * difference;
    }
    // Equal frames are answered here, before the division by a zero mean.
    if (squares == 0) return std::numeric_limits<double>::infinity();
    return 10 * std::log10(255.0 * 255.0 / (squares / static_cast<double>(a.size())));
}
