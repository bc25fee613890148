/*
 * Turns keys, mouse events, start-up options and finished background work into changes of one
 * shared Viewer, and draws its frames. Reloads, solids and frame saves go through workers held in
 * the Viewer; drawView takes in what they have finished before it renders, so a reloaded grid is
 * swapped in between frames. A key goes through applyKey, which changes the view and returns a
 * request that actOn carries out. Clicks and pointer positions are only noted as they arrive; the
 * next drawView answers them from the depth it has drawn. Grids and layers have to be loaded
 * before startCommandLineView points the view at them.
 */
#include "app/viewer.h"

#include "app/controls/sun_clock.h"

#include <future>
#include <new>

#include <GL/gl.h>

#include "app/controls/angle_line.h"
#include "app/console/console_text.h"
#include "app/workers/frame_files.h"
#include "app/workers/frame_pixels.h"
#include "app/controls/startup.h"
#include "app/controls/terrain_controls.h"
#include "app/controls/water_controls.h"
#include "read/load_notes.h"
#include "files/load_progress.h"
#include "read/load_pixel_grid.h"
#include "terrain/map_drape.h"
#include "render/relief_frame.h"
#include "render/view_fit.h"
#include "vectors/vector_file.h"

namespace {

void reportOnFile(Viewer& viewer, const std::string& path, const std::string& text) {
    viewer.errorConsole.write(fileMessageLine(path, text));
}

// What a load says of the grid: how it was reduced, what its heights are,
// what the decoder warned of.
void reportLoad(Viewer& viewer, const std::string& path, const GridReduction& reduction, const PixelGrid& grid) {
    for (const std::string& note : loadNotes(reduction, grid)) reportOnFile(viewer, path, note);
}

// The solid of the relief as it stands, named after the first picture.
void startSolid(Viewer& viewer) {
    const std::string stem = pictureStem(viewer.view.primaryPath);
    std::string reason;
    // Only a refusal to start is reported here; the outcome of a solid that did start is printed
    // by takeFinishedSolid in a later frame.
    if (!viewer.solid.start(viewer.view, viewer.solidOptions, stem, reason))
        viewer.errorConsole.write(fileMessageLine(stem + "-NNN.stl", reason));
}

void takeFinishedSolid(Viewer& viewer) {
    if (std::optional<SolidOutcome> outcome = viewer.solid.takeFinished())
        (outcome->written ? viewer.console : viewer.errorConsole).write(outcome->line);
}

// The start-up attitude of the view's mode, with the whole picture fitted to
// it in the map view and its plan, which always open so.
void restoreOrientation(Viewer& viewer) {
    // Forgets the view saved by T, so that leaving a plan after a reset falls back to the map view
    // instead of a view from before the reset.
    viewer.beforePlan.reset();
    viewer.orientation = startingOrientation(viewer.view.mode);
    if (drawsAsMap(viewer.view.mode)) fitView(viewer.view, viewer.orientation.matrix());
}

// What a key asks of the view and the attitude beyond the view's change:
// whether it was such a request.
bool actOnView(Viewer& viewer, KeyRequest request) {
    ViewState& view = viewer.view;
    switch (request) {
    case KeyRequest::ResetOrientation: restoreOrientation(viewer); return true;
    case KeyRequest::ToggleMapView:
        restoreStartingView(view, drawsAsMap(view.mode) ? ViewMode::Turning : ViewMode::Map);
        // Comes after the view is restored, because it picks the attitude, and whether to fit,
        // from the view's mode.
        restoreOrientation(viewer);
        return true;
    case KeyRequest::TogglePlanView: togglePlanView(viewer); return true;
    case KeyRequest::Fit:
        // Unlike restoreOrientation, this fits in every mode and keeps beforePlan, so T still
        // leads back to the saved view after a fit inside the plan.
        viewer.orientation = startingOrientation(view.mode);
        fitView(view, viewer.orientation.matrix());
        return true;
    default: return false;
    }
}

// What a key asks beyond the view's change, but the end of the run.
KeyRequest actOn(Viewer& viewer, KeyRequest request) {
    // The key's own message is printed before the request is carried out, so it stands ahead of
    // any refusal the request reports; clearing it keeps the next key from printing it again.
    if (!viewer.view.message.empty()) viewer.console.write(viewer.view.message);
    viewer.view.message.clear();
    // Requests about the view end here; the switch below sees only the others. The request is
    // returned in both cases, so the caller still learns of those not handled here, such as Quit.
    if (actOnView(viewer, request)) return request;
    switch (request) {
    case KeyRequest::Reload: startReload(viewer); break;
    case KeyRequest::WriteSolid: startSolid(viewer); break;
    // Nothing is read yet: saveFrameIfAsked takes the pixels once the next frame is complete.
    case KeyRequest::SaveFrame: viewer.saveFramePending = true; break;
    default: break;
    }
    return request;
}

// The frame just drawn, the size of the window, as the next free
// NAME-NNN.png in the folder the viewer started in, NAME from the first
// picture's file name.
void saveDrawnFrame(Viewer& viewer) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const std::string stem = pictureStem(viewer.view.primaryPath);
    try {
        viewer.frameSaver.save(readFramePixels(viewport[2], viewport[3]), stem);
    } catch (const std::bad_alloc&) {
        // A frame too large for memory costs only this save: the line goes to the error console
        // and the run goes on.
        viewer.errorConsole.write(fileMessageLine(stem + "-NNN.png", kNoMemoryForFrame));
    }
}

void takeFinishedSaves(Viewer& viewer) {
    for (const FrameSaved& saved : viewer.frameSaver.takeFinished())
        (saved.written ? viewer.console : viewer.errorConsole).write(saved.line);
}

// The pixel x, y of the frame just drawn, with its depth; false outside the
// frame.
bool framePixelAt(int x, int y, FramePixel& pixel) {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The size is filled in even when the point turns out to lie outside. In a 640 x 640 viewport
    // x = 639 is the last column and x = 640 is refused, before any depth is read.
    pixel = {x, y, viewport[2], viewport[3], 1};
    if (x < 0 || y < 0 || x >= pixel.width || y >= pixel.height) return false;
    pixel.depth = readFrameDepth(x, y, pixel.height);
    return true;
}

// What the frame just drawn answers: a click waiting for it, and the
// read-out from the one pixel of its depth under the pointer; then the
// contour lines and the marks are drawn into it.
void askTheGround(Viewer& viewer) {
    // The depth is read before the contour lines and marks are drawn, so that clicks and the
    // read-out answer from the relief as renderFrame left it.
    GroundProbe& probe = viewer.probe;
    FramePixel pixel;
    // The depth is fetched only when a click is waiting; a click outside the frame leaves clicked
    // false.
    const bool clicked = probe.clickPending != GroundProbe::Click::None && framePixelAt(probe.clickX, probe.clickY, pixel);
    if (clicked && probe.clickPending == GroundProbe::Click::Mark)
        for (const std::string& line : clickOn(probe, viewer.view, pixel))
            viewer.console.write(escapedForConsole(line) + "\n");
    if (clicked && probe.clickPending == GroundProbe::Click::Centre) centreOn(probe, viewer.view, pixel);
    // Dropped whether or not it was answered, so a click outside the frame does not wait for a
    // later one.
    probe.clickPending = GroundProbe::Click::None;
    // Emptied first, so that no old text remains once the read-out is switched off or the pointer
    // has left.
    probe.readout.clear();
    if (viewer.view.readoutShown && probe.pointerInside && framePixelAt(probe.pointerX, probe.pointerY, pixel))
        probe.readout = readoutUnder(probe, viewer.view, pixel);
    // Uses the attitude drawView noted before rendering, not viewer.orientation, which renderFrame
    // was handed in the meantime; the lines then match the relief in this frame.
    drawContours(viewer.contours, viewer.view, Orientation(probe.frameStart));
    drawGroundMarks(probe, viewer.view);
}

}  // namespace

std::string pressStartKeys(Viewer& viewer, const std::string& keys) {
    std::string said;
    for (const char key : keys) {
        // Calls actOnView and not actOn, and ignores its result: a request it does not know, such
        // as Reload or SaveFrame, has no effect here. Messages are gathered for the caller instead
        // of being written to the console.
        actOnView(viewer, applyKey(viewer.view, static_cast<unsigned char>(key)));
        said += viewer.view.message;
        viewer.view.message.clear();
    }
    return said;
}

StartNotes startCommandLineView(Viewer& viewer, const Options& options, const ColourRamp* fileRamp) {
    const GridStore& grids = viewer.grids;
    ViewState& view = viewer.view;
    // Replaces the whole view, so every other setting has to follow it. The second grid supplies
    // the heights only when exactly two pictures were named.
    view = startingView(grids.first, options.pictures.size() == 2 ? &grids.second : nullptr, options.pictures.front());
    // Daylight, shading and sun are stored in view.start as well as in the view, so that restoring
    // the starting view brings them back.
    view.daylight = view.start.daylight = {options.shadows, options.sky, options.skyRadius};
    // Shadows or sky light turn shading on even without --shade.
    view.shaded = view.start.shaded = options.shade || options.shadows || options.sky;
    // True scale wins when both it and the stretched scale are asked for.
    const ScaleAtStart scale = options.trueScale   ? ScaleAtStart::TrueScale
                               : options.stretched ? ScaleAtStart::Stretched
                                                   : ScaleAtStart::Proportioned;
    startTerrain(view, options.ramp, fileRamp,
                 viewer.sunAtStart.set ? sunLight(viewer.sunAtStart, options.light) : options.light, scale);
    view.sun = view.start.sun = viewer.sunAtStart;
    // The view keeps a pointer to the store's vector and gets it only if a layer is already there,
    // so loadLayers has to run before this.
    if (!grids.layers.empty()) view.layers = &grids.layers;
    if (options.water) startWater(view, *options.water);
    // Copied before the keys are pressed, because pressStartKeys clears view.message after each
    // key.
    const std::string note = view.message;
    // Plan wins over map when both options are given.
    startViewing(viewer, options.plan ? ViewMode::Plan : options.map ? ViewMode::Map : ViewMode::Turning);
    view.readoutShown = options.probe;
    view.contoursShown = options.contours;
    view.contourInterval = options.contourInterval;
    // The keys come last, so they act on the view with all the options already applied.
    return {note, pressStartKeys(viewer, options.keys)};
}

bool loadLayers(Viewer& viewer, const std::vector<std::string>& paths, bool twoFiles) {
    // Layers are placed on the grid that gives the heights: the second of two pictures, or else
    // the only one.
    const PixelGrid& heights = twoFiles ? viewer.grids.second : viewer.grids.first;
    for (const std::string& path : paths) {
        LoadedLayer loaded;
        std::string reason;
        if (!loadVectorLayer(path, heights.georeferencing, heights.width, heights.height, loaded, reason)) {
            reportOnFile(viewer, path, reason);
            // The layers read before the failing one stay in the store.
            return false;
        }
        if (!loaded.note.empty()) reportOnFile(viewer, path, loaded.note);
        reportOnFile(viewer, path, layerLoadText(loaded));
        // Moved only after layerLoadText has described it, since the move may leave loaded.layer
        // empty.
        viewer.grids.layers.push_back(std::move(loaded.layer));
    }
    return true;
}

StartLoad loadOrReport(Viewer& viewer, PixelGrid& grid, const PictureSource& source) {
    GridReduction reduction;
    LoadFailure failure;
    LoadProgress progress;
    // On a thread of its own, so that the bar can follow it; where no thread
    // can be had, here, when it is asked for, without a bar.
    std::future<bool> load = std::async(std::launch::async | std::launch::deferred, [&] {
        return loadPicture(grid, source, reduction, failure, LoadKind::StartUp, &progress);
    });
    ProgressBar bar(viewer.errorConsole, errorIsTerminal(), ProgressBar::Placement::OwnLine);
    bar.begin(ProgressBar::Clock::now());
    // Wakes every 50 ms to redraw the bar. A deferred load reports neither timeout nor ready, so
    // the loop ends at once and load.get() below does the reading on this thread.
    while (load.wait_for(std::chrono::milliseconds(50)) == std::future_status::timeout)
        bar.show(progress.fraction(), ProgressBar::Clock::now());
    bar.finish();
    // get() waits for the end of the load; grid, reduction and failure are filled by the other
    // thread and may be read only after it.
    if (!load.get()) {
        reportOnFile(viewer, failure.path, failure.reason);
        return failure.tileRefused ? StartLoad::TileRefused : StartLoad::Failed;
    }
    reportLoad(viewer, source.path, reduction, grid);
    return StartLoad::Read;
}

bool pairWithHeights(Viewer& viewer, PixelGrid& colours, const PixelGrid& heights, const std::string& colourPath) {
    std::vector<std::string> lines;
    const bool draped = pairColoursWithHeights(colours, heights, lines);
    // The lines are reported whether or not the colours were draped, under the path of the colour
    // picture.
    for (const std::string& line : lines) reportOnFile(viewer, colourPath, line);
    return draped;
}

bool startReload(Viewer& viewer) {
    std::string reason;
    // The tiles go along with the path, so a mosaic is read again from all of them. The bar below
    // begins only if the loader accepted the work.
    if (!viewer.loader.start(PictureSource{viewer.view.primaryPath, viewer.primaryTiles}, reason, viewer.view.heightGrid)) {
        reportOnFile(viewer, viewer.view.primaryPath, reason);
        return false;
    }
    viewer.reloadBar.begin(ProgressBar::Clock::now());
    return true;
}

bool followWatchedFile(Viewer& viewer) {
    // Polled before the stop reason is asked for, so that a stop noticed by this poll is reported
    // in the same call.
    const bool changed = viewer.watch.poll(FileWatch::Clock::now());
    if (std::optional<std::string> stopped = viewer.watch.takeStopReason())
        reportOnFile(viewer, viewer.view.primaryPath, *stopped);
    // Without a change no reload is tried; with one, the result is still false if the loader could
    // not start.
    return changed && startReload(viewer);
}

void takeFinishedReload(Viewer& viewer) {
    if (std::optional<std::string> note = viewer.loader.takeNote()) reportOnFile(viewer, viewer.view.primaryPath, *note);
    // The finished load stays with the loader and is asked for again at the next frame. Taking it
    // now would replace grids that the solid is still being written from.
    if (viewer.solid.writing()) return;
    std::optional<FinishedLoad> finished = viewer.loader.takeFinished();
    if (!finished) return;
    // The bar is ended before anything is reported, on failure as on success.
    viewer.reloadBar.finish();
    if (!finished->read) {
        reportOnFile(viewer, finished->path, finished->reason);
        // A failed reload leaves the old grid, its levels and the view as they were.
        return;
    }
    // Contour lines being made read the grid replaced here: they stop at
    // their next row, to be made again for the new heights.
    viewer.contours.worker.stop();
    // The arrays being built read the grids and the ramps replaced here.
    viewer.cells.stopBuilding();
    adoptReloadedGrid(viewer.view, viewer.grids, std::move(finished->grid));
    // Assigned into the same member that view.primaryPyramid points to, so the pointer set by
    // startViewing stays good while the levels behind it change to those of the new grid.
    viewer.grids.primaryLevels = std::move(finished->levels);
    for (const std::string& note : finished->notes) reportOnFile(viewer, finished->path, note);
    // The terrain ramp's sea level and the true scale follow the new heights.
    followNewHeights(viewer.view);
}

void startViewing(Viewer& viewer, ViewMode asked) {
    ViewState& view = viewer.view;
    GridStore& grids = viewer.grids;
    // Building stops before the levels and the pyramid pointers change.
    viewer.cells.stopBuilding();
    buildLevels(grids.primaryLevels, *view.primaryGrid);
    view.primaryPyramid = &grids.primaryLevels;
    if (view.heightGrid) {
        buildLevels(grids.heightLevels, *view.heightGrid);
        view.heightPyramid = &grids.heightLevels;
    }
    view.start.mode = asked;
    // Heights with fineHeights turn a request for Turning into Map; a request for Map or Plan
    // stands.
    if (asked == ViewMode::Turning && !heightSource(view).fineHeights.empty()) view.start.mode = ViewMode::Map;
    // Reads view.start, so the mode has to be settled above; restoreOrientation follows because it
    // goes by view.mode.
    if (drawsAsMap(view.start.mode)) restoreStartingView(view);
    restoreOrientation(viewer);
}

void togglePlanView(Viewer& viewer) {
    ViewState& view = viewer.view;
    if (view.mode == ViewMode::Plan) {
        // With nothing saved, the plan was the starting view or beforePlan was reset: the fallback
        // is the map view at its starting attitude.
        const BeforePlan before = viewer.beforePlan.value_or(BeforePlan{ViewMode::Map, startingOrientation()});
        // Noted before the reset below, after which beforePlan is empty in both cases.
        const bool fit = !viewer.beforePlan;
        viewer.beforePlan.reset();
        view.mode = before.mode;
        viewer.orientation = before.orientation;
        if (fit) {
            fitView(view, viewer.orientation.matrix());
            // Returns before the copies below: the fallback's centre and cellsPerUnit are zeros,
            // and copying them would undo the fit.
            return;
        }
        view.centerX = before.centerX, view.centerY = before.centerY, view.cellsPerUnit = before.cellsPerUnit;
        view.spinX = before.spinX, view.spinY = before.spinY, view.spinZ = before.spinZ;
        view.shaded = before.shaded;
        return;
    }
    // The values follow the order of BeforePlan's fields. Six of them are doubles in a row, so a
    // swapped pair would compile and restore the wrong view. All are saved before the lines below
    // change them.
    viewer.beforePlan = BeforePlan{view.mode,   viewer.orientation, view.centerX, view.centerY, view.cellsPerUnit,
                                   view.spinX,  view.spinY,         view.spinZ,   view.shaded};
    view.mode = ViewMode::Plan;
    view.spinX = view.spinY = view.spinZ = 0;
    // Shaded as the map view shades.
    view.shaded = view.shaded || !heightSource(view).fineHeights.empty();
    viewer.orientation = startingOrientation(ViewMode::Plan);
    fitView(view, viewer.orientation.matrix());
}

void drawView(Viewer& viewer) {
    // The solid is taken in ahead of the reload, because takeFinishedReload holds back as long as
    // solid.writing() is true.
    takeFinishedSolid(viewer);
    takeFinishedSaves(viewer);
    takeFinishedReload(viewer);
    viewer.errorConsole.write(followContours(viewer.contours, viewer.view));
    // Noted before renderFrame gets the orientation; askTheGround and the contour lines need the
    // attitude this frame was drawn with.
    viewer.probe.frameStart = viewer.orientation.matrix();
    // Cleared before the frame's click is answered; while it is set, viewStandsStill asks for
    // another frame.
    viewer.probe.viewMoved = false;
    renderFrame(viewer.view, viewer.orientation, viewer.cells, viewer.layerCache);
    askTheGround(viewer);
    viewer.console.write(advanceAngle(viewer.view));
    if (viewer.loader.loading()) viewer.reloadBar.show(viewer.loader.fraction(), ProgressBar::Clock::now());
}

void saveFrameIfAsked(Viewer& viewer) {
    if (!viewer.saveFramePending) return;
    // Cleared before the save, so one press gives one attempt even if that fails.
    viewer.saveFramePending = false;
    saveDrawnFrame(viewer);
}

bool viewStandsStill(const Viewer& viewer) {
    const ViewState& view = viewer.view;
    // Background work counts as movement although the picture may not change: its results are
    // taken in by drawView, so if frames stopped, a finished reload or save would wait for the
    // next event.
    return view.spinX == 0 && view.spinY == 0 && view.spinZ == 0 && !viewer.loader.loading() &&
           !viewer.solid.writing() && !viewer.frameSaver.saving() && !viewer.cells.building() &&
           !viewer.contours.worker.running() && !viewer.probe.viewMoved;
}

KeyRequest handleKey(Viewer& viewer, unsigned char key) { return actOn(viewer, applyKey(viewer.view, key)); }

KeyRequest handleSpecialKey(Viewer& viewer, SpecialKey key) {
    return actOn(viewer, applySpecialKey(viewer.view, key));
}

void handleMouseButton(Viewer& viewer, int button, int state, int x, int y) {
    const std::string line = mouseLine(button, state, x, y);
    // An event that mouseLine gives no text for is dropped whole: it is neither printed nor
    // applied.
    if (line.empty()) return;
    viewer.console.writeOnTheSameLine(line);
    // Only an event that applyMouseButton answers with true is noted as a click, with its time;
    // the ground is asked in the next frame.
    if (applyMouseButton(viewer.drag, viewer.view, button, state, x, y))
        noteClick(viewer.probe, viewer.view, x, y, std::chrono::steady_clock::now());
}

void handleMotion(Viewer& viewer, int x, int y, int width, int height) {
    // The drag is applied before the new position is noted for the read-out.
    applyDrag(viewer.drag, viewer.view, viewer.orientation, x, y, width, height);
    notePointer(viewer, x, y);
}

bool notePointer(Viewer& viewer, int x, int y) {
    GroundProbe& probe = viewer.probe;
    // The position is kept even while the read-out is off, so it is right as soon as the read-out
    // is switched on.
    probe.pointerInside = true;
    probe.pointerX = x;
    probe.pointerY = y;
    return viewer.view.readoutShown;
}

bool notePointerLeft(Viewer& viewer) {
    // With this false, askTheGround leaves the read-out empty.
    viewer.probe.pointerInside = false;
    return viewer.view.readoutShown;
}
