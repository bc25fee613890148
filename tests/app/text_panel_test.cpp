/*
 * Draws the key map panel in OpenGL's feedback mode and checks what would reach the window. Each
 * drawing comes back as a list of primitives with window coordinates, from which the characters
 * are counted and the bounds tested. Windows large enough must show as many characters as the key
 * map holds, and smaller ones fewer but some. A last test compares the GL state before and after a
 * drawing. The tests share one GL context, so each puts back the viewport or matrix it changed.
 */
#include "app/window/text_panel.h"

#include <array>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "app/controls/help.h"
#include "support/feedback.h"
#include "support/gl_context.h"

namespace {

struct Drawn {
    size_t characters = 0;
    bool allInside = true;
};

// What the key map panel draws in a width x height viewport: its characters
// (one bitmap each) and whether every bitmap and the panel lie inside.
Drawn keyMapDrawnIn(int width, int height) {
    ensureGlWindow();
    glViewport(0, 0, width, height);
    const std::vector<FedPrimitive> drawn = captureFeedback([&] { drawTextPanel(keyMapLines(), width, height); });
    // Back to the starting window's size, for the next test that draws in the shared context.
    glViewport(0, 0, 640, 640);
    Drawn result;
    for (const FedPrimitive& primitive : drawn) {
        if (primitive.kind == GL_BITMAP_TOKEN) ++result.characters;
        // The edges count as inside. One vertex outside makes the result false for good.
        for (const FedVertex& v : primitive.vertices)
            result.allInside = result.allInside && v.x >= 0 && v.x <= width && v.y >= 0 && v.y <= height;
    }
    return result;
}

// Counts names and texts alike, one bitmap being expected for each character, spaces included.
size_t keyMapCharacters() {
    size_t count = 0;
    for (const PanelLine& line : keyMapLines()) count += line.name.size() + line.text.size();
    return count;
}

// In the starting window and, in a smaller font, in one half its width.
TEST(TextPanel, ShowsTheWholeKeyMapInWindowsLargeEnough) {
    for (const auto& [width, height] : {std::array{640, 640}, std::array{320, 640}}) {
        const Drawn drawn = keyMapDrawnIn(width, height);
        EXPECT_EQ(drawn.characters, keyMapCharacters()) << width << " x " << height;
        EXPECT_TRUE(drawn.allInside) << width << " x " << height;
    }
}

TEST(TextPanel, StaysInsideSmallerWindowsLeavingOutWhatDoesNotFit) {
    // Short, then small both ways, then tiny: even at 60 x 40 something must be drawn.
    for (const auto& [width, height] : {std::array{640, 200}, std::array{200, 150}, std::array{60, 40}}) {
        const Drawn drawn = keyMapDrawnIn(width, height);
        EXPECT_TRUE(drawn.allInside) << width << " x " << height;
        EXPECT_GT(drawn.characters, 0u) << width << " x " << height;
        EXPECT_LT(drawn.characters, keyMapCharacters()) << width << " x " << height;
    }
}

TEST(TextPanel, LeavesTheGlStateAsItFoundIt) {
    ensureGlWindow();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A matrix other than the identity, so that a panel that merely reset it would be noticed.
    glRotated(60, 1, 0, 0);
    glEnable(GL_DEPTH_TEST);
    std::array<GLdouble, 16> modelView{}, projection{}, after{}, projectionAfter{};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    drawTextPanel(keyMapLines(), 640, 640);
    glGetDoublev(GL_MODELVIEW_MATRIX, after.data());
    glGetDoublev(GL_PROJECTION_MATRIX, projectionAfter.data());
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(after, modelView);
    EXPECT_EQ(projectionAfter, projection);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Takes the 60 degree turn off again, which would otherwise tilt what later tests draw.
    glLoadIdentity();
}

}  // namespace
