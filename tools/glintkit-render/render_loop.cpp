#include "render_loop.h"

#include <GL/gl.h>

#include "interruption.h"

namespace glintkit_render {

void bindLastSprite(Motewerk::EffectPlayer& player) {
    for (std::size_t i = player.emitterCount(); i > 0; --i) {
        const unsigned int* texture = player.texture(i - 1);
        if (texture != nullptr && *texture != 0) {
            glBindTexture(GL_TEXTURE_2D, *texture);
            return;
        }
    }
}

bool runFrames(Motewerk::EffectPlayer& player, HeadlessContext& context, const FramePlan& plan,
               const FrameCapture& capture, ProgressBar* progress) {
    Image picture;
    for (int frame = 1; frame <= plan.frames; ++frame) {
        if (interruption() != 0)
            return false;
        context.beginFrame();
        player.frame(plan.draw);
        context.endFrame();
        const bool wanted =
            (plan.every > 0 && frame % plan.every == 0) || (plan.lastFrame && frame == plan.frames);
        if (wanted) {
            context.readPixels(&picture, plan.alpha);
            if (!capture(frame, picture))
                return false;
        }
        if (progress != nullptr)
            progress->update(frame);
    }
    if (progress != nullptr)
        progress->finish();
    return true;
}

}  // namespace glintkit_render
