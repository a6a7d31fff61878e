// The frame loop of glintkit-render: the demonstration's frame (clear, identity, the effect's
// frame) as many times as asked, reading the framebuffer back only for the frames that become
// pictures.
#ifndef GLINTKIT_RENDER_RENDER_LOOP_H
#define GLINTKIT_RENDER_RENDER_LOOP_H

#include <glintkit/effects.h>

#include <cstddef>
#include <functional>

#include <glintkit_support/headless_context.h>

#include "image.h"
#include "progress_bar.h"

namespace glintkit_render {

struct FramePlan {
    int frames = 120;
    Motewerk::EffectDraw draw = Motewerk::EffectDraw::PerParticle;
    int every = 0;          ///< read back every K-th frame (K, 2K, ...); 0: none of them
    bool lastFrame = true;  ///< read back the last frame
    bool alpha = false;     ///< read the framebuffer's alpha back too
};

/// Called with the number (from 1) and the picture of each frame read back. \returns false
/// to stop the run.
using FrameCapture = std::function<bool(int frameNumber, const Image& picture)>;

/// Leaves the texture of the player's last sprite bound, as the demonstration's loadTGA call
/// leaves its sprite: each particle's draw binds its own texture and then restores this one, so
/// an effect of one sprite then draws without a texture change between its particles (which
/// costs the software renderer some 7 % more instructions per frame of the demonstration's
/// effect). The pictures are the same with any texture bound.
void bindLastSprite(Motewerk::EffectPlayer& player);

/// Blends alpha as an "over" of coverage (source 1, destination 1 - source alpha) while
/// colours blend as the demonstration's state has them: the colours drawn stay the same to the
/// bit, and the framebuffer's alpha then says how much of each pixel the particles cover.
void keepCoverageInAlpha();

/// Runs plan.frames frames of player in context. progress, when not null, is told after each
/// frame. \returns false when capture stopped the run, or a signal caught by
/// catchInterruptions() did (see interruption()).
bool runFrames(Motewerk::EffectPlayer& player, glintkit_support::HeadlessContext& context,
               const FramePlan& plan, const FrameCapture& capture, ProgressBar* progress);

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_RENDER_LOOP_H
