/*
 * Starts one X server for the process and opens the viewer's window on it, setting DISPLAY first
 * because glutInit connects to the display it names.
 */
#include "support/gl_context.h"

#include <cstdlib>
#include <memory>

#include <GL/freeglut.h>

#include "app/window/window.h"
#include "support/x_server.h"

void ensureGlWindow() {
    static std::unique_ptr<XvfbServer> server;
    if (server) return;
    server = std::make_unique<XvfbServer>();
    setenv("DISPLAY", server->display().c_str(), 1);
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    openViewerWindow("reliefscope tests");
}
