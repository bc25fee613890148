/*
 * Checks that advanceAngle adds spinX to the view's agx at each call and returns the new angle as
 * text, a carriage return first and six decimals last.
 */
#include <gtest/gtest.h>

#include "app/controls/angle_line.h"

namespace {

TEST(AdvanceAngle, GrowsBySpinXOnceACall) {
    ViewState view;
    view.spinX = 0.005;
    std::string line;
    for (int frame = 0; frame < 100; ++frame) line = advanceAngle(view);
    EXPECT_EQ(line, "\ragx = 0.500000");
    EXPECT_DOUBLE_EQ(view.agx, 0.5);
}

TEST(AdvanceAngle, StaysAtZeroWithoutSpinAndShowsEveryDigit) {
    ViewState view;
    EXPECT_EQ(advanceAngle(view), "\ragx = 0.000000");
    view.spinX = -1e20;
    // Fixed notation needs 21 digits before the point here, which a short buffer would cut.
    EXPECT_EQ(advanceAngle(view), "\ragx = -100000000000000000000.000000");
}

}  // namespace
