// Reading the current context's GL version.
#include <cstdio>

#include "gl_api.h"

namespace Motewerk {
namespace gl3_detail {

int contextVersion() {
    const GLubyte* text = glGetString(GL_VERSION);
    if (text == nullptr)
        return 0;
    // "3.3 (Core Profile) Mesa ...", "OpenGL ES 3.0 ...", "OpenGL ES 3.0 (WebGL 2.0)".
    int major = 0;
    int minor = 0;
    const char* version = reinterpret_cast<const char*>(text);
    if (std::sscanf(version, "%d.%d", &major, &minor) != 2 &&
        std::sscanf(version, "OpenGL ES %d.%d", &major, &minor) != 2) {
        return 0;
    }
    return major * 10 + minor;
}

}  // namespace gl3_detail
}  // namespace Motewerk
