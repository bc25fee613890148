// The profile panel g draws along the window's bottom.
#include <cmath>

#include <gtest/gtest.h>

#include <GL/gl.h>

#include "app/window/profile_panel.h"
#include "support/feedback.h"
#include "support/gl_context.h"

namespace {

// 726 m from 455 m down to 413 m and up to 440 m, a hole on the way.
GroundProfile valley() {
    GroundProfile profile;
    profile.onMap = true;
    for (int k = 0; k <= 66; ++k) {
        ProfilePoint point;
        point.distance = 11 * k;
        point.height = k >= 40 && k <= 42 ? NAN : k < 30 ? 455 - 1.4 * k : 413 + 0.75 * (k - 30);
        profile.points.push_back(point);
    }
    return profile;
}

TEST(ProfilePanel, NumbersBothAxesAtRoundStepsAndMarksTheLowestAndHighest) {
    const ProfileChart chart = profileChart(valley(), "m", "m", 640, 160);
    ASSERT_TRUE(chart.hasHeights);
    std::vector<std::string> texts;
    for (const ChartLabel& label : chart.labels) texts.push_back(label.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "200", "400", "600 m", "420", "430", "440", "450 m", "low 413 m",
                                               "high 455 m"}));
    // The hole breaks the line in two.
    ASSERT_EQ(chart.pieces.size(), 2u);
    EXPECT_EQ(chart.pieces[0].size() + chart.pieces[1].size(), 64u);
    // The lowest at 330 m of 726, the highest at the start; the heights
    // span the plotting area.
    EXPECT_NEAR(chart.lowest[0], chart.left + (chart.right - chart.left) * 330.0 / 726, 1e-3);
    EXPECT_FLOAT_EQ(chart.lowest[1], chart.bottom);
    EXPECT_FLOAT_EQ(chart.highest[0], chart.left);
    EXPECT_FLOAT_EQ(chart.highest[1], chart.top);
}

TEST(ProfilePanel, DrawsTheLineTheLabelsAndTheMarksAboveWhatLiesBelowIt) {
    ensureGlWindow();
    glViewport(0, 0, 640, 640);
    const GroundProfile profile = valley();
    const std::vector<FedPrimitive> drawn =
        captureFeedback([&] { EXPECT_EQ(drawProfilePanel(&profile, "m", "m", 640, 640, 30), 160); });
    size_t characters = 0, lineSegments = 0, marks = 0;
    float lowestY = 640;
    for (const FedPrimitive& primitive : drawn) {
        for (const FedVertex& v : primitive.vertices) lowestY = std::min(lowestY, v.y);
        if (primitive.kind == GL_BITMAP_TOKEN) ++characters;
        const bool yellow = !primitive.vertices.empty() && primitive.vertices[0].b < 0.5f && primitive.vertices[0].r > 0.9f;
        if ((primitive.kind == GL_LINE_TOKEN || primitive.kind == GL_LINE_RESET_TOKEN) && yellow) ++lineSegments;
        if (primitive.kind == GL_POINT_TOKEN) ++marks;
    }
    EXPECT_EQ(characters, std::string("0200400600 m420430440450 mlow 413 mhigh 455 m").size());
    EXPECT_EQ(lineSegments, 62u);
    EXPECT_EQ(marks, 2u);
    // Nothing below the strip it stands on.
    EXPECT_GE(lowestY, 30);
    // Without a profile, one line says how to make one.
    const std::vector<FedPrimitive> empty = captureFeedback([&] { drawProfilePanel(nullptr, "m", "m", 640, 640, 0); });
    size_t told = 0;
    for (const FedPrimitive& primitive : empty) told += primitive.kind == GL_BITMAP_TOKEN;
    EXPECT_EQ(told, std::string("profile: click two points of the relief, A and B").size());
}

}  // namespace
