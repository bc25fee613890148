// Makes the example pictures: a hilly landscape whose colours follow its
// heights, and a colour picture with a separate height picture of the same
// size for the two-file form.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "encoders/bmp_encode.h"

namespace {

constexpr int32_t kWidth = 255;
constexpr int32_t kHeight = 200;

struct Rgb {
    double r, g, b;
};

uint8_t toByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

// Terrain height in 0..1 at picture column x, row y (row 0 at the bottom):
// a few rounded hills, a ridge and a gentle ripple.
double landscape(double x, double y) {
    struct Hill {
        double x, y, radius, top;
    };
    const Hill hills[] = {{70, 60, 38, 0.95}, {170, 130, 45, 0.8}, {200, 50, 25, 0.55},
                          {60, 160, 30, 0.6}, {125, 95, 18, 0.45}};
    double h = 0.08;
    for (const Hill& hill : hills) {
        const double dx = x - hill.x, dy = y - hill.y;
        h += hill.top * std::exp(-(dx * dx + dy * dy) / (2 * hill.radius * hill.radius));
    }
    const double ridge = std::exp(-std::pow((y - 0.5 * x - 20) / 10, 2)) * 0.25;
    h += ridge + 0.03 * std::sin(x * 0.21) * std::cos(y * 0.17);
    return std::clamp(h, 0.0, 1.0);
}

Rgb mix(const Rgb& a, const Rgb& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Colours by altitude: deep water, water, shore, lowland, upland, light
// rock, snow. The viewer raises bright pixels and sinks dark ones, so each
// band is brighter than the one below it (the mean of its red, green and
// blue rises with the land) and a mix of two neighbours keeps that order.
Rgb terrainColour(double h) {
    const struct Band {
        double at;
        Rgb colour;
    } bands[] = {{0.0, {10, 20, 60}},     {0.17, {30, 70, 140}},   {0.22, {125, 120, 75}},
                 {0.3, {95, 150, 80}},    {0.5, {110, 135, 70}},   {0.7, {150, 130, 100}},
                 {0.9, {175, 165, 155}},  {1.0, {245, 245, 245}}};
    for (size_t k = 1; k < std::size(bands); ++k)
        if (h <= bands[k].at)
            return mix(bands[k - 1].colour, bands[k].colour, (h - bands[k - 1].at) / (bands[k].at - bands[k - 1].at));
    return bands[std::size(bands) - 1].colour;
}

PixelGrid paint(const std::function<Rgb(double, double)>& colourAt) {
    PixelGrid grid = makePixelGrid(kWidth, kHeight);
    for (int32_t i = 0; i < kHeight; ++i)
        for (int32_t j = 0; j < kWidth; ++j) {
            const Rgb c = colourAt(j, i);
            grid.row(i)[j] = makeSample(toByte(c.r), toByte(c.g), toByte(c.b));
        }
    return grid;
}

// The viewer lifts dark pixels highest, so a height picture is dark where the
// land is high.
Rgb heightAsGrey(double h) { return {255 * (1 - h), 255 * (1 - h), 255 * (1 - h)}; }

bool save(const std::string& dir, const char* name, const PixelGrid& grid) {
    const std::string path = dir + "/" + name;
    if (writeFileBytes(path, encodeBmp24(grid))) return true;
    std::fprintf(stderr, "make_examples: cannot write %s\n", path.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : ".";
    // hills.bmp: colours and heights in one picture. Brightness is height, so
    // the landscape is drawn in colours whose brightness rises with it, and
    // darkened the more the lower it lies to make the slopes stand out.
    const PixelGrid hills = paint([](double x, double y) {
        const double h = landscape(x, y);
        const Rgb c = terrainColour(h);
        const double shade = 0.7 + 0.3 * h;
        return Rgb{c.r * shade, c.g * shade, c.b * shade};
    });
    // colours.bmp: rainbow bands and a checkerboard, to be draped over the
    // heights of heights.bmp: a crater and concentric ripples.
    const PixelGrid colours = paint([](double x, double y) {
        const double hue = std::fmod(x / kWidth * 6 + y / kHeight, 6.0);
        const double f = hue - std::floor(hue);
        const Rgb wheel[] = {{255, 0, 0}, {255, 255, 0}, {0, 255, 0}, {0, 255, 255}, {0, 0, 255}, {255, 0, 255}};
        const Rgb base = mix(wheel[static_cast<int>(hue) % 6], wheel[(static_cast<int>(hue) + 1) % 6], f);
        const bool dark = (static_cast<int>(x) / 16 + static_cast<int>(y) / 16) % 2 == 0;
        return dark ? Rgb{base.r * 0.6, base.g * 0.6, base.b * 0.6} : base;
    });
    const PixelGrid heights = paint([](double x, double y) {
        const double d = std::hypot(x - kWidth / 2.0, y - kHeight / 2.0);
        const double rim = std::exp(-std::pow((d - 45) / 14, 2));
        const double ripples = 0.25 * (1 + std::cos(d * 0.25)) * std::exp(-d / 120);
        return heightAsGrey(std::clamp(0.85 * rim + ripples, 0.0, 1.0));
    });
    const bool ok = save(dir, "hills.bmp", hills) && save(dir, "colours.bmp", colours) &&
                    save(dir, "heights.bmp", heights);
    return ok ? 0 : 1;
}
