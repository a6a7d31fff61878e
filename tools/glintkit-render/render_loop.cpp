#include "render_loop.h"

namespace glintkit_render {

bool runFrames(Motewerk::EffectPlayer& player, HeadlessContext& context, const FramePlan& plan,
               const FrameCapture& capture, ProgressBar* progress) {
    Image picture;
    for (int frame = 1; frame <= plan.frames; ++frame) {
        context.beginFrame();
        player.frame(plan.draw);
        const bool wanted =
            (plan.every > 0 && frame % plan.every == 0) || (plan.lastFrame && frame == plan.frames);
        if (wanted) {
            context.readPixels(&picture);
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
