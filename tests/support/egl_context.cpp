#include "egl_context.h"

#include "surfaceless_egl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace glintkit_support {
namespace {

// Framebuffer-object entry points are past GL 1.1, so they are looked up at run time.
struct FboCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
};

template <typename F>
bool lookUp(F& f, const char* name) {
    f = reinterpret_cast<F>(eglGetProcAddress(name));
    return f != nullptr;
}

}  // namespace

std::string makeHeadlessContext() {
    const std::string failed = makeCurrentSurfacelessContext(2, 1, GlProfile::Compatibility);
    if (!failed.empty())
        return failed;

    FboCalls gl;
    if (!lookUp(gl.genFramebuffers, "glGenFramebuffers") ||
        !lookUp(gl.bindFramebuffer, "glBindFramebuffer") ||
        !lookUp(gl.genRenderbuffers, "glGenRenderbuffers") ||
        !lookUp(gl.bindRenderbuffer, "glBindRenderbuffer") ||
        !lookUp(gl.renderbufferStorage, "glRenderbufferStorage") ||
        !lookUp(gl.framebufferRenderbuffer, "glFramebufferRenderbuffer") ||
        !lookUp(gl.checkFramebufferStatus, "glCheckFramebufferStatus")) {
        return "framebuffer object entry points are missing";
    }
    GLuint framebuffer = 0;
    GLuint colour = 0;
    gl.genFramebuffers(1, &framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.genRenderbuffers(1, &colour);
    gl.bindRenderbuffer(GL_RENDERBUFFER, colour);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kFrameWidth, kFrameHeight);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        return "the 640 x 480 framebuffer object is incomplete";
    }
    return "";
}

void applyDemoState() {
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glViewport(0, 0, kFrameWidth, kFrameHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kFrameWidth, 0, kFrameHeight, 0, 5);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
    glColor4f(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    while (glGetError() != GL_NO_ERROR) {
    }
}

std::string rendererName() {
    const GLubyte* name = glGetString(GL_RENDERER);
    return name == nullptr ? std::string() : reinterpret_cast<const char*>(name);
}

}  // namespace glintkit_support
