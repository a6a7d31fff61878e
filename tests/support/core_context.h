// A headless OpenGL 3.3 core-profile context for the renderer's tests: Mesa's software renderer
// through surfaceless EGL, drawing into a 640 x 480 RGBA8 framebuffer object. GL calls go
// through libepoxy, as the renderer's do. Needs no test framework.
#ifndef GLINTKIT_TESTS_GL3_CORE_CONTEXT_H
#define GLINTKIT_TESTS_GL3_CORE_CONTEXT_H

#include <cstdint>
#include <string>
#include <vector>

namespace glintkit_gl3_test {

constexpr int kFrameWidth = 640;
constexpr int kFrameHeight = 480;

// Makes a 3.3 core-profile context current with the framebuffer object bound, viewport set,
// blending on with (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), as the demonstration draws. Returns an
// empty string on success, otherwise what failed. Call it once per process.
std::string makeCoreContext();

// The framebuffer's RGBA8 pixels, bottom row first.
std::vector<std::uint8_t> readFrame();

}  // namespace glintkit_gl3_test

#endif  // GLINTKIT_TESTS_GL3_CORE_CONTEXT_H
