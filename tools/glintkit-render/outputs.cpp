/*
 * Routes each rendered picture to the outputs that were asked for. A writer's pointer stays null
 * when its path is empty, and the later steps test those pointers to see what to do. The calls go
 * in order: open() once, take() for the frames as they come, finish() once at the end. Any failure
 * leaves its text in error_ and returns false.
 */
#include "outputs.h"

#include <glintkit_support/png.h>

namespace glintkit_render {
namespace {

// Hundredths of a second between two frames of the demonstration's pace, about 50 a second.
constexpr int kFrameDelay = 2;

}  // namespace

Outputs::Outputs(const RenderOptions& options) : options_(options) {}

Outputs::~Outputs() = default;

// Returns false whatever the reason, so that callers can record the error and leave in one
// statement.
bool Outputs::failed(const std::string& path, const std::string& why) {
    error_ = "cannot write '" + path + "': " + why;
    return false;
}

bool Outputs::open() {
    if (!options_.pngPath.empty()) {
        png_ = std::make_unique<glintkit_support::AtomicFile>(options_.pngPath);
        if (png_->file() == nullptr)
            return failed(options_.pngPath, png_->error());
    }
    // The file and the sheet are set up together, so finish() can test sheet_ alone before using
    // sheetFile_.
    if (!options_.sheetPath.empty()) {
        sheetFile_ = std::make_unique<glintkit_support::AtomicFile>(options_.sheetPath);
        if (sheetFile_->file() == nullptr)
            return failed(options_.sheetPath, sheetFile_->error());
        sheet_ = std::make_unique<ContactSheet>(options_.width, options_.height,
                                                sheetColumns(options_), sheetRows(options_));
    }
    if (!options_.gifPath.empty()) {
        gif_ = std::make_unique<GifWriter>(options_.gifPath, options_.width, options_.height);
        if (!gif_->ok())
            return failed(options_.gifPath, gif_->error());
    }
    if (!options_.webpPath.empty()) {
        webp_ = std::make_unique<WebpWriter>(options_.webpPath, options_.width, options_.height,
                                             options_.background);
        if (!webp_->ok())
            return failed(options_.webpPath, webp_->error());
    }
    return true;
}

bool Outputs::take(int frameNumber, const Image& picture) {
    const int every = captureInterval(options_);
    if (frameNumber % every == 0) {
        // Frames count from 1 and cells from 0: with every = 4, frame 12 goes to cell 12 / 4 - 1 =
        // 2.
        if (sheet_ != nullptr)
            sheet_->place(frameNumber / every - 1, picture);
        if (gif_ != nullptr && !gif_->addFrame(picture, kFrameDelay * every))
            return failed(options_.gifPath, gif_->error());
        // The GIF takes hundredths of a second and the WebP milliseconds, hence the factor 10:
        // with every = 4 they get 8 and 80, the same pace.
        if (webp_ != nullptr && !webp_->addFrame(picture, 10 * kFrameDelay * every))
            return failed(options_.webpPath, webp_->error());
    }
    // Independent of the interval: with 10 frames and every = 4 the animations end at frame 8, yet
    // the PNG shows frame 10. The picture is copied because finish() writes it later.
    if (frameNumber == options_.frames && png_ != nullptr)
        last_ = picture;
    return true;
}

bool Outputs::finish() {
    std::string why;
    if (png_ != nullptr) {
        if (!glintkit_support::writePng(png_->file(), last_.rgb, last_.width, last_.height, &why))
            return failed(options_.pngPath, why);
        if (!png_->commit())
            return failed(options_.pngPath, png_->error());
    }
    if (sheet_ != nullptr) {
        if (!glintkit_support::writePng(sheetFile_->file(), sheet_->image().rgb,
                                        sheet_->image().width, sheet_->image().height, &why))
            return failed(options_.sheetPath, why);
        if (!sheetFile_->commit())
            return failed(options_.sheetPath, sheetFile_->error());
    }
    if (gif_ != nullptr && !gif_->finish())
        return failed(options_.gifPath, gif_->error());
    if (webp_ != nullptr && !webp_->finish())
        return failed(options_.webpPath, webp_->error());
    return true;
}

}  // namespace glintkit_render
