/*
 * Drives the player frame by frame and hands selected framebuffer contents to a callback. The two
 * GL helpers change state of the current context, so one must be current when they are called.
 */
#include "render_loop.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <glintkit_support/read_back.h>

#include "interruption.h"

namespace glintkit_render {

void bindLastSprite(Motewerk::EffectPlayer& player) {
    // Counts down with i one above the index, because an unsigned index could not go below 0 to
    // end the loop.
    for (std::size_t i = player.emitterCount(); i > 0; --i) {
        const unsigned int* texture = player.texture(i - 1);
        if (texture != nullptr && *texture != 0) {
            glBindTexture(GL_TEXTURE_2D, *texture);
            return;
        }
    }
}

void keepCoverageInAlpha() {
    const auto blendFuncSeparate =
        reinterpret_cast<PFNGLBLENDFUNCSEPARATEPROC>(eglGetProcAddress("glBlendFuncSeparate"));
    // Without the entry point the blend state stays as it was.
    if (blendFuncSeparate != nullptr)
        blendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

bool runFrames(Motewerk::EffectPlayer& player, glintkit_support::HeadlessContext& context,
               const FramePlan& plan, const FrameCapture& capture, ProgressBar* progress) {
    Image picture;
    for (int frame = 1; frame <= plan.frames; ++frame) {
        if (interruption() != 0)
            return false;
        // The demonstration's frame: clear, identity, the effect.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        player.frame(plan.draw);
        context.endFrame();
        // With 10 frames, every = 4 and lastFrame set, frames 4, 8 and 10 are read back. A last
        // frame that is also a multiple is captured once.
        const bool wanted =
            (plan.every > 0 && frame % plan.every == 0) || (plan.lastFrame && frame == plan.frames);
        if (wanted) {
            // The same picture is refilled each time, so capture must copy whatever it keeps
            // beyond its call.
            glintkit_support::readPixelsTopDown(context.width(), context.height(), &picture.rgb,
                                                plan.alpha ? &picture.alpha : nullptr);
            picture.width = context.width();
            picture.height = context.height();
            if (!capture(frame, picture))
                return false;
        }
        if (progress != nullptr)
            progress->update(frame);
    }
    // Reached only after a full run; an early return leaves the bar's line open for the caller to
    // end.
    if (progress != nullptr)
        progress->finish();
    return true;
}

}  // namespace glintkit_render
