// The preview area: a 640 x 480 rectangle at the bottom left of the window in which the effect
// is drawn with the demonstration's GL state and projection (one unit per pixel, origin at the
// bottom left). Keeping it at the window's origin gives it the same viewport transform as a
// 640 x 480 framebuffer of its own, so its pixels are those glintkit-render makes.
#ifndef GLINTKIT_STUDIO_PREVIEW_H
#define GLINTKIT_STUDIO_PREVIEW_H

#include <cstdint>
#include <vector>

namespace glintkit_studio {

class Preview {
  public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    // Needs a current GL context; makes the texture that keeps the last picture.
    void create();
    // Deletes that texture (the context must still be current).
    void destroy();

    // Clears the area to black and sets the demonstration's state in it, ready for a frame.
    void beginEffect();
    // Copies the frame just drawn into the kept picture.
    void keepPicture();
    // Draws the kept picture again, pixel for pixel (while the effect is paused).
    void drawKeptPicture();
    // The area's pixels as RGB rows from the top, as they are now.
    std::vector<std::uint8_t> readPixels() const;
    // Restores what beginEffect changed, for the panel to draw over the whole window.
    void endEffect(int windowWidth, int windowHeight);

    // Whether a window point (pixels from the top left) lies in the area, and where it is
    // in the effect's units.
    static bool contains(int windowHeight, int x, int y);
    static int effectX(int x) { return x; }
    static int effectY(int windowHeight, int y) { return windowHeight - 1 - y; }

  private:
    unsigned int picture_ = 0;
    bool havePicture_ = false;
};

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_PREVIEW_H
