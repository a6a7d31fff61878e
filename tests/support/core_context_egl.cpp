// The EGL half of the core-profile context, through the system's libEGL: libepoxy can only
// resolve EGL 1.5 entry points once a display is known, and the display is what this makes.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include "core_context.h"

namespace glintkit_gl3_test {

std::string makeCurrentCoreContext() {
    EGLDisplay display =
        eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
        return "no surfaceless EGL display";
    if (eglInitialize(display, nullptr, nullptr) != EGL_TRUE)
        return "eglInitialize failed";
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        return "eglBindAPI(EGL_OPENGL_API) failed";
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
        return "no EGL config for desktop OpenGL with 8-bit RGBA";
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        3,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        3,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return "eglCreateContext for a 3.3 core-profile context failed";
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE)
        return "eglMakeCurrent without a surface failed";

    return "";
}

}  // namespace glintkit_gl3_test
