/*
 * Opens a desktop OpenGL context through EGL without a window and gives it a renderbuffer-backed
 * framebuffer to draw into. open() goes from display to configuration, context and framebuffer,
 * storing what must be released as it goes, so the destructor can undo an open() that stopped
 * halfway. endFrame() keeps one fence between calls to pace the caller against the GL. The
 * framebuffer entry points are looked up on each use, the fence ones once per process. The context
 * has to be current when a frame ends and when the object is destroyed.
 */
#include "glintkit_support/headless_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace glintkit_support {
namespace {

// Framebuffer objects are past GL 1.1, so their entry points are looked up at run time.
struct FboCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
};

template <typename F>
bool lookUp(F& f, const char* name) {
    f = reinterpret_cast<F>(eglGetProcAddress(name));
    return f != nullptr;
}

// Stops at the first name not found, so after false some members may still be null and the table
// must not be used.
bool lookUpAll(FboCalls* gl) {
    return lookUp(gl->genFramebuffers, "glGenFramebuffers") &&
           lookUp(gl->bindFramebuffer, "glBindFramebuffer") &&
           lookUp(gl->deleteFramebuffers, "glDeleteFramebuffers") &&
           lookUp(gl->genRenderbuffers, "glGenRenderbuffers") &&
           lookUp(gl->bindRenderbuffer, "glBindRenderbuffer") &&
           lookUp(gl->deleteRenderbuffers, "glDeleteRenderbuffers") &&
           lookUp(gl->renderbufferStorage, "glRenderbufferStorage") &&
           lookUp(gl->framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
           lookUp(gl->checkFramebufferStatus, "glCheckFramebufferStatus");
}

// Fences (GL 3.2, or ARB_sync) are looked up the same way.
struct SyncCalls {
    PFNGLFENCESYNCPROC fenceSync = nullptr;
    PFNGLCLIENTWAITSYNCPROC clientWaitSync = nullptr;
    PFNGLDELETESYNCPROC deleteSync = nullptr;
};

// The table is filled once, on the first call, and is all or nothing: one missing name clears the
// three, so testing fenceSync alone tells whether fences can be used.
const SyncCalls& syncCalls() {
    static const SyncCalls calls = [] {
        SyncCalls found;
        if (!lookUp(found.fenceSync, "glFenceSync") ||
            !lookUp(found.clientWaitSync, "glClientWaitSync") ||
            !lookUp(found.deleteSync, "glDeleteSync")) {
            found = SyncCalls{};
        }
        return found;
    }();
    return calls;
}

}  // namespace

HeadlessContext::~HeadlessContext() {
    if (context_ != nullptr) {
        // A kept fence implies that the sync calls were found, as endFrame() stores one only after
        // using them. It and the framebuffer belong to the context and go while it is still
        // current.
        if (previousFrame_ != nullptr)
            syncCalls().deleteSync(static_cast<GLsync>(previousFrame_));
        FboCalls gl;
        if (framebuffer_ != 0 && lookUpAll(&gl)) {
            gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
            gl.deleteFramebuffers(1, &framebuffer_);
            gl.deleteRenderbuffers(1, &colour_);
        }
        // A context that is still current would not be destroyed until released, so it is released
        // first.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
    }
    if (display_ != nullptr)
        eglTerminate(display_);
}

std::string HeadlessContext::open(int width, int height, GlProfile profile, int major, int minor) {
    // display_ also stays set when a later step fails, so an object whose open() got past EGL
    // initialisation cannot be opened again; make a new one.
    if (display_ != nullptr)
        return "the context is already open";
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return "no surfaceless EGL display";
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
        return "EGL cannot be initialised on the surfaceless display";
    display_ = display;
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        return "EGL offers no desktop OpenGL";

    // Without an explicit surface type EGL would look for window support, which a surfaceless
    // display does not have.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                       EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_ALPHA_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configs = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configs) != EGL_TRUE ||
        configs < 1) {
        return "no EGL configuration for desktop OpenGL with 8-bit RGBA";
    }
    const bool core = profile == GlProfile::Core;
    const EGLint contextAttributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,
        major,
        EGL_CONTEXT_MINOR_VERSION,
        minor,
        EGL_CONTEXT_OPENGL_PROFILE_MASK,
        core ? EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT : EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        return "no OpenGL " + std::to_string(major) + "." + std::to_string(minor) +
               (core ? " core-profile" : " compatibility") + " context";
    }
    // Stored before it is made current, so the destructor destroys it if that fails.
    context_ = context;
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE)
        return "the context cannot be made current without a surface";

    FboCalls gl;
    if (!lookUpAll(&gl))
        return "the GL has no framebuffer objects";
    GLint largestRenderbuffer = 0;
    GLint largestViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largestRenderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largestViewport);
    // Both limits matter: the renderbuffer holds the picture and the viewport has to cover it.
    if (width > largestRenderbuffer || height > largestRenderbuffer || width > largestViewport[0] ||
        height > largestViewport[1]) {
        return "the GL draws at most " + std::to_string(largestViewport[0]) + "x" +
               std::to_string(largestViewport[1]) + " pixels, not " + std::to_string(width) + "x" +
               std::to_string(height);
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    gl.genFramebuffers(1, &framebuffer_);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    gl.genRenderbuffers(1, &colour_);
    gl.bindRenderbuffer(GL_RENDERBUFFER, colour_);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    if (glGetError() != GL_NO_ERROR ||
        gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return "no " + std::to_string(width) + "x" + std::to_string(height) +
               " framebuffer can be made";
    }
    // Set last, so width() and height() stay 0 after a failed open().
    width_ = width;
    height_ = height;
    return "";
}

// The first call only flushes and keeps its fence; the second sets its own fence and waits on the
// first's, so frame 2 ends with frame 1 finished. Without fences each call waits for everything
// instead.
void HeadlessContext::endFrame() {
    const SyncCalls& gl = syncCalls();
    if (gl.fenceSync == nullptr) {
        glFinish();
        return;
    }
    GLsync thisFrame = gl.fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    if (thisFrame == nullptr) {
        glFinish();
        return;
    }
    if (previousFrame_ != nullptr) {
        GLsync previous = static_cast<GLsync>(previousFrame_);
        // The flush bit hands this frame to the GL too, so that it is being drawn meanwhile.
        GLenum waited = GL_TIMEOUT_EXPIRED;
        // Waits in steps of 1000000000 ns, one second each; a timeout tries again, while a
        // signalled fence or a failed wait ends the loop.
        while (waited == GL_TIMEOUT_EXPIRED)
            waited = gl.clientWaitSync(previous, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
        gl.deleteSync(previous);
    } else {
        glFlush();
    }
    previousFrame_ = thisFrame;
}

std::string rendererName() {
    const GLubyte* name = glGetString(GL_RENDERER);
    // Constructing a std::string from a null pointer is undefined, so a missing name becomes an
    // empty string.
    return name == nullptr ? std::string() : reinterpret_cast<const char*>(name);
}

}  // namespace glintkit_support
