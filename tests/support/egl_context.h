// The headless OpenGL context that the tests, their helper programs and the benchmarks draw
// in: Mesa's software renderer through surfaceless EGL, drawing into a 640 x 480 RGBA8
// framebuffer object, with the demonstration's GL state. Needs no test framework.
#ifndef GLINTKIT_TESTS_EGL_CONTEXT_H
#define GLINTKIT_TESTS_EGL_CONTEXT_H

#include <glintkit_support/headless_context.h>

#include <string>

namespace glintkit_support {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// Makes a compatibility context current with a 640 x 480 framebuffer object bound. Returns an
// empty string on success, otherwise what failed. Call it once per process.
std::string makeHeadlessContext();

// Puts the GL state the demonstration sets up back (setDemoState for 640 x 480 on black), with
// texture 0 bound, unpack alignment 4, the current colour white and errors cleared; then clears
// the framebuffer.
void applyDemoState();

}  // namespace glintkit_support

#endif  // GLINTKIT_TESTS_EGL_CONTEXT_H
