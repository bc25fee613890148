#pragma once

#include "app/controls/options.h"
#include "app/viewer.h"

// --output: draws the run's frames 1..N without any window or display, as
// the viewer draws them in a window of the size asked, from the grids
// loaded into viewer (fileRamp: the colour file --ramp named, read), and
// writes the last frame, or each one under its
// number, or, for an OUT named as a video (video/video_format.h), every
// frame into it at --fps. No file is overwritten: a name already taken ends the run before
// anything is drawn. Prints each file written. Returns the exit status: 0,
// or 1 when a file cannot be written or no GL can be had.
int writeOutputFrames(Viewer& viewer, const Options& options, const ColourRamp* fileRamp);
