/*
 * Walks through the EGL steps in the order they depend on each other: display, initialisation,
 * API, config, context, current. The first step that fails ends the walk with a message naming it.
 */
#include "surfaceless_egl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace glintkit_support {

std::string makeCurrentSurfacelessContext(int major, int minor, GlProfile profile) {
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return "no surfaceless EGL display";
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
        return "eglInitialize failed";
    // Must come before eglCreateContext, which makes a context for the bound API; the initial one
    // is OpenGL ES.
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        return "eglBindAPI(EGL_OPENGL_API) failed";

    // Surface and renderable type are given because their defaults ask for windows and OpenGL ES.
    // The colour sizes are minimums.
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
    // The call succeeds even when no config matches, so the count is tested too.
    if (eglChooseConfig(display, configAttributes, &config, 1, &configs) != EGL_TRUE ||
        configs < 1) {
        return "no EGL config for desktop OpenGL with 8-bit RGBA";
    }
    const bool core = profile == GlProfile::Core;
    // EGL ignores the profile mask for versions below 3.2.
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
        return "eglCreateContext for a " + std::to_string(major) + "." + std::to_string(minor) +
               (core ? " core-profile" : " compatibility") + " context failed";
    }
    // With no surface there is no default framebuffer to draw into, so the caller has to bind a
    // framebuffer object of its own before drawing.
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE)
        return "eglMakeCurrent without a surface failed";
    return "";
}

}  // namespace glintkit_support
