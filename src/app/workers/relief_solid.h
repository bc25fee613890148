#pragma once

#include <string>

#include "render/relief_view.h"
#include "solid/solid_export.h"

// The solid of the view's relief (app/relief_field.h), or false with the
// reason when it has no cell to print.
bool planReliefSolid(const ReliefView& view, const SolidOptions& options, SolidPlan& plan, std::string& reason);

// "reliefscope: wrote PATH: T triangles, W x D x H mm", newline included.
std::string solidWrittenLine(const std::string& path, const SolidFigures& figures);
