#include "support/gl_context.h"

#include <cstdlib>
#include <memory>

#include <GL/freeglut.h>

#include "support/x_server.h"

void ensureGlWindow(int width, int height) {
    static std::unique_ptr<XvfbServer> server;
    if (server) return;
    server = std::make_unique<XvfbServer>();
    setenv("DISPLAY", server->display().c_str(), 1);
    int argc = 1;
    char name[] = "tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_ALPHA | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutInitWindowPosition(0, 0);
    glutCreateWindow("reliefscope tests");
}
