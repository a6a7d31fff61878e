// A GL context without a display: Mesa's surfaceless EGL platform, drawing into a framebuffer
// object of the requested size, set up as the demonstration sets up its window (one unit per
// pixel, origin at the bottom left, alpha blending and texturing on).
#ifndef GLINTKIT_RENDER_HEADLESS_CONTEXT_H
#define GLINTKIT_RENDER_HEADLESS_CONTEXT_H

#include <string>

#include "image.h"
#include "options.h"

namespace glintkit_render {

class HeadlessContext {
  public:
    HeadlessContext() = default;
    /// Releases the framebuffer and the context. Every texture of the context must have been
    /// deleted by then.
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    /// Makes a compatibility context current with a width x height framebuffer object bound.
    /// \returns an empty string, or what failed.
    std::string open(int width, int height);

    /// The demonstration's GL state for this size, clearing to background: viewport, the
    /// projection glOrtho(0, width, 0, height, 0, 5), identity model-view current, blending
    /// (SRC_ALPHA, ONE_MINUS_SRC_ALPHA), GL_TEXTURE_2D, smooth shading.
    void applyDemoState(const Colour& background);

    /// What the demonstration does before each frame's particles: clear colour and depth and
    /// load the identity.
    void beginFrame();

    /// Marks the end of a frame's drawing and waits until the GL has finished the frame before
    /// it, so that the GL runs at most one frame behind the caller. A software GL queues every
    /// frame it is given and holds the memory of each until it is drawn: without a wait a long
    /// run grows by the queue, a frame of huge particles by hundreds of megabytes.
    void endFrame();

    /// Blends alpha as an "over" of coverage (source 1, destination 1 - source alpha) while
    /// colours blend as before: the colours drawn stay the same to the bit, and the
    /// framebuffer's alpha then says how much of each pixel the particles cover.
    void keepCoverageInAlpha();

    /// The framebuffer as a picture, rows from the top down, with its alpha when withAlpha.
    /// *picture is reused when it has the right size already.
    void readPixels(Image* picture, bool withAlpha = false);

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* previousFrame_ = nullptr;  ///< the fence after the frame before the last, or null
    unsigned int framebuffer_ = 0;
    unsigned int colour_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_HEADLESS_CONTEXT_H
