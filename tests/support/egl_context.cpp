#include "egl_context.h"

#include <GL/gl.h>
#include <glintkit_support/demo_state.h>

namespace glintkit_support {

std::string makeHeadlessContext() {
    // Lives as long as the process: the tests' textures and emitters outlive any scope here.
    static HeadlessContext* const context = new HeadlessContext;
    return context->open(kFrameWidth, kFrameHeight);
}

void applyDemoState() {
    glBindTexture(GL_TEXTURE_2D, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    setDemoState(kFrameWidth, kFrameHeight);
    glColor4f(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    while (glGetError() != GL_NO_ERROR) {
    }
}

}  // namespace glintkit_support
