// The one place the renderer includes GL from: libepoxy on the desktop, where it resolves the
// entry points of whatever context is current, and the GLES 3 header under Emscripten, whose
// WebGL 2 calls are linked directly.
#ifndef GLINTKIT_GL3_GL_API_H
#define GLINTKIT_GL3_GL_API_H

#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace Motewerk {
namespace gl3_detail {

// True when the current context speaks GLSL ES (OpenGL ES, WebGL) rather than desktop GLSL.
inline bool contextIsEs() {
#if defined(__EMSCRIPTEN__)
    return true;
#else
    return !epoxy_is_desktop_gl();
#endif
}

// The context's version as major * 10 + minor (33 for 3.3), or 0 when none can be read.
int contextVersion();

}  // namespace gl3_detail
}  // namespace Motewerk

#endif  // GLINTKIT_GL3_GL_API_H
