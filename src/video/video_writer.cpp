/*
 * Encodes RGB pictures into a video with the FFmpeg libraries and writes it through an already
 * open stdio file. The calls go in order: open sets up container, encoder and frame and writes the
 * header, add converts and encodes one picture at a time, and finish drains the encoder and writes
 * the trailer. One frame and one packet are reused throughout, and encode is the single path from
 * a frame to the container. The file itself is not closed here, so it must stay open until finish
 * has returned.
 */
#include "video/video_writer.h"

#include <cerrno>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include "video/frame_palette.h"

namespace {

constexpr int kIoBufferBytes = 1 << 16;

// A short write becomes an I/O error, so a full disk shows up as a failure and not as a truncated
// video.
int writeBytes(void* file, uint8_t* data, int size) {
    return std::fwrite(data, 1, static_cast<size_t>(size), static_cast<std::FILE*>(file)) == static_cast<size_t>(size)
               ? size
               : AVERROR(EIO);
}

// MP4 goes back to its start to fill in the sizes once the frames are known.
int64_t seekTo(void* opaque, int64_t offset, int whence) {
    std::FILE* file = static_cast<std::FILE*>(opaque);
    // With this flag the library asks for the size and not for a move; a negative answer says that
    // it is not available.
    if (whence & AVSEEK_SIZE) return -1;
    // AVSEEK_FORCE is a flag of FFmpeg's own that fseeko does not know, so it is masked out of
    // whence.
    if (fseeko(file, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
    return ftello(file);
}

std::string libraryError(const char* what, int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return std::string(what) + ": " + text;
}

const char* containerOf(VideoFormat format) {
    switch (format) {
    case VideoFormat::Mp4: return "mp4";
    case VideoFormat::WebM: return "webm";
    case VideoFormat::Gif: return "gif";
    }
    return "mp4";
}

// Near-lossless settings, quick to encode: the turntable is the master the
// user cuts and shares from.
void setQuality(AVCodecContext* codec, const std::string& encoder) {
    // The options are private to each encoder, hence the choice by encoder name and not by format.
    // They must be set before the encoder is opened.
    if (encoder == "libx264") {
        av_opt_set(codec->priv_data, "preset", "veryfast", 0);
        av_opt_set(codec->priv_data, "crf", "16", 0);
    } else if (encoder == "libvpx-vp9") {
        // For libvpx-vp9 a bit rate of zero makes crf a constant quality; with a rate set, crf
        // would only bound the quality within it.
        codec->bit_rate = 0;
        av_opt_set(codec->priv_data, "crf", "20", 0);
        av_opt_set(codec->priv_data, "deadline", "realtime", 0);
        av_opt_set(codec->priv_data, "cpu-used", "8", 0);
        av_opt_set(codec->priv_data, "row-mt", "1", 0);
    } else if (encoder == "mpeg4") {
        // A fixed quantiser of 2, given in the lambda units that global_quality uses.
        codec->flags |= AV_CODEC_FLAG_QSCALE;
        codec->global_quality = FF_QP2LAMBDA * 2;
    }
}

}  // namespace

// Also cleans up after an open that stopped halfway: FFmpeg's free functions accept null, and io_
// is checked before its buffer is touched. The buffer is freed through io_ because the library may
// have replaced the one first given to it. The container does not free a custom io_, so that is
// done separately.
VideoWriter::~VideoWriter() {
    sws_freeContext(toYuv_);
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    avcodec_free_context(&codec_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
    avformat_free_context(container_);
}

bool VideoWriter::open(std::FILE* file, VideoFormat format, int width, int height, int framesPerSecond,
                       std::string& reason) {
    format_ = format;
    // Failures come back as the reason; the libraries' own notes would
    // only crowd the console.
    av_log_set_level(AV_LOG_QUIET);
    std::string encoderName;
    if (!videoEncoderOf(format, encoderName, reason)) return false;
    const AVCodec* encoder = avcodec_find_encoder_by_name(encoderName.c_str());
    int error = avformat_alloc_output_context2(&container_, nullptr, containerOf(format), nullptr);
    if (error < 0) {
        reason = libraryError("cannot make the video", error);
        return false;
    }
    // Must come from av_malloc, since the I/O context may free or reallocate it with FFmpeg's own
    // functions.
    unsigned char* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    io_ = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 1, file, nullptr, writeBytes, seekTo) : nullptr;
    stream_ = avformat_new_stream(container_, nullptr);
    codec_ = avcodec_alloc_context3(encoder);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (!buffer || !io_ || !stream_ || !codec_ || !frame_ || !packet_) {
        // Once io_ exists it holds the buffer and the destructor frees both; without it the buffer
        // would be lost here.
        if (!io_) av_free(buffer);
        reason = "cannot make the video: out of memory";
        return false;
    }
    container_->pb = io_;
    codec_->width = width;
    codec_->height = height;
    // One tick is one frame, so frame numbers serve as timestamps: at 25 frames per second, frame
    // 50 is shown at 2 seconds.
    codec_->time_base = {1, framesPerSecond};
    codec_->framerate = {framesPerSecond, 1};
    codec_->pix_fmt = format == VideoFormat::Gif ? AV_PIX_FMT_PAL8 : AV_PIX_FMT_YUV420P;
    // Allows at most a second between key frames, which keeps seeking quick.
    codec_->gop_size = framesPerSecond;
    // Frames in the order they are shown, so that every player and editor
    // starts at the first.
    codec_->max_b_frames = 0;
    // Zero lets the encoder choose the number of threads.
    codec_->thread_count = 0;
    // Some containers, MP4 among them, keep the codec's headers once at the file level. The
    // encoder has to know this before it is opened.
    if (container_->oformat->flags & AVFMT_GLOBALHEADER) codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    setQuality(codec_, encoderName);
    if ((error = avcodec_open2(codec_, encoder, nullptr)) < 0 ||
        (error = avcodec_parameters_from_context(stream_->codecpar, codec_)) < 0) {
        reason = libraryError(("cannot start the " + encoderName + " encoder").c_str(), error);
        return false;
    }
    // Only a wish: writing the header may change the stream's time base, which is why encode
    // rescales each packet.
    stream_->time_base = codec_->time_base;
    frame_->format = codec_->pix_fmt;
    frame_->width = width;
    frame_->height = height;
    // The buffer is sized from the format, width and height just set, so those assignments must
    // come first.
    if ((error = av_frame_get_buffer(frame_, 0)) < 0 || (error = avformat_write_header(container_, nullptr)) < 0) {
        reason = libraryError("cannot start the video", error);
        return false;
    }
    // GIF frames are filled with palette indices directly and need no converter.
    if (format != VideoFormat::Gif) {
        toYuv_ = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, AV_PIX_FMT_YUV420P,
                                SWS_BICUBIC | SWS_ACCURATE_RND, nullptr, nullptr, nullptr);
        if (!toYuv_) {
            reason = "cannot convert the frames to YUV";
            return false;
        }
    }
    return true;
}

bool VideoWriter::add(const RgbPicture& picture, std::string& reason) {
    // The encoder may still hold a reference to the last picture's buffers. This gives the frame
    // fresh ones in that case, so that filling it does not alter a picture being encoded.
    int error = av_frame_make_writable(frame_);
    if (error < 0) {
        reason = libraryError("cannot encode a frame", error);
        return false;
    }
    if (format_ == VideoFormat::Gif) {
        const PalettePicture indexed = paletteOf(picture);
        // Copied row by row, because linesize may be wider than the picture for alignment.
        for (int32_t row = 0; row < picture.height; ++row)
            std::memcpy(frame_->data[0] + static_cast<ptrdiff_t>(row) * frame_->linesize[0],
                        &indexed.indices[static_cast<size_t>(row) * static_cast<size_t>(picture.width)],
                        static_cast<size_t>(picture.width));
        // PAL8 frames carry their palette in the second plane: 256 entries of 4 bytes, 1024 in
        // all.
        std::memcpy(frame_->data[1], indexed.palette.data(), sizeof indexed.palette);
    } else {
        // From the top row, which RgbPicture holds last.
        const int stride = 3 * picture.width;
        const uint8_t* top = picture.rgb.data() + static_cast<ptrdiff_t>(stride) * (picture.height - 1);
        // The negative stride walks backwards through memory and so turns the picture over. For 4
        // x 3 pixels the stride is 12 bytes, and the rows are read at offsets 24, 12 and 0.
        const int strides[1] = {-stride};
        sws_scale(toYuv_, &top, strides, 0, picture.height, frame_->data, frame_->linesize);
    }
    frame_->pts = nextFrame_++;
    return encode(frame_, reason);
}

// Sends one frame and then takes out all the packets that are ready, so the encoder has room for
// the next. EAGAIN means it wants more input. A null frame starts the draining, which ends with
// AVERROR_EOF; no frame can be sent after that.
bool VideoWriter::encode(AVFrame* frame, std::string& reason) {
    int error = avcodec_send_frame(codec_, frame);
    while (error >= 0) {
        error = avcodec_receive_packet(codec_, packet_);
        if (error == AVERROR(EAGAIN) || error == AVERROR_EOF) return true;
        if (error < 0) break;
        // Each frame is shown for one tick; without it MP4 would end the
        // video before its last frame.
        if (packet_->duration == 0) packet_->duration = 1;
        // Turns encoder ticks into the stream's: at 25 frames per second and a stream base of
        // 1/12800, tick 3 becomes 3 x 512 = 1536.
        av_packet_rescale_ts(packet_, codec_->time_base, stream_->time_base);
        packet_->stream_index = stream_->index;
        // The library takes over the packet's data and leaves packet_ blank, ready for the next
        // round.
        error = av_interleaved_write_frame(container_, packet_);
    }
    reason = libraryError("cannot encode a frame", error);
    return false;
}

bool VideoWriter::finish(std::string& reason) {
    // Packets still held in the encoder must be written before the trailer, which closes the
    // container's structure.
    if (!encode(nullptr, reason)) return false;
    const int error = av_write_trailer(container_);
    // Pushes the last buffered bytes to writeBytes before io_->error is read, as a failed write
    // may show up only then.
    avio_flush(io_);
    if (error < 0 || io_->error < 0) {
        reason = libraryError("cannot write", error < 0 ? error : io_->error);
        return false;
    }
    return true;
}
