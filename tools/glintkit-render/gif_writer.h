// Animated GIF output through giflib, written frame by frame so that a long run is never held
// in memory. Each frame gets its own palette of up to 256 colours, dithered (see frame_palette.h).
#ifndef GLINTKIT_RENDER_GIF_WRITER_H
#define GLINTKIT_RENDER_GIF_WRITER_H

#include <memory>
#include <string>

#include <glintkit_support/atomic_file.h>

#include "image.h"

struct GifFileType;

namespace glintkit_render {

class GifWriter {
  public:
    /// Starts an endlessly looping animation of width x height pictures in a temporary file
    /// beside path. On failure ok() is false and error() says why.
    GifWriter(const std::string& path, int width, int height);
    /// Abandons an unfinished animation: the target is left as it was.
    ~GifWriter();
    GifWriter(const GifWriter&) = delete;
    GifWriter& operator=(const GifWriter&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    /// Appends picture (of the size given at the start), shown for delay hundredths of a
    /// second. \returns false with error() set when it cannot be written.
    bool addFrame(const Image& picture, int delay);

    /// Ends the animation and moves it to the target. \returns false with error() set.
    bool finish();

  private:
    bool fail(const std::string& what, int gifError);

    int width_;
    int height_;
    glintkit_support::AtomicFile out_;
    GifFileType* gif_ = nullptr;
    std::string error_;
};

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_GIF_WRITER_H
