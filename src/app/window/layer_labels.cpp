/*
 * Converts place names from UTF-8 to single-byte text and draws each one twice, a black copy one
 * pixel right and down, then the white one over it.
 */
#include "app/window/layer_labels.h"

#include <GL/freeglut.h>

#include "app/window/text_panel.h"

namespace {

// The font's capitals stand about this far above the line it is written on;
// half of it puts a name's middle level with its dot.
constexpr int kHalfCapital = 4;

void writeAt(int x, int y, const std::string& text) {
    // GL takes the current colour when the raster position is set, so glColor has to come before
    // writeAt.
    glRasterPos2i(x, y);
    for (const char c : text) glutBitmapCharacter(GLUT_BITMAP_HELVETICA_12, static_cast<unsigned char>(c));
}

}  // namespace

std::string labelText(const std::string& name) {
    std::string text;
    size_t characters = 0;
    for (size_t k = 0; k < name.size() && characters < kLongestLabel;) {
        const auto byte = static_cast<unsigned char>(name[k]);
        uint32_t code = byte;
        size_t length = 1;
        if (byte >= 0xC0 && byte < 0xE0) length = 2, code = byte & 0x1F;
        else if (byte >= 0xE0 && byte < 0xF0) length = 3, code = byte & 0x0F;
        else if (byte >= 0xF0 && byte < 0xF8) length = 4, code = byte & 0x07;
        else if (byte >= 0x80) code = '?';
        bool whole = k + length <= name.size();
        for (size_t n = 1; whole && n < length; ++n) {
            const auto next = static_cast<unsigned char>(name[k + n]);
            whole = (next & 0xC0) == 0x80;
            // Each following byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 + 0x29 =
            // 0xE9, the Latin-1 e acute.
            code = (code << 6) | (next & 0x3F);
        }
        // A broken or cut-off sequence uses up one byte only, so a valid character right after it
        // is still read.
        k += whole ? length : 1;
        if (!whole) code = '?';
        // Control characters are skipped before the count, so they take no room from the label.
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) continue;
        text += code <= 0xFF ? static_cast<char>(code) : '?';
        ++characters;
    }
    return text;
}

void drawLayerLabels(const std::vector<LabelAnchor>& labels, int width, int height) {
    if (labels.empty()) return;
    const WindowPixels pixels(width, height);
    for (const LabelAnchor& label : labels) {
        const std::string text = labelText(*label.name);
        const int y = label.y - kHalfCapital;
        glColor3f(0, 0, 0);
        writeAt(label.x + 1, y - 1, text);
        glColor3f(1, 1, 1);
        writeAt(label.x, y, text);
    }
}
