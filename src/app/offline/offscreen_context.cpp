/*
 * Builds a windowless OpenGL context in stages: an EGL display, a context made current without a
 * surface, a framebuffer object to draw into, and a flipped clip origin. Each stage needs the one
 * before it, and the first that fails ends open with its reason. The display and the context are
 * stored as soon as they are usable, so the destructor can release whatever a failed open got as
 * far as making. The framebuffer stays bound when open succeeds, so drawing that follows lands in
 * it.
 */
#include "app/offline/offscreen_context.h"

#include <cstdio>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace {

// The framebuffer object's entry points, which GL 1.1's headers and
// libraries need not export.
struct FramebufferCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;

    // Looks up the functions by name and succeeds when none is null; open calls it once the
    // context is current.
    bool load() {
        genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(eglGetProcAddress("glGenFramebuffers"));
        bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(eglGetProcAddress("glBindFramebuffer"));
        genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(eglGetProcAddress("glGenRenderbuffers"));
        bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(eglGetProcAddress("glBindRenderbuffer"));
        renderbufferStorage =
            reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(eglGetProcAddress("glRenderbufferStorage"));
        framebufferRenderbuffer =
            reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(eglGetProcAddress("glFramebufferRenderbuffer"));
        checkFramebufferStatus =
            reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(eglGetProcAddress("glCheckFramebufferStatus"));
        return genFramebuffers && bindFramebuffer && genRenderbuffers && bindRenderbuffer && renderbufferStorage &&
               framebufferRenderbuffer && checkFramebufferStatus;
    }
};

// eglGetError reports on the latest EGL call and then resets, so this must run before any other
// EGL call. A code of 0x3003 gives "... (EGL error 0x3003)".
std::string eglFailure(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

}  // namespace

bool OffscreenContext::open(int width, int height, std::string& reason) {
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Without the extension's entry point the display stays null and takes the same way out as one
    // that cannot be initialised.
    EGLDisplay display =
        getPlatformDisplay ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr) : nullptr;
    if (!display || !eglInitialize(display, nullptr, nullptr)) {
        reason = eglFailure("no EGL display without a window system");
        return false;
    }
    // Stored before the next steps, so that a later failure still has the display terminated.
    display_ = display;
    EGLContext context = EGL_NO_CONTEXT;
    // eglCreateContext makes a context for the API bound at the time, which is OpenGL ES unless
    // changed. If the binding fails, context stays EGL_NO_CONTEXT and the next check catches it.
    if (eglBindAPI(EGL_OPENGL_API))
        context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        reason = eglFailure("no OpenGL context without a window");
        return false;
    }
    context_ = context;
    FramebufferCalls calls;
    if (!calls.load()) {
        reason = "OpenGL has no framebuffer objects";
        return false;
    }
    GLuint framebuffer = 0, renderbuffers[2] = {0, 0};
    calls.genFramebuffers(1, &framebuffer);
    calls.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    calls.genRenderbuffers(2, renderbuffers);
    // The index is shared by the arrays: 0 is the colour buffer, 1 the depth buffer.
    const GLenum formats[2] = {GL_RGBA8, GL_DEPTH_COMPONENT32};
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_DEPTH_ATTACHMENT};
    for (int k = 0; k < 2; ++k) {
        // Storage is given to whichever renderbuffer is bound, so the binding comes first.
        calls.bindRenderbuffer(GL_RENDERBUFFER, renderbuffers[k]);
        calls.renderbufferStorage(GL_RENDERBUFFER, formats[k], width, height);
        calls.framebufferRenderbuffer(GL_FRAMEBUFFER, attachments[k], GL_RENDERBUFFER, renderbuffers[k]);
    }
    // GL keeps an error until it is asked for, so one query here covers the calls above, such as a
    // size over the driver's limit. The status check adds combinations of buffers that cannot be
    // drawn to.
    if (glGetError() != GL_NO_ERROR || calls.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        reason = "cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " framebuffer";
        return false;
    }
    // A window's rows are stored from the top, and Mesa rasterises lines
    // along them; drawn upside down, the framebuffer's rows are stored
    // likewise, so that wire frames hit the same pixels.
    const auto clipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(eglGetProcAddress("glClipControl"));
    if (!clipControl) {
        reason = "OpenGL has no clip control";
        return false;
    }
    // Only the vertical origin changes; the depth range keeps GL's usual -1 to 1.
    clipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
    return true;
}

// The framebuffer and its buffers go with the context.
OffscreenContext::~OffscreenContext() {
    if (context_) {
        // A context that is still current is not destroyed until it is let go, so it is released
        // first. The display comes last because the calls before it need it.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (display_) eglTerminate(display_);
}
