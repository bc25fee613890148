// reliefscope --mesh, run as a user would, without a display, its files read
// back as other tools read them.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/fixtures.h"
#include "support/mesh_files.h"
#include "support/raster_files.h"
#include "support/stl_mesh.h"
#include "support/viewer_process.h"

namespace {

// Runs the viewer with --mesh and reads the results back through a reader for each format. The
// shape is judged against the STL the same options give, and the colours against the pixel grid
// the picture was written from. One parameterized test serves the open surfaces in .glb, .gltf,
// .obj and .ply, while the closed 3MF solid and the map position of a georeferenced mesh have
// tests of their own. The last two tests tell bad arguments, status 2 with the usage line, from
// failed work, status 1 without it, and check that neither leaves a new file.
const std::string kUsageLine = "Usage: reliefscope [OPTION]... PICTURE [HEIGHTS]\n";


// An empty kept leaves nothing out, since no entry has an empty name.
std::vector<std::string> namesBeside(const TempDir& dir, const std::string& kept) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path("")))
        if (entry.path().filename() != kept) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, and the callers compare with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

// What the shared test must know of a format: how to read it, where its colours are kept and which
// files come with it.
struct Format {
    const char* extension;
    ReadMesh (*read)(const std::string& path);
    bool texture;       // else a colour a vertex
    bool texelsFromTop; // glTF counts v down from the image's top
    // In the order the run reports them, ahead of the mesh itself.
    std::vector<std::string> companions;
};

// The .ply row has no texture, so its texelsFromTop is not read.
const Format kFormats[] = {
    {".glb", readGltf, true, true, {}},
    {".gltf", readGltf, true, true, {}},
    {".obj", readObj, true, false, {".png", ".mtl"}},
    {".ply", readPly, false, false, {}},
};

// The STL's top: the facets that face up; walls stand straight and the
// bottom faces down.
std::vector<StlFacet> topOf(const StlMesh& stl) {
    std::vector<StlFacet> top;
    std::copy_if(stl.facets.begin(), stl.facets.end(), std::back_inserter(top),
                 [](const StlFacet& f) { return f.normal[2] > 0; });
    return top;
}

// The first array holds the lows and the second the highs. They start far outside any model, so
// the first corner replaces both; without facets the inverted start values come back.
std::array<std::array<double, 3>, 2> facetBounds(const std::vector<StlFacet>& facets) {
    std::array<std::array<double, 3>, 2> bounds{{{1e30, 1e30, 1e30}, {-1e30, -1e30, -1e30}}};
    for (const StlFacet& f : facets)
        for (const auto& corner : f.corners)
            for (size_t axis = 0; axis < 3; ++axis) {
                // The corner is widened to double because std::min needs both arguments of one
                // type.
                bounds[0][axis] = std::min(bounds[0][axis], double{corner[axis]});
                bounds[1][axis] = std::max(bounds[1][axis], double{corner[axis]});
            }
    return bounds;
}

// googletest finds this by the namespace of Format, so it has to stay beside the type.
void PrintTo(const Format& format, std::ostream* out) { *out << format.extension; }

class MeshFormatTest : public testing::TestWithParam<Format> {};

// Whole and simplified, the mesh is the STL's top in metres (a pixel of a
// picture a metre), x east, y up, z south, and each vertex, by its colour
// or its texel, takes the picture's colour where it stands.
TEST_P(MeshFormatTest, IsTheStlsTopInMetresColouredAsThePicture) {
    const Format& format = GetParam();
    TempDir dir;
    const PixelGrid grid = noisyGrid(30, 20, 4);
    const std::string picture = dir.writeBitmap("hills.bmp", grid);
    for (const char* maxError : {"0", "1.5"}) {
        SCOPED_TRACE(maxError);
        const std::string stl = dir.path(std::string("hills-") + maxError + ".stl");
        const std::string out = dir.path(std::string("hills-") + maxError + format.extension);
        // The reference STL gets the same tolerance and keys, as otherwise the two runs could
        // simplify different reliefs.
        ASSERT_EQ(runViewer({"--stl", stl, "--max-error", maxError, "--keys", "p", picture}).status, 0);
        const Finished run = runViewer({"--mesh", out, "--max-error", maxError, "--keys", "p", picture});
        ASSERT_EQ(run.status, 0) << run.err;
        std::string lines;
        // The search is for the last dot because the stem may hold one too: "hills-1.5.obj" must
        // give "hills-1.5.png", not "hills-1.png".
        for (const std::string& companion : format.companions)
            lines += "reliefscope: wrote " + out.substr(0, out.rfind('.')) + companion + "\n";
        EXPECT_EQ(run.out, lines + "reliefscope: wrote " + out + "\n");
        EXPECT_EQ(run.err, "");

        const ReadMesh mesh = format.read(out);
        const std::vector<StlFacet> top = topOf(readStl(stl));
        EXPECT_EQ(mesh.triangles.size(), top.size());
        const auto bounds = meshBounds(mesh);
        const auto mm = facetBounds(top);
        // Thirty pixels are thirty points with 29 gaps, so the width is 29 m. An STL top 58 mm
        // wide would give 0.5 m per mm, and that factor then turns its height range into metres.
        const double metresPerMm = 29 / (mm[1][0] - mm[0][0]);
        EXPECT_FLOAT_EQ(bounds[0][0], 0);
        EXPECT_FLOAT_EQ(bounds[1][0], 29);
        // Row 0 of the grid lies at z 0 and row 19 at z -19: rows count northward, and z grows to
        // the south.
        EXPECT_FLOAT_EQ(bounds[0][2], -19);
        EXPECT_FLOAT_EQ(bounds[1][2], 0);
        EXPECT_NEAR(bounds[1][1] - bounds[0][1], (mm[1][2] - mm[0][2]) * metresPerMm, 1e-3);
        EXPECT_NE(mesh.placement.find("metre"), std::string::npos) << mesh.placement;

        if (format.texture) {
            ASSERT_EQ(mesh.textureWidth, 30);
            ASSERT_EQ(mesh.textureHeight, 20);
            for (int32_t i = 0; i < 20; ++i)
                for (int32_t j = 0; j < 30; ++j) {
                    const Sample s = grid.at(i, j);
                    // The texture is stored from the top while the grid counts from the bottom.
                    // Row 0, column 0 is texel 19 * 30 = 570, which starts at byte 1710.
                    const uint8_t* texel = &mesh.texture[3 * static_cast<size_t>((19 - i) * 30 + j)];
                    ASSERT_EQ((std::array<int, 3>{texel[0], texel[1], texel[2]}), (std::array<int, 3>{s.r, s.g, s.b}));
                }
        }
        for (size_t v = 0; v < mesh.positions.size(); ++v) {
            // A pixel is a metre, so rounding the position gives back the pixel: x 12 and z -5
            // stand for column 12, row 5.
            const int32_t column = static_cast<int32_t>(std::lround(mesh.positions[v][0]));
            const int32_t row = static_cast<int32_t>(std::lround(-mesh.positions[v][2]));
            const Sample s = grid.at(row, column);
            std::array<int, 3> colour;
            if (format.texture) {
                const int32_t u = static_cast<int32_t>(mesh.texels[v][0] * 30);
                const int32_t t = static_cast<int32_t>(mesh.texels[v][1] * 20);
                // Both conventions must end at the same stored row. For the fourth row from the
                // bottom, OBJ gives t = 3 and 19 - 3 = 16, while glTF gives t = 16 directly.
                const uint8_t* texel = &mesh.texture[3 * static_cast<size_t>((format.texelsFromTop ? t : 19 - t) * 30 + u)];
                colour = {texel[0], texel[1], texel[2]};
            } else {
                colour = {mesh.colours[v][0], mesh.colours[v][1], mesh.colours[v][2]};
            }
            ASSERT_EQ(colour, (std::array<int, 3>{s.r, s.g, s.b})) << "vertex " << v;
            const auto& n = mesh.normals[v];
            EXPECT_NEAR(std::hypot(n[0], n[1], n[2]), 1, 1e-5);
            EXPECT_GT(n[1], 0);
        }
        // Counter-clockwise seen from above, y up: every triangle faces up.
        for (const auto& t : mesh.triangles) {
            const auto &a = mesh.positions[t[0]], &b = mesh.positions[t[1]], &c = mesh.positions[t[2]];
            // The y component of (b - a) x (c - a). With a at the origin, b one metre east and c
            // one metre north (z -1), it is 0 * 0 - 1 * -1 = 1, so the triangle faces up.
            const double up = double{b[2] - a[2]} * (c[0] - a[0]) - double{b[0] - a[0]} * (c[2] - a[2]);
            ASSERT_GT(up, 0);
        }
    }
}

// Test names may not contain a dot, so the extension is taken from its second character.
INSTANTIATE_TEST_SUITE_P(Formats, MeshFormatTest, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& info) { return std::string(info.param.extension + 1); });

// The 3MF is the STL's solid, closed, in millimetres, each triangle of the
// top the colour of the cell under it and the bottom grey, whole and
// simplified, at a coarser step.
TEST(MeshCommandLine, A3mfIsTheStlsSolidInTheColoursOfItsCells) {
    TempDir dir;
    const PixelGrid grid = noisyGrid(31, 21, 5);
    const std::string picture = dir.writeBitmap("hills.bmp", grid);
    // At step 2 the 31 columns give points 0, 2, ... 30, which is 16 points and 15 cells.
    constexpr int32_t kStep = 2, kCellColumns = 15;
    for (const char* maxError : {"0", "1.5"}) {
        SCOPED_TRACE(maxError);
        const std::string stl = dir.path(std::string("hills-") + maxError + ".stl");
        const std::string out = dir.path(std::string("hills-") + maxError + ".3mf");
        ASSERT_EQ(runViewer({"--stl", stl, "--max-error", maxError, "--keys", "v", picture}).status, 0);
        const Finished run = runViewer({"--mesh", out, "--max-error", maxError, "--keys", "v", picture});
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "reliefscope: wrote " + out + "\n");

        const ReadSolid solid = read3mf(out);
        EXPECT_TRUE(solid.manifoldAndOriented);
        EXPECT_TRUE(solid.millimetres);
        const StlMesh expected = readStl(stl);
        // The solid holds walls and bottom too, so the count is that of all STL facets. The loop
        // pairs them by index, which also requires the same order in both files.
        ASSERT_EQ(solid.triangles.size(), expected.facets.size());
        const Bounds bounds = boundsOf(expected);
        const double cellMm = (bounds.high[0] - bounds.low[0]) / kCellColumns;
        int top = 0;
        for (size_t t = 0; t < solid.triangles.size(); ++t) {
            const auto& corners = solid.triangles[t].corners;
            // lib3mf writes coordinates to the millionth of a millimetre.
            for (size_t k = 0; k < 3; ++k)
                for (size_t axis = 0; axis < 3; ++axis)
                    ASSERT_NEAR(corners[k][axis], expected.facets[t].corners[k][axis], 1e-6 + 1e-7 * std::abs(corners[k][axis]))
                        << "triangle " << t;
            const std::array<int, 3> colour = {solid.triangles[t].colour[0], solid.triangles[t].colour[1],
                                               solid.triangles[t].colour[2]};
            // All three corners must be at height 0, since a wall has some corner above it.
            if (corners[0][2] == 0 && corners[1][2] == 0 && corners[2][2] == 0) {
                EXPECT_EQ(colour, (std::array<int, 3>{200, 200, 200})) << "triangle " << t;
                continue;
            }
            // Walls are compared by position alone, and their colour is left open.
            if (expected.facets[t].normal[2] <= 0) continue;
            ++top;
            const double x = (corners[0][0] + corners[1][0] + corners[2][0]) / 3;
            const double y = (corners[0][1] + corners[1][1] + corners[2][1]) / 3;
            // The centroid tells which cell the triangle lies over: 7.33 cells across is cell 7,
            // so grid column 14. The small addition keeps a centroid on a cell border from falling
            // into the cell before it through rounding.
            const Sample s = grid.at(static_cast<int32_t>(y / cellMm + 1e-4) * kStep,
                                     static_cast<int32_t>(x / cellMm + 1e-4) * kStep);
            EXPECT_EQ(colour, (std::array<int, 3>{s.r, s.g, s.b})) << "triangle " << t;
        }
        // Makes sure that the colour check above was reached for each facet of the top.
        EXPECT_EQ(static_cast<size_t>(top), topOf(expected).size());
    }
}

// At true scale a georeferenced model's mesh stands in the ground's metres,
// and the origin its file names puts each point where it lies on the map.
TEST(MeshCommandLine, APointOfTheMeshLiesAtItsMapPosition) {
    TempDir dir;
    // 30 m pixels; one peak 400 m above the rest, 10 rows from the top and
    // 20 columns from the left.
    RasterImage dem = bandOf(40, 30, RasterImage::Type::Float32,
                             [](int32_t row, int32_t column) { return row == 10 && column == 20 ? 500 : 100; });
    dem.geoTransform = std::array<double, 6>{500000, 30, 0, 4000000, 0, -30};
    dem.crs = "EPSG:32631";
    const std::string file = writeRasterFile(dir, "dem.tif", "GTiff", dem);
    // The origin is the centre of the bottom left pixel, half a pixel in from the west and 29.5
    // rows down from the top: 500015, 3999115.
    const double originX = 500000 + 0.5 * 30, originY = 4000000 - 29.5 * 30;
    for (const auto& [extension, read] : {std::pair{".glb", readGltf}, std::pair{".obj", readObj}, std::pair{".ply", readPly}}) {
        SCOPED_TRACE(extension);
        const std::string out = dir.path(std::string("dem") + extension);
        const Finished run = runViewer({"--mesh", out, "--true-scale", file});
        ASSERT_EQ(run.status, 0) << run.err;
        const ReadMesh mesh = read(out);
        char origin[96];
        // Seventeen significant digits are enough to give back any double exactly.
        std::snprintf(origin, sizeof origin, "origin %.17g %.17g", originX, originY);
        EXPECT_NE(mesh.placement.find(origin), std::string::npos) << mesh.placement;
        const auto peak = std::max_element(mesh.positions.begin(), mesh.positions.end(),
                                           [](const auto& a, const auto& b) { return a[1] < b[1]; });
        // Heights count from the lowest ground, so the peak stands at 500 - 100 = 400.
        EXPECT_NEAR((*peak)[1], 400, 1e-3);
        EXPECT_DOUBLE_EQ(originX + (*peak)[0], 500000 + 20.5 * 30);
        // Row 10 is 19 rows above the bottom one, so z is -570, and 3999115 + 570 = 3999685 is the
        // centre of that row.
        EXPECT_DOUBLE_EQ(originY - (*peak)[2], 4000000 - 10.5 * 30);
    }
}

TEST(MeshCommandLine, RefusesAnOtherNameOrAnOtherRunOnOneLineWritingNothing) {
    TempDir dir;
    const std::string picture = dir.writeBitmap("p.bmp", noisyGrid(8, 8, 3));
    const struct {
        std::vector<std::string> args;
        // Conflicting options are named in a fixed order: --mesh given before --stl is still
        // reported as '--stl' and '--mesh'.
        std::string line;
    } cases[] = {
        {{"--mesh", dir.path("p.stl")},
         "reliefscope: option '--mesh': needs a .glb, .gltf, .obj, .ply or .3mf file, not '" + dir.path("p.stl") + "'"},
        {{"--mesh", dir.path("p")}, "reliefscope: option '--mesh': needs a .glb, .gltf, .obj, .ply or .3mf file, not '" + dir.path("p") + "'"},
        {{"--mesh", dir.path("p.glb"), "--stl", dir.path("p.stl")}, "reliefscope: options '--stl' and '--mesh' cannot go together"},
        {{"--output", dir.path("p.png"), "--mesh", dir.path("p.ply")},
         "reliefscope: options '--output' and '--mesh' cannot go together"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // With the picture present, the arguments under test are all that can be refused.
        args.push_back(picture);
        const Finished run = runViewer(args);
        EXPECT_EQ(run.status, 2) << c.line;
        EXPECT_EQ(run.err, c.line + "\n" + kUsageLine);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(namesBeside(dir, "p.bmp"), std::vector<std::string>{});
}

TEST(MeshCommandLine, AMeshThatCannotBeMadeOrWrittenFailsOnOneLineLeavingNoFile) {
    TempDir dir;
    const std::string picture = dir.writeBitmap("p.bmp", noisyGrid(8, 8, 3));
    // A single row of points has no cell between rows, so there is no surface to write.
    const std::string oneRow = dir.writeBitmap("row.bmp", noisyGrid(9, 1, 3));
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // viewer runs.
    std::ofstream(dir.path("taken.png")) << "keep me";
    ::mkdir(dir.path("folder.glb").c_str(), 0755);
    const struct {
        std::string picture, out, line;
    } cases[] = {
        {oneRow, dir.path("row.ply"), "reliefscope: " + dir.path("row.ply") + ": no cells to print: the relief needs 2 x 2 points at its step\n"},
        {picture, dir.path("missing/p.glb"),
         "reliefscope: " + dir.path("missing/p.glb") + ": cannot create a file in its folder: No such file or directory\n"},
        {picture, dir.path("folder.glb"), "reliefscope: " + dir.path("folder.glb") + ": is a directory\n"},
        // The OBJ's texture is taken: neither it nor the OBJ is written.
        {picture, dir.path("taken.obj"), "reliefscope: " + dir.path("taken.png") + ": already exists\n"},
    };
    for (const auto& c : cases) {
        const Finished run = runViewer({"--mesh", c.out, c.picture});
        EXPECT_EQ(run.status, 1) << c.line;
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
    }
    // Exactly the entries made above, in sorted order: no mesh, companion or temporary file has
    // been added.
    EXPECT_EQ(namesBeside(dir, ""), (std::vector<std::string>{"folder.glb", "p.bmp", "row.bmp", "taken.png"}));
}

}  // namespace
