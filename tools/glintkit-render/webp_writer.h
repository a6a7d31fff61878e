// Animated WebP output through libwebp: every frame lossless, in full colour, with an alpha
// channel, so that the animation can be laid over any page. The file is written frame by frame
// (each frame encoded on its own and appended as an animation chunk), so a long run is never
// held in memory.
//
// The pictures carry the particles alone: the framebuffer keeps the particles' coverage in its
// alpha (see keepCoverageInAlpha in render_loop.h), and the background colour is taken out of
// each pixel again, so a pixel where nothing was drawn is transparent and a pixel laid over the
// background colour gives back what the PNG shows, up to rounding.
#ifndef GLINTKIT_RENDER_WEBP_WRITER_H
#define GLINTKIT_RENDER_WEBP_WRITER_H

#include <cstdint>
#include <string>

#include <glintkit_support/atomic_file.h>

#include "image.h"
#include "options.h"

namespace glintkit_render {

class WebpWriter {
  public:
    /// Starts an endlessly looping animation of width x height pictures drawn over background,
    /// in a temporary file beside path. On failure ok() is false and error() says why.
    WebpWriter(const std::string& path, int width, int height, const Colour& background);
    WebpWriter(const WebpWriter&) = delete;
    WebpWriter& operator=(const WebpWriter&) = delete;

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }

    /// Appends picture (of the size given at the start, with its alpha), shown for
    /// milliseconds. \returns false with error() set when it cannot be written, or when the
    /// file would pass the 4 GiB a WebP file can hold.
    bool addFrame(const Image& picture, int milliseconds);

    /// Ends the animation and moves it to the target. \returns false with error() set.
    bool finish();

  private:
    bool write(const void* bytes, std::size_t size);

    int width_;
    int height_;
    Colour background_;
    glintkit_support::AtomicFile out_;
    std::uint64_t size_ = 0;  ///< bytes written so far
    std::string error_;
};

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_WEBP_WRITER_H
