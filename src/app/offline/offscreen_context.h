#pragma once

#include <string>

// A GL context that needs no window and no display: Mesa reached through
// EGL's surfaceless platform, drawing into a framebuffer object of its own
// with the buffers Mesa gives the window (8-bit red, green, blue and alpha,
// 32-bit depth), so that frames come out as the window draws them. It
// draws upside down, as a window stores its rows: its frames are read back
// with their rows from the top.
class OffscreenContext {
public:
    OffscreenContext() = default;
    ~OffscreenContext();
    OffscreenContext(const OffscreenContext&) = delete;
    OffscreenContext& operator=(const OffscreenContext&) = delete;

    // Makes the context current with a width x height framebuffer bound; on
    // failure returns false with the reason.
    bool open(int width, int height, std::string& reason);

private:
    void* display_ = nullptr;
    void* context_ = nullptr;
};
