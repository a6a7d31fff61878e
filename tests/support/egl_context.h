// The headless OpenGL context that the tests, their helper programs and the benchmarks draw
// in: Mesa's software renderer through surfaceless EGL, drawing into a 640 x 480 RGBA8
// framebuffer object, with the demonstration's GL state. Needs no test framework.
#ifndef GLINTKIT_TESTS_EGL_CONTEXT_H
#define GLINTKIT_TESTS_EGL_CONTEXT_H

#include <string>

namespace glintkit_support {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// Makes a compatibility context current with a 640 x 480 framebuffer object bound. Returns an
// empty string on success, otherwise what failed. Call it once per process.
std::string makeHeadlessContext();

// Puts the GL state the demonstration sets up back: black clear colour, full viewport,
// glOrtho(0, 640, 0, 480, 0, 5), identity model-view current, blending with
// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) and GL_TEXTURE_2D on, texture 0 bound, unpack alignment 4,
// errors cleared; then clears the framebuffer.
void applyDemoState();

// The GL_RENDERER string of the current context.
std::string rendererName();

}  // namespace glintkit_support

#endif  // GLINTKIT_TESTS_EGL_CONTEXT_H
