// The demonstration's GL state and projection, which every picture of an effect is drawn with
// (the renderer's, the studio's preview, the tests'), so that they match pixel for pixel.
#ifndef GLINTKIT_SUPPORT_DEMO_STATE_H
#define GLINTKIT_SUPPORT_DEMO_STATE_H

namespace glintkit_support {

/// The background a frame is cleared to, in 0 ... 255 each.
struct Background {
    int red = 0;
    int green = 0;
    int blue = 0;
};

/// Sets, for a width x height framebuffer: the clear colour (background, alpha 0) and depth
/// 1, the viewport, the projection glOrtho(0, width, 0, height, 0, 5) (one unit per pixel,
/// origin at the bottom left), the identity model-view matrix current, blending (SRC_ALPHA,
/// ONE_MINUS_SRC_ALPHA), GL_TEXTURE_2D and smooth shading. Needs a current compatibility
/// context.
void setDemoState(int width, int height, const Background& background = Background());

}  // namespace glintkit_support

#endif  // GLINTKIT_SUPPORT_DEMO_STATE_H
