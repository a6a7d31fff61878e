/*
 * Sets the fixed-function state a frame starts from, replacing both matrices rather than adding to
 * them.
 */
#include "glintkit_support/demo_state.h"

#include <GL/gl.h>

namespace glintkit_support {

void setDemoState(int width, int height, const Background& background) {
    glClearColor(static_cast<float>(background.red) / 255.0f,
                 static_cast<float>(background.green) / 255.0f,
                 static_cast<float>(background.blue) / 255.0f, 0.0f);
    glClearDepth(1.0);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    // glOrtho multiplies the current matrix, so without this reset a second call would compound
    // the two projections.
    glLoadIdentity();
    glOrtho(0, width, 0, height, 0, 5);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glShadeModel(GL_SMOOTH);
}

}  // namespace glintkit_support
