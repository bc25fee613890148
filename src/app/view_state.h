#pragma once

#include <cstdint>
#include <string>

#include "grid/pixel_grid.h"

// The view parameters shared by the frame, which reads them, and the
// controls, which change them. One instance lives for the whole run.
struct ViewState {
    // Degrees turned about x, y and z after each row of cells is drawn.
    double spinX = 0;
    double spinY = 0;
    double spinZ = 0.01;
    // Running sum of spinX, one term per frame.
    double agx = 0;
    // Grid column and row placed at the origin.
    double centerX = 0;
    double centerY = 0;
    // Grid cells per drawing unit; divides x, y and z.
    double cellsPerUnit = 128;
    // Further divisor of z alone.
    double heightDivisor = 16;
    // Cells span step x step samples; never below 1.
    int32_t step = 1;
    bool wireframe = false;
    // Colours always come from primaryGrid; heights from heightGrid when
    // there is one, else from primaryGrid too.
    const PixelGrid* primaryGrid = nullptr;
    const PixelGrid* heightGrid = nullptr;
    // Counts the times primaryGrid's samples were replaced in place, as a
    // reload does, so that what is built from them knows to follow.
    uint64_t primaryGeneration = 0;
    std::string primaryPath;
    int windowId = 0;
};
