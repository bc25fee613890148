#pragma once

// What the solid is asked to be: its longest side across, the solid under
// its lowest point, how far from the relief its top may stray (0 keeps
// every point) and how high its lines stand, all in millimetres.
struct SolidOptions {
    double widthMm = 100;
    double baseMm = 2;
    double maxErrorMm = 0;
    // How far the field's embossed lines stand above the top (0: not at all).
    double embossMm = 0;
};
