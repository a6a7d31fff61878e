// The studio's window: SDL 1.2 with an OpenGL context, resizable, 1280 x 720 at first.
#ifndef GLINTKIT_STUDIO_STUDIO_WINDOW_H
#define GLINTKIT_STUDIO_STUDIO_WINDOW_H

#include <string>

namespace glintkit_studio {

class StudioWindow {
  public:
    static constexpr int kFirstWidth = 1280;
    static constexpr int kFirstHeight = 720;

    // Starts SDL's video and opens the window. \returns false with SDL's message in *error.
    bool open(std::string* error);
    // Follows a resize of the window by the user. \returns false with SDL's message.
    bool resize(int width, int height, std::string* error);
    void setCaption(const std::string& caption);
    void swap();
    // Shuts SDL down.
    void close();

    int width() const { return width_; }
    int height() const { return height_; }

  private:
    int width_ = kFirstWidth;
    int height_ = kFirstHeight;
    std::string caption_;
    bool open_ = false;
};

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_STUDIO_WINDOW_H
