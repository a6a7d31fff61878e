// The files one run writes: the last frame as a PNG, an animated GIF, an animated WebP and a
// contact sheet. Each
// is created as a temporary file before the first frame, so that an unwritable target fails
// before the run, and appears under its name only when it is complete.
#ifndef GLINTKIT_RENDER_OUTPUTS_H
#define GLINTKIT_RENDER_OUTPUTS_H

#include <memory>
#include <optional>
#include <string>

#include <glintkit_support/atomic_file.h>

#include "contact_sheet.h"
#include "gif_writer.h"
#include "image.h"
#include "options.h"
#include "webp_writer.h"

namespace glintkit_render {

class Outputs {
  public:
    explicit Outputs(const RenderOptions& options);
    ~Outputs();
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    /// Creates the temporary files. \returns false with error() naming the file.
    bool open();

    /// Takes frame frameNumber of the run. \returns false with error() set when the GIF
    /// cannot be written.
    bool take(int frameNumber, const Image& picture);

    /// Writes the PNG and the sheet, ends the GIF and gives every file its name.
    /// \returns false with error() naming the file that failed.
    bool finish();

    const std::string& error() const { return error_; }

  private:
    bool failed(const std::string& path, const std::string& why);

    RenderOptions options_;
    std::unique_ptr<glintkit_support::AtomicFile> png_;
    std::unique_ptr<glintkit_support::AtomicFile> sheetFile_;
    std::unique_ptr<ContactSheet> sheet_;
    std::unique_ptr<GifWriter> gif_;
    std::unique_ptr<WebpWriter> webp_;
    Image last_;
    std::string error_;
};

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_OUTPUTS_H
