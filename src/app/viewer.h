#pragma once

#include <optional>
#include <string>

#include <unistd.h>

#include "app/workers/background_load.h"
#include "app/workers/background_solid.h"
#include "app/console/console_output.h"
#include "app/controls/controls.h"
#include "app/workers/file_watch.h"
#include "app/workers/frame_saver.h"
#include "app/workers/grid_store.h"
#include "app/controls/ground_probe.h"
#include "app/controls/mouse.h"
#include "app/workers/contour_overlay.h"
#include "app/controls/options.h"
#include "app/console/progress_bar.h"
#include "app/controls/view_state.h"
#include "daylight/sun_position.h"
#include "terrain/colour_ramp.h"
#include "render/cell_cache.h"
#include "render/layer_cache.h"
#include "render/orientation.h"

// What T comes back to from the plan view: the mode, the attitude, the zoom,
// the centre, the spins and the shading before it.
struct BeforePlan {
    ViewMode mode = ViewMode::Map;
    Orientation orientation;
    double centerX = 0, centerY = 0, cellsPerUnit = 0;
    double spinX = 0, spinY = 0, spinZ = 0;
    bool shaded = false;
};

// Everything the running viewer holds between events: the grids, the view
// over them, the model's attitude, the cached cells, the drag under way, the
// two consoles and the reloads under way. One lives for the whole run; the
// window's callbacks reach it and hand it to the functions below.
struct Viewer {
    GridStore grids;
    ViewState view;
    Orientation orientation;
    CellCache cells;
    LayerCache layerCache;
    DragState drag;
    // The ground under the pointer, for the read-out and the clicks.
    GroundProbe probe;
    // The contour lines over the relief (n).
    ContourOverlay contours;
    ConsoleOutput console{STDOUT_FILENO};
    ConsoleOutput errorConsole{STDERR_FILENO};
    BackgroundLoader loader;
    // F12 was pressed: the next frame drawn is saved before it is shown.
    bool saveFramePending = false;
    // The first picture, followed on disk under --watch.
    FileWatch watch;
    // The tiles of the mosaic that stands as the first picture, which the
    // reload key reads again; empty for a single file.
    std::vector<std::string> primaryTiles;
    // How far a reload has come, on a terminal.
    ProgressBar reloadBar{errorConsole, errorIsTerminal(),
                          errorSharesTheAngleLine() ? ProgressBar::Placement::AfterAngle
                                                    : ProgressBar::Placement::OwnLine};
    // F9's solid under way, and what it is to be (--width, --base,
    // --max-error).
    BackgroundSolid solid;
    // F12's frames being written.
    FrameSaver frameSaver;
    SolidOptions solidOptions;
    // The sun --sun set, over the heights' middle; unset without it.
    SunClock sunAtStart;
    // Frames follow one another while the view moves. A frame that the
    // next would only repeat is the last until something happens: the loop
    // then waits for events instead of drawing the same picture again.
    bool framesRunning = true;
    // Set while the plan view stands in for the view T was pressed in.
    std::optional<BeforePlan> beforePlan;
};

// The view and the attitude the command line starts with: the starting
// view over the grids loaded (two pictures give colours and heights), shaded
// after --shade, its colours, light and scale as startTerrain starts them
// (fileRamp: the colour file --ramp named, read), started as startViewing
// starts it (the map view after --map), then the keys of --keys, pressed
// as pressStartKeys presses them. Returns what starting the terrain and the
// keys have to say, for the console.
struct StartNotes {
    std::string terrain;
    std::string keys;
};
StartNotes startCommandLineView(Viewer& viewer, const Options& options, const ColourRamp* fileRamp);

// Presses the keys, one character after another, as the window does,
// fitting, switching views and resetting the attitude as it would; what
// would start a reload, a save, a solid, fullscreen or the end is left
// out. Returns the lines the keys leave to print.
std::string pressStartKeys(Viewer& viewer, const std::string& keys);

// Reads the vector files of --layer onto the height grid, one line each on
// the error console (what it holds, or that it lies outside the raster).
// Returns false, with the line that names it, on the first that cannot be
// read or placed.
bool loadLayers(Viewer& viewer, const std::vector<std::string>& paths, bool twoFiles);

// Reads the picture at path into grid; a refusal, or how a picture too
// large for the grid is shown, goes to the error console. A long read shows
// its progress on a terminal.
// What reading a picture at start-up came to: TileRefused for a mosaic's
// tile refused for what it is, a mistake on the command line.
enum class StartLoad { Read, Failed, TileRefused };
StartLoad loadOrReport(Viewer& viewer, PixelGrid& grid, const PictureSource& source);

// Makes colours the colour grid for heights: when both lie on the map, the
// colours read onto the heights' pixels by map position; otherwise they are
// paired pixel by pixel, and a difference in size is reported. Returns
// whether colours was replaced by the draped grid.
bool pairWithHeights(Viewer& viewer, PixelGrid& colours, const PixelGrid& heights, const std::string& colourPath);

// Starts reading the first picture again in the background; one under way
// is dropped. Where no thread can be had, says so and returns false, the
// one under way going on.
bool startReload(Viewer& viewer);

// Under --watch: reloads the first picture once it has changed on disk and
// settled. Never waits. Returns whether a reload started.
bool followWatchedFile(Viewer& viewer);

// Takes in a reload that has ended, between two frames: the new picture on
// success, and the refusal or the notes on the error console. While F9's
// solid is being written from the grids, a reload waits for it.
void takeFinishedReload(Viewer& viewer);

// Builds the levels of the view's grids and gives the view and the
// orientation their start: the mode asked (the map view or its plan,
// fitted), or where Turning is asked, the map view when the heights come
// from an elevation raster and the picture view otherwise.
void startViewing(Viewer& viewer, ViewMode asked);

// T: the plan view, the map view seen straight down, north up, fitted and
// still; from it, the view T was pressed in, as it was (from a plan the run
// or key 0 started in, the map view at the start-up tilt).
void togglePlanView(Viewer& viewer);

// Draws the frame (the caller shows it) and prints the angle it advances.
// A reload that has ended is taken in first, and the line of a solid
// written printed.
void drawView(Viewer& viewer);

// After F12, saves the window's pixels as the frame will be shown: call once
// all of it is drawn (what lies over the relief too), before the buffers
// are swapped.
void saveFrameIfAsked(Viewer& viewer);

// Whether a frame drawn now would show what the last one did, so that the
// window need not be drawn again until an event comes: no spin turns the
// model, the angle line stays as it is and no reload, solid or build of the
// arrays is under way, whose end a frame must take in.
bool viewStandsStill(const Viewer& viewer);

// One key: the view changes, the start of a reload in the background (one
// under way is dropped), the start of F9's solid in the background (refused
// on the error console while one is under way) and the return to the
// start-up tilt happen here; Quit is left to the caller, which owns the
// window.
KeyRequest handleKey(Viewer& viewer, unsigned char key);
KeyRequest handleSpecialKey(Viewer& viewer, SpecialKey key);

// A mouse button event, printed and applied; a motion with a button held in
// a width x height window.
void handleMouseButton(Viewer& viewer, int button, int state, int x, int y);
void handleMotion(Viewer& viewer, int x, int y, int width, int height);

// The pointer moved to x, y over the window, or left it. Returns whether a
// frame must follow for the read-out to follow it.
bool notePointer(Viewer& viewer, int x, int y);
bool notePointerLeft(Viewer& viewer);
