#pragma once

#include <string>
#include <vector>

#include "render/layer_cache.h"

// A place's name as GLUT's bitmap fonts can write it: UTF-8 turned into
// their Latin-1 glyphs, '?' for a character they lack, control characters
// left out, cut to kLongestLabel characters.
constexpr size_t kLongestLabel = 48;
std::string labelText(const std::string& name);

// Writes the names of the places the frame drew beside their dots, in white
// over a dark shadow so that they read on any ground, over a width x height
// window. Leaves the GL state as it found it. GLUT must have been
// initialised.
void drawLayerLabels(const std::vector<LabelAnchor>& labels, int width, int height);
