/*
 * Copies the colours and depths of the current GL context out with glReadPixels; both take four
 * bytes a pixel, so GL's default row alignment of four adds no padding.
 */
#include "support/frame_readback.h"

#include <cstddef>

#include <GL/gl.h>

std::vector<uint8_t> readColours(int size) {
    std::vector<uint8_t> colours(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, colours.data());
    return colours;
}

std::vector<uint32_t> readDepths(int size) {
    std::vector<uint32_t> depths(static_cast<size_t>(size) * static_cast<size_t>(size));
    glReadPixels(0, 0, size, size, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depths.data());
    return depths;
}
