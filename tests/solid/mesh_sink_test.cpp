/*
 * Checks that a solid's triangles reach a MeshSink just as they reach the STL file. One plan goes
 * through assembleSolid into a sink that records each call, and through writeSolidStl into a file
 * that is read back; the two lists are then compared facet by facet. Cell colours that encode row
 * and column let an upward facet's position be matched with the colour it came with.
 */
#include <array>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "solid/solid_export.h"
#include "support/fixtures.h"
#include "support/stl_mesh.h"

namespace {

struct Taken {
    std::array<Point3f, 3> corners;
    bool coloured;
    MeshColour colour;
};

class RecordingSink : public MeshSink {
public:
    // A null colour means an uncoloured facet. The colour is copied, so a record does not depend
    // on the pointer after the call.
    void triangle(const Point3f& a, const Point3f& b, const Point3f& c, const MeshColour* colour) override {
        taken.push_back({{a, b, c}, colour != nullptr, colour ? *colour : MeshColour{}});
    }
    std::vector<Taken> taken;
};

// A 5 x 4 field of uneven heights, one cell left out (a hole), each cell
// painted a colour of its own.
HeightField colouredField() {
    HeightField field;
    field.columns = 5;
    field.rows = 4;
    for (int32_t r = 0; r < field.rows; ++r)
        for (int32_t c = 0; c < field.columns; ++c) field.heights.push_back(static_cast<float>((r * 7 + c * 3) % 5));
    field.keptCells.assign(static_cast<size_t>(field.cellRows() * field.cellColumns()), 1);
    // Cell (1, 2) touches no outer edge of the 3 x 4 cells, so leaving it out gives the solid
    // inner walls.
    field.keptCells[field.cellIndex(1, 2)] = 0;
    for (int32_t r = 0; r < field.cellRows(); ++r)
        for (int32_t c = 0; c < field.cellColumns(); ++c)
            field.cellColours.push_back({static_cast<uint8_t>(10 * r), static_cast<uint8_t>(10 * c), 200});
    return field;
}

struct SinkCase {
    const char* name;
    double maxErrorMm;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// bytes.
void PrintTo(const SinkCase& c, std::ostream* out) { *out << c.name; }

class MeshSinkTest : public testing::TestWithParam<SinkCase> {};

// The sink is handed exactly the STL's facets, in its order, and each top
// facet the colour of the cell it covers, walls their top's, the bottom none.
TEST_P(MeshSinkTest, TakesTheStlsFacetsWithTheirCellsColours) {
    SolidPlan plan;
    ASSERT_TRUE(planSolid(colouredField(), SolidOptions{40, 2, GetParam().maxErrorMm}, plan));
    RecordingSink sink;
    assembleSolid(plan, sink);

    TempDir dir;
    const std::string path = dir.path("solid.stl");
    std::FILE* file = std::fopen(path.c_str(), "wb");
    SolidFigures figures;
    std::string reason;
    ASSERT_TRUE(writeSolidStl(plan, file, figures, reason)) << reason;
    std::fclose(file);
    const StlMesh stl = readStl(path);
    ASSERT_EQ(stl.facets.size(), sink.taken.size());

    const double cellMm = plan.frame.x[1] - plan.frame.x[0];
    int top = 0, bottom = 0;
    for (size_t k = 0; k < sink.taken.size(); ++k) {
        const Taken& t = sink.taken[k];
        for (size_t n = 0; n < 3; ++n) {
            EXPECT_EQ(stl.facets[k].corners[n][0], t.corners[n].x);
            EXPECT_EQ(stl.facets[k].corners[n][1], t.corners[n].y);
            EXPECT_EQ(stl.facets[k].corners[n][2], t.corners[n].z);
        }
        // Walls standing on the bottom have at most two corners at height 0, so all three mark a
        // bottom facet.
        const bool onBottom = t.corners[0].z == 0 && t.corners[1].z == 0 && t.corners[2].z == 0;
        bottom += onBottom;
        EXPECT_EQ(t.coloured, !onBottom) << "facet " << k;
        // A wall's normal is level, so walls stop here and only upward facets are matched with a
        // cell.
        if (onBottom || stl.facets[k].normal[2] <= 0) continue;
        ++top;
        const double x = (t.corners[0].x + t.corners[1].x + t.corners[2].x) / 3;
        const double y = (t.corners[0].y + t.corners[1].y + t.corners[2].y) / 3;
        // The centroid falls inside the triangle, off the cell's edges, so truncating finds the
        // cell: corners at columns 2, 3 and 2 average 2.33, hence column 2 and green 20.
        const int row = static_cast<int>(y / cellMm), column = static_cast<int>(x / cellMm);
        EXPECT_EQ(t.colour.red, 10 * row) << "facet " << k;
        EXPECT_EQ(t.colour.green, 10 * column) << "facet " << k;
    }
    // Guards against a loop that met no such facets and so checked nothing.
    EXPECT_GT(top, 0);
    EXPECT_GT(bottom, 0);
}

INSTANTIATE_TEST_SUITE_P(Tops, MeshSinkTest, testing::Values(SinkCase{"every_cell", 0}, SinkCase{"simplified", 0.5}),
                         [](const testing::TestParamInfo<SinkCase>& info) { return info.param.name; });

}  // namespace
