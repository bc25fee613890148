#pragma once

#include <cstdio>
#include <string>

#include "solid/solid_export.h"

// Writes the plan's solid (assembleSolid) to file as a 3MF package through
// lib3mf, in millimetres: one mesh object of shared vertices, each triangle
// of the top and each wall the colour of its cell (the field's
// cellColours), the bottom light grey, as the object's own colour too. False
// with the reason when it cannot be made or written.
bool writeSolid3mf(std::FILE* file, const SolidPlan& plan, std::string& reason);
