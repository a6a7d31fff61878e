#include "webp_writer.h"

#include <webp/encode.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace glintkit_render {
namespace {

// A RIFF file states its size in 32 bits.
constexpr std::uint64_t kLargestFile = 0xFFFFFFFFu;
// The size of a RIFF file's header ("RIFF", the size, "WEBP").
constexpr std::size_t kRiffHeader = 12;
// libwebp's lossless effort from 0 (fastest) to 9: 1 keeps a long animation quick, and
// particles over a transparent background compress well at any level.
constexpr int kLosslessLevel = 1;

void put24(std::vector<std::uint8_t>* out, std::uint32_t value) {
    out->push_back(static_cast<std::uint8_t>(value));
    out->push_back(static_cast<std::uint8_t>(value >> 8));
    out->push_back(static_cast<std::uint8_t>(value >> 16));
}

void put32(std::vector<std::uint8_t>* out, std::uint32_t value) {
    put24(out, value);
    out->push_back(static_cast<std::uint8_t>(value >> 24));
}

void putChunkHeader(std::vector<std::uint8_t>* out, const char* tag, std::uint32_t size) {
    out->insert(out->end(), tag, tag + 4);
    put32(out, size);
}

// The particles alone, without the background: the framebuffer holds
// particles + background * (1 - alpha), the particles' colour premultiplied by their alpha.
std::vector<std::uint8_t> particlesAlone(const Image& picture, const Colour& background) {
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    const int behind[3] = {background.red, background.green, background.blue};
    std::vector<std::uint8_t> rgba(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const int alpha = picture.alpha[i];
        rgba[4 * i + 3] = static_cast<std::uint8_t>(alpha);
        for (int c = 0; c < 3; ++c) {
            if (alpha == 0) {
                rgba[4 * i + c] = 0;
                continue;
            }
            // In units of 1/255: colour * 255 = premultiplied * 255 / alpha.
            const int premultiplied = picture.rgb[3 * i + c] * 255 - behind[c] * (255 - alpha);
            const int straight = (premultiplied + alpha / 2) / alpha;
            rgba[4 * i + c] = static_cast<std::uint8_t>(std::clamp(straight, 0, 255));
        }
    }
    return rgba;
}

}  // namespace

WebpWriter::WebpWriter(const std::string& path, int width, int height, const Colour& background)
    : width_(width), height_(height), background_(background), out_(path) {
    if (out_.file() == nullptr) {
        error_ = out_.error();
        return;
    }
    std::vector<std::uint8_t> header;
    putChunkHeader(&header, "RIFF", 0);  // the size is written at the end
    header.insert(header.end(), {'W', 'E', 'B', 'P'});
    // The extended format: an animation with alpha on a width x height canvas.
    putChunkHeader(&header, "VP8X", 10);
    header.push_back(0x10 | 0x02);
    put24(&header, 0);
    put24(&header, static_cast<std::uint32_t>(width - 1));
    put24(&header, static_cast<std::uint32_t>(height - 1));
    // Transparent background, looping for ever.
    putChunkHeader(&header, "ANIM", 6);
    put32(&header, 0);
    header.push_back(0);
    header.push_back(0);
    write(header.data(), header.size());
}

bool WebpWriter::write(const void* bytes, std::size_t size) {
    if (std::fwrite(bytes, 1, size, out_.file()) != size) {
        error_ = std::string("cannot write the WebP: ") + std::strerror(errno);
        return false;
    }
    size_ += size;
    return true;
}

bool WebpWriter::addFrame(const Image& picture, int milliseconds) {
    if (!ok())
        return false;
    if (picture.width != width_ || picture.height != height_ ||
        picture.alpha.size() != static_cast<std::size_t>(width_) * height_) {
        error_ = "a frame of another size than the animation, or without alpha";
        return false;
    }
    WebPConfig config;
    WebPPicture frame;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, kLosslessLevel) ||
        !WebPPictureInit(&frame)) {
        error_ = "cannot set up the WebP encoder";
        return false;
    }
    frame.use_argb = 1;
    frame.width = width_;
    frame.height = height_;
    const std::vector<std::uint8_t> rgba = particlesAlone(picture, background_);
    WebPMemoryWriter encoded;
    WebPMemoryWriterInit(&encoded);
    frame.writer = WebPMemoryWrite;
    frame.custom_ptr = &encoded;
    const bool done = WebPPictureImportRGBA(&frame, rgba.data(), width_ * 4) != 0 &&
                      WebPEncode(&config, &frame) != 0;
    WebPPictureFree(&frame);
    if (!done || encoded.size <= kRiffHeader) {
        WebPMemoryWriterClear(&encoded);
        error_ = "cannot encode a WebP frame";
        return false;
    }
    // The encoder writes a whole still picture; its chunks after the RIFF header are the frame.
    const std::size_t frameBytes = encoded.size - kRiffHeader;
    std::vector<std::uint8_t> chunk;
    putChunkHeader(&chunk, "ANMF", static_cast<std::uint32_t>(16 + frameBytes));
    put24(&chunk, 0);  // at the canvas's top left corner
    put24(&chunk, 0);
    put24(&chunk, static_cast<std::uint32_t>(width_ - 1));
    put24(&chunk, static_cast<std::uint32_t>(height_ - 1));
    put24(&chunk, static_cast<std::uint32_t>(std::clamp(milliseconds, 0, 0xFFFFFF)));
    chunk.push_back(0x02);  // replaces the frame before (no blending), not disposed
    bool written = false;
    if (size_ + chunk.size() + frameBytes > kLargestFile) {
        error_ =
            "the animation would pass the 4 GiB a WebP file can hold: raise --every or "
            "lower --frames";
    } else {
        written = write(chunk.data(), chunk.size()) && write(encoded.mem + kRiffHeader, frameBytes);
    }
    WebPMemoryWriterClear(&encoded);
    return written;
}

bool WebpWriter::finish() {
    if (!ok())
        return false;
    std::vector<std::uint8_t> size;
    put32(&size, static_cast<std::uint32_t>(size_ - 8));
    if (std::fseek(out_.file(), 4, SEEK_SET) != 0 ||
        std::fwrite(size.data(), 1, size.size(), out_.file()) != size.size()) {
        error_ = std::string("cannot write the WebP: ") + std::strerror(errno);
        return false;
    }
    if (!out_.commit()) {
        error_ = out_.error();
        return false;
    }
    return true;
}

}  // namespace glintkit_render
