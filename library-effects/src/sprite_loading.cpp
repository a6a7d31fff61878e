// loadTGA prints its result on standard output. A player that loads sprites for a tool or an
// editor must not write there, and needs the line for its error, so standard output is pointed
// at a temporary file around the call.
#include "sprite_loading.h"

#include <GL/gl.h>

#include <glintkit/glintkit.h>
#include <glintkit_support/stdout_capture.h>
#include <cstdlib>

namespace Motewerk {
namespace detail {
bool loadSpriteTexture(const std::string& path, unsigned int* texture, std::string* line) {
    GLint binding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    TextureImage image{};
    bool loaded = false;
    std::string printed;
    {
        glintkit_support::StdoutCapture capture;
        loaded = loadTGA(&image, path.c_str());
        printed = capture.finish();
    }
    std::free(image.imageData);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding));
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r'))
        printed.pop_back();
    if (!loaded) {
        *line = printed.empty() ? "loadTGA failed" : printed;
        return false;
    }
    *texture = image.texID;
    return true;
}

}  // namespace detail
}  // namespace Motewerk
