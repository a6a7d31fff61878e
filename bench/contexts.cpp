/*
 * Switches the calling thread between two EGL contexts, each remembered as the display and context
 * that were current when it was recorded. A context still at EGL_NO_CONTEXT has not been recorded:
 * the compatibility switch then does nothing, whereas the core switch creates its context.
 */
#include "contexts.h"

#include <EGL/egl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(GLINTKIT_BENCH_GL3)
#include "core_context.h"
#endif

namespace glintkit_bench {
namespace {

struct Current {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLContext context = EGL_NO_CONTEXT;
};

Current compat;
Current core;

Current current() {
    return {eglGetCurrentDisplay(), eglGetCurrentContext()};
}

void makeCurrent(const Current& c) {
    // No surface is attached, so drawing has to go to a framebuffer object.
    if (eglMakeCurrent(c.display, EGL_NO_SURFACE, EGL_NO_SURFACE, c.context) != EGL_TRUE) {
        std::fprintf(stderr, "eglMakeCurrent failed\n");
        std::exit(1);
    }
}

}  // namespace

void rememberCompatContext() {
    compat = current();
}

void makeCompatCurrent() {
    if (compat.context != EGL_NO_CONTEXT && eglGetCurrentContext() != compat.context)
        makeCurrent(compat);
}

void makeCoreCurrent() {
    if (core.context != EGL_NO_CONTEXT) {
        if (eglGetCurrentContext() != core.context)
            makeCurrent(core);
        return;
    }
#if defined(GLINTKIT_BENCH_GL3)
    const std::string error = glintkit_gl3_test::makeCoreContext();
#else
    const std::string error = "the core-profile renderer is not built";
#endif
    if (!error.empty()) {
        std::fprintf(stderr, "cannot make the core-profile context: %s\n", error.c_str());
        std::exit(1);
    }
    // Relies on makeCoreContext leaving its context current, so nothing may switch contexts in
    // between.
    core = current();
}

}  // namespace glintkit_bench
