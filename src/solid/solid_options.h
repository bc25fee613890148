#pragma once

// What the solid is asked to be: its longest side across, the solid under
// its lowest point, and how far from the relief its top may stray (0 keeps
// every point), all in millimetres.
struct SolidOptions {
    double widthMm = 100;
    double baseMm = 2;
    double maxErrorMm = 0;
};
