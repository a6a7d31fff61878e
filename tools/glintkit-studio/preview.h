// The preview: the effect drawn with the demonstration's GL state and projection (one unit per
// pixel, origin at the bottom left) into a 640 x 480 RGBA8 framebuffer object of its own, as
// glintkit-render draws, and shown at the bottom left of the window. The picture stays in the
// framebuffer while the effect is paused, and a screenshot reads it from there.
#ifndef GLINTKIT_STUDIO_PREVIEW_H
#define GLINTKIT_STUDIO_PREVIEW_H

#include <cstdint>
#include <string>
#include <vector>

namespace glintkit_studio {

// Looks up a GL entry point past GL 1.1 (SDL_GL_GetProcAddress, eglGetProcAddress).
using GlProcLookup = void* (*)(const char* name);

class Preview {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    Preview();
    ~Preview();
    Preview(const Preview&) = delete;
    Preview& operator=(const Preview&) = delete;

    // Needs a current GL context; makes the framebuffer. \returns an empty string, or what
    // the GL lacks.
    std::string create(GlProcLookup lookup);
    // Deletes the framebuffer (the context must still be current).
    void destroy();

    // Binds the preview's framebuffer, clears it to black and sets the demonstration's state,
    // ready for one frame of the effect.
    void beginEffect();
    // Binds the framebuffer that was bound before beginEffect again.
    void endEffect();
    // Draws the picture at the bottom left of a window of this size and leaves the viewport
    // on the whole window, for the panel.
    void show(int windowWidth, int windowHeight);
    // The picture's pixels as RGB rows from the top.
    std::vector<std::uint8_t> readPixels();

    // Whether a window point (pixels from the top left) lies on the picture, and where it is
    // in the effect's units.
    static bool contains(int windowHeight, int x, int y);
    static int effectX(int x) { return x; }
    static int effectY(int windowHeight, int y) { return windowHeight - 1 - y; }

  private:
    struct Calls;
    Calls* gl_;
    unsigned int framebuffer_ = 0;
    unsigned int picture_ = 0;
    int outerFramebuffer_ = 0;
};

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_PREVIEW_H
