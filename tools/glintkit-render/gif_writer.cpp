/*
 * Encodes an animation through giflib into an atomic file's stream. The constructor writes the
 * header and the loop extension, addFrame() reduces a picture to its own palette and writes it at
 * once, and finish() closes the encoder before it commits the file. The error text doubles as the
 * state: once it is set, addFrame() and finish() refuse to go on, so a broken animation is not
 * committed.
 */
#include "gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <vector>

#include "frame_palette.h"

namespace glintkit_render {
namespace {

// giflib compares the returned count with the length it asked for to notice a short write.
int writeToFile(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* file = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), file));
}

}  // namespace

GifWriter::GifWriter(const std::string& path, int width, int height)
    : width_(width), height_(height), out_(path) {
    if (out_.file() == nullptr) {
        error_ = out_.error();
        return;
    }
    int gifError = 0;
    // Written through the stdio stream so that the atomic file keeps owning the descriptor.
    gif_ = EGifOpen(out_.file(), writeToFile, &gifError);
    if (gif_ == nullptr) {
        fail("cannot start the GIF", gifError);
        return;
    }
    // Extension blocks belong to GIF89a, and the version goes out with the screen descriptor, so
    // it is set first.
    EGifSetGifVersion(gif_, true);
    if (EGifPutScreenDesc(gif_, width_, height_, 8, 0, nullptr) == GIF_ERROR) {
        fail("cannot write the GIF header", gif_->Error);
        return;
    }
    // The application extension that makes viewers loop the animation forever.
    static const GifByteType kLoopName[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block 1, then a 16-bit loop count with the low byte first; 0 means no end.
    static const GifByteType kLoopForever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof kLoopName, kLoopName) == GIF_ERROR ||
        EGifPutExtensionBlock(gif_, sizeof kLoopForever, kLoopForever) == GIF_ERROR ||
        EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
        fail("cannot write the GIF header", gif_->Error);
    }
}

// Closing still writes to the stream, so it happens here, before the member out_ is destroyed.
// gif_ is null when finish() has closed it already.
GifWriter::~GifWriter() {
    if (gif_ != nullptr) {
        int gifError = 0;
        EGifCloseFile(gif_, &gifError);
    }
}

// Keeps the first error, and returns false so that callers can return its result directly.
bool GifWriter::fail(const std::string& what, int gifError) {
    if (error_.empty()) {
        const char* reason = GifErrorString(gifError);
        error_ = what + (reason != nullptr ? std::string(": ") + reason : std::string());
    }
    return false;
}

bool GifWriter::addFrame(const Image& picture, int delay) {
    if (!ok())
        return false;
    if (picture.width != width_ || picture.height != height_) {
        error_ = "a frame of another size than the animation";
        return false;
    }
    PalettedFrame frame;
    if (!reduceToPalette(picture, &frame, &error_))
        return false;
    GifColorType palette[256] = {};
    for (int i = 0; i < 256; ++i)
        palette[i] = {frame.palette[i].red, frame.palette[i].green, frame.palette[i].blue};
    // The map has 256 entries, a power of two as GIF colour tables require, even when the frame
    // uses fewer colours.
    ColorMapObject* map = GifMakeMapObject(256, palette);
    if (map == nullptr) {
        error_ = "out of memory for a GIF palette";
        return false;
    }

    GraphicsControlBlock control = {};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    // The delay field of the format is 16 bits wide.
    control.DelayTime = std::clamp(delay, 0, 65535);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType controlBytes[4];
    const std::size_t controlLength = EGifGCBToExtension(&control, controlBytes);

    bool written = EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(controlLength),
                                    controlBytes) != GIF_ERROR &&
                   EGifPutImageDesc(gif_, 0, 0, width_, height_, false, map) != GIF_ERROR;
    for (int y = 0; written && y < height_; ++y)
        written = EGifPutLine(gif_, frame.indices.data() + static_cast<std::size_t>(y) * width_,
                              width_) != GIF_ERROR;
    // EGifPutImageDesc made its own copy of the map, so this one is freed on success and failure
    // alike.
    GifFreeMapObject(map);
    if (!written)
        return fail("cannot write a GIF frame", gif_->Error);
    return true;
}

bool GifWriter::finish() {
    if (!ok())
        return false;
    int gifError = 0;
    const int closed = EGifCloseFile(gif_, &gifError);
    // Cleared even after a failed close, so that the destructor does not close the encoder a
    // second time.
    gif_ = nullptr;
    if (closed == GIF_ERROR)
        return fail("cannot finish the GIF", gifError);
    if (!out_.commit()) {
        error_ = out_.error();
        return false;
    }
    return true;
}

}  // namespace glintkit_render
