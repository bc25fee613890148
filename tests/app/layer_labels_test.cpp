// The names of a layer's places, written beside their dots.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "app/window/layer_labels.h"
#include "support/frame_readback.h"
#include "support/gl_context.h"

namespace {

TEST(LayerLabels, NamesBecomeWhatTheBitmapFontsCanWrite) {
    // Each character that cannot be written becomes one question mark however many bytes it has,
    // so the six bytes of the third name give two. Control characters are dropped without a mark.
    // The e after \xa9 is spelled \x65 because a plain e is a hex digit and would join the escape.
    const std::pair<std::string, std::string> cases[] = {
        {"Refuge", "Refuge"},
        {"Cr\xc3\xaate de l'\xc3\x89p\xc3\xa9\x65", "Cr\xeate de l'\xc9p\xe9\x65"},  // UTF-8 to Latin-1
        {"\xe5\xaf\x8c\xe5\xa3\xab", "??"},                                              // no glyph
        {"a\tb\nc\x1b", "abc"},                                                          // control characters
        {"cut \xc3", "cut ?"},                                                           // a cut character
        {std::string(100, 'x'), std::string(kLongestLabel, 'x')},
    };
    for (const auto& [name, text] : cases) EXPECT_EQ(labelText(name), text) << name;
}

TEST(LayerLabels, ANameIsWrittenToTheRightOfItsAnchorAndNothingElse) {
    ensureGlWindow();
    constexpr int kSize = 128;
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The anchor keeps only a pointer to the name, so the string has to outlive the drawing.
    const std::string name = "Summit";
    LabelAnchor anchor;
    anchor.x = 40;
    anchor.y = 60;
    anchor.name = &name;
    drawLayerLabels({anchor}, kSize, kSize);
    const std::vector<uint8_t> colours = readColours(kSize);
    int white = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const uint8_t* p = &colours[4 * (static_cast<size_t>(y) * kSize + x)];
            if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            // Any pixel that is not black must lie in a box that starts at the anchor, 60 pixels
            // wide and 10 to either side of its height.
            EXPECT_TRUE(x >= anchor.x && x < anchor.x + 60 && std::abs(y - anchor.y) <= 10) << x << ", " << y;
            white += p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
    EXPECT_GT(white, 30);
}

}  // namespace
