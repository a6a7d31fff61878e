// Orthographic projections for the renderer's matrix argument.
#include <glintkit/gl3.h>

namespace Motewerk {

void WriteGl3OrthoProjection(float left, float right, float bottom, float top, float* matrix) {
    for (int i = 0; i < 16; ++i)
        matrix[i] = 0.0f;
    matrix[0] = 2.0f / (right - left);
    matrix[5] = 2.0f / (top - bottom);
    // With near -1 and far 1 the z scale is -2 / 2 and the offset is zero, so matrix[14] stays 0.
    matrix[10] = -1.0f;
    // For left 0 and right 800 this is -1, so x 800 lands at 800 * 2 / 800 - 1 = 1.
    matrix[12] = -(right + left) / (right - left);
    matrix[13] = -(top + bottom) / (top - bottom);
    matrix[15] = 1.0f;
}

}  // namespace Motewerk
