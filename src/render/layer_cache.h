#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "grid/vector_layer.h"
#include "render/frame_walk.h"
#include "render/layer_drape.h"

// Lines and dots stand this many pixels of depth nearer than the surface
// they lie on, as lines drawn over it must to be seen at all, and a dot's
// name starts this far right of it.
constexpr double kLayerLiftPixels = 4;
constexpr int kLabelGap = 6;
constexpr float kLayerLineWidth = 2;
constexpr float kLayerDotSize = 6;

// The matrix that takes a draped vertex (column, row, height; see
// DrapedLayers) of the source drawn to where its cells stand under the
// orientation `seen`, lifted `lift` towards the viewer in depth.
glm::dmat4 layerMatrix(const CellSource& drawn, const glm::dmat3& seen, double lift);

// A place's name and where in the window it is written: its dot's place in
// window pixels from the bottom-left, the gap to the right added.
struct LabelAnchor {
    int x = 0;
    int y = 0;
    size_t layer = 0;
    const std::string* name = nullptr;
};

// How the lines of each layer are drawn, when not in the palette's colours
// at kLayerLineWidth: one colour and one width a layer.
struct LayerStyle {
    std::vector<LayerColour> colours;
    std::vector<float> widths;
};

// The draped layers kept between frames and rebuilt when the cells they lie
// on change (the grids, the step, the level drawn), drawn after the cells:
// each row's pieces under the orientation its cells were drawn under.
class LayerCache {
public:
    // Draws the layers over the cells a walk of drawn (level `level` of the
    // view's grids) has just drawn, row k under seenRows[k], into GL's
    // viewport, and keeps where their names go. Leaves GL's state and
    // matrices as it found them.
    // leastSpacing as drapeLayers takes it.
    void draw(const std::vector<VectorLayer>& layers, const CellSource& drawn, const FrameWalk& walk, int32_t level,
              double leastSpacing, const std::vector<glm::dmat3>& seenRows, const LayerStyle* style = nullptr);
    // Forgets the names of the last frame, for one that draws no layer.
    void clearLabels() { labels_.clear(); }

    // The names of the places the last frame drew, each once, those whose
    // dots fall outside the visible volume left out.
    const std::vector<LabelAnchor>& labels() const { return labels_; }
    const DrapedLayers& draped() const { return draped_; }

private:
    struct Key {
        const std::vector<VectorLayer>* layers = nullptr;
        const PixelGrid* primary = nullptr;
        const PixelGrid* heights = nullptr;
        uint64_t generation = 0;
        int32_t step = 0;
        bool noData = false;
        int32_t level = 0;
        int32_t rows = 0;
        int32_t columns = 0;
        WaterLevel water;
        double leastSpacing = 0;
    };
    Key key_{};
    bool built_ = false;
    DrapedLayers draped_;
    std::vector<LabelAnchor> labels_;
};
