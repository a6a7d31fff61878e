// A GL context without a display: Mesa's surfaceless EGL platform, a desktop OpenGL context of
// the asked profile and version current without any surface, drawing into a framebuffer object
// of the asked size (8-bit RGBA). What glintkit-render draws in, and the tests and benchmarks.
#ifndef GLINTKIT_SUPPORT_HEADLESS_CONTEXT_H
#define GLINTKIT_SUPPORT_HEADLESS_CONTEXT_H

#include <string>

namespace glintkit_support {

enum class GlProfile { Compatibility, Core };

class HeadlessContext {
  public:
    HeadlessContext() = default;
    /// Releases the framebuffer and the context. Every texture of the context must have been
    /// deleted by then.
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    /// Makes a context of at least version major.minor in profile current, with a width x
    /// height framebuffer object bound for drawing and reading. \returns an empty string, or
    /// what failed (the context may then be current without a framebuffer).
    std::string open(int width, int height, GlProfile profile = GlProfile::Compatibility,
                     int major = 2, int minor = 1);

    /// Marks the end of a frame's drawing and waits until the GL has finished the frame before
    /// it, so that the GL runs at most one frame behind the caller. A software GL queues every
    /// frame it is given and holds the memory of each until it is drawn: without a wait a long
    /// run grows by the queue, a frame of huge particles by hundreds of megabytes.
    void endFrame();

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

/// The GL_RENDERER string of the current context.
std::string rendererName();

}  // namespace glintkit_support

#endif  // GLINTKIT_SUPPORT_HEADLESS_CONTEXT_H
