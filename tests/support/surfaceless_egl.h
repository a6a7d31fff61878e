// A desktop OpenGL context made current without any surface, through Mesa's surfaceless EGL
// platform: the shared first step of the suites' compatibility and core-profile contexts.
#ifndef GLINTKIT_TESTS_SURFACELESS_EGL_H
#define GLINTKIT_TESTS_SURFACELESS_EGL_H

#include <string>

namespace glintkit_support {

enum class GlProfile { Compatibility, Core };

// Makes a context of at least the given version and profile current with an 8-bit RGBA
// config. Returns an empty string on success, otherwise what failed.
std::string makeCurrentSurfacelessContext(int major, int minor, GlProfile profile);

}  // namespace glintkit_support

#endif  // GLINTKIT_TESTS_SURFACELESS_EGL_H
