// Lines raised on the printed solid's top.
#include <cmath>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "solid/line_emboss.h"
#include "solid/solid_export.h"
#include "support/stl_mesh.h"

namespace {

// A flat field of size x size points one unit apart, every cell kept, 10
// units high.
HeightField flatField(int32_t size) {
    HeightField field;
    field.columns = field.rows = size;
    field.heights.assign(static_cast<size_t>(size) * static_cast<size_t>(size), 10.0f);
    // Cells lie between points, so there is one fewer each way: 81 x 81 points make 80 x 80 cells.
    field.keptCells.assign(static_cast<size_t>(size - 1) * static_cast<size_t>(size - 1), 1);
    return field;
}

TEST(LineEmboss, RaisesThePointsWithinHalfAMillimetreOrHalfACellOfTheLines) {
    struct Case {
        const char* name;
        double widthMm;  // over 80 units: 0.25 mm or 2 mm a point
        double row;      // of the line, along the rows from column 10 to 70
        int32_t firstRaised, lastRaised;
        int32_t firstColumn, lastColumn;  // raised on the line's row
    };
    // The wider of the two reaches decides. At 20 mm a point is 0.25 mm, so half a millimetre is 2
    // points: rows 38 to 42, columns 8 to 72. At 160 mm a point is 2 mm and half a millimetre only
    // 0.25 of one, so half a cell decides, which just reaches rows 40 and 41 from 40.5.
    const Case cases[] = {
        {"fine lattice", 20, 40, 38, 42, 8, 72},
        {"coarse lattice, the line between two rows", 160, 40.5, 40, 41, 10, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeightField field = flatField(81);
        // The ends of a line are given as column, then row.
        field.embossedLines = {{{10, c.row}, {70, c.row}}};
        SolidOptions options;
        options.widthMm = c.widthMm;
        options.embossMm = 1.5;
        SolidPlan plan;
        ASSERT_TRUE(planSolid(std::move(field), options, plan));
        // Field heights are in units, not millimetres: 1.5 mm is 6 units at 0.25 mm a unit and
        // 0.75 at 2 mm.
        const double rise = 1.5 / plan.frame.mmPerUnit;
        for (int32_t r = 0; r < 81; ++r)
            for (int32_t col = 0; col < 81; ++col) {
                const bool raised = plan.field.heightAt(r, col) > 10.0f;
                const int32_t onRow = static_cast<int32_t>(std::floor(c.row));
                // Columns are settled only on the line's own row. On the other raised rows the
                // reach past the line's ends shrinks with distance, so there only the rise of a
                // raised point is checked.
                const bool expected = r >= c.firstRaised && r <= c.lastRaised &&
                                      (r != onRow || (col >= c.firstColumn && col <= c.lastColumn)) && col >= 8 &&
                                      col <= 72;
                if (r == onRow) {
                    EXPECT_EQ(raised, expected) << r << ", " << col;
                }
                if (raised) {
                    EXPECT_NEAR(plan.field.heightAt(r, col), 10 + rise, 1e-4);
                }
                if (r < c.firstRaised || r > c.lastRaised) {
                    EXPECT_FALSE(raised) << r << ", " << col;
                }
            }
        EXPECT_NEAR(plan.frame.heightMm(), options.baseMm + 1.5, 1e-4);
        // Still one closed solid.
        const std::string path = testing::TempDir() + "emboss.stl";
        std::FILE* file = std::fopen(path.c_str(), "wb");
        SolidFigures figures;
        std::string reason;
        ASSERT_TRUE(writeSolidStl(plan, file, figures, reason)) << reason;
        // Closing flushes what is still buffered, so it has to come before the file is read back.
        std::fclose(file);
        EXPECT_EQ(closedSurfaceProblem(readStl(path)), "");
        std::remove(path.c_str());
    }
}

TEST(LineEmboss, NoHeightOrNoLineLeavesTheFieldAsItWas) {
    for (const double mm : {0.0, 1.0}) {
        HeightField field = flatField(5);
        // Each pass lacks one of the two: 0 mm has a line, 1 mm has none.
        if (mm == 0) field.embossedLines = {{{0, 0}, {4, 4}}};
        SolidOptions options;
        options.embossMm = mm;
        SolidPlan plan;
        ASSERT_TRUE(planSolid(std::move(field), options, plan));
        for (const float h : plan.field.heights) EXPECT_EQ(h, 10.0f);
    }
}

}  // namespace
