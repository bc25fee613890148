/*
 * Reads depth and colours back from the current GL framebuffer, whose rows GL counts from the
 * bottom.
 */
#include "app/workers/frame_pixels.h"

#include <algorithm>

#include <GL/gl.h>

float readFrameDepth(int x, int y, int height) {
    GLfloat depth = 1;
    // At height 600, y 0 reads GL row 599.
    glReadPixels(x, height - 1 - y, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    return depth;
}

RgbPicture readFramePixels(int width, int height, bool rowsFromTop) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    // The buffer has no row padding: at width 5 a row is 15 bytes, which alignment 4 would stretch
    // to 16, past the buffer's end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    if (rowsFromTop) {
        const size_t row = static_cast<size_t>(width) * 3;
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(picture.rgb.begin() + top * row, picture.rgb.begin() + (top + 1) * row,
                             picture.rgb.begin() + bottom * row);
    }
    return picture;
}
