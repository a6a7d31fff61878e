/*
 * Turns one RGB picture into palette indices with libimagequant: the pixels are widened to RGBA, a
 * palette is chosen from them, the pixels are mapped onto it with dithering, and the palette is
 * copied out. Each library object is held by a unique_ptr with its own destroy function, so an
 * early return releases what was made so far.
 */
#include "frame_palette.h"

#include <libimagequant.h>

#include <memory>

namespace glintkit_render {
namespace {

struct AttrDeleter {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct ImageDeleter {
    void operator()(liq_image* image) const { liq_image_destroy(image); }
};
struct ResultDeleter {
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};

// libimagequant's speed from 1 (slowest, best) to 10: 8 keeps a long animation quick, and the
// dithering hides what a slower palette search would gain.
constexpr int kSpeed = 8;

}  // namespace

bool reduceToPalette(const Image& picture, PalettedFrame* frame, std::string* error) {
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    std::vector<std::uint8_t> rgba(pixels * 4);
    // The library takes four channels; alpha 255 makes each pixel opaque.
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba[4 * i] = picture.rgb[3 * i];
        rgba[4 * i + 1] = picture.rgb[3 * i + 1];
        rgba[4 * i + 2] = picture.rgb[3 * i + 2];
        rgba[4 * i + 3] = 255;
    }
    const std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
    if (attr == nullptr || liq_set_max_colors(attr.get(), 256) != LIQ_OK ||
        liq_set_speed(attr.get(), kSpeed) != LIQ_OK) {
        *error = "cannot set up the colour reduction";
        return false;
    }
    // The image keeps a pointer to rgba instead of a copy, so rgba has to outlive it; being
    // declared earlier, it is destroyed later.
    const std::unique_ptr<liq_image, ImageDeleter> image(
        liq_image_create_rgba(attr.get(), rgba.data(), picture.width, picture.height, 0));
    liq_result* quantized = nullptr;
    if (image == nullptr || liq_image_quantize(image.get(), attr.get(), &quantized) != LIQ_OK) {
        *error = "cannot reduce a frame to 256 colours";
        return false;
    }
    const std::unique_ptr<liq_result, ResultDeleter> result(quantized);
    frame->indices.resize(pixels);
    if (liq_set_dithering_level(result.get(), 1.0f) != LIQ_OK ||
        liq_write_remapped_image(result.get(), image.get(), frame->indices.data(), pixels) !=
            LIQ_OK) {
        *error = "cannot map a frame onto its 256 colours";
        return false;
    }
    // The palette belongs to result, so its entries are copied while result is alive.
    const liq_palette* palette = liq_get_palette(result.get());
    frame->colours = static_cast<int>(palette->count);
    // Clearing first keeps the entries beyond the count black when the caller passes a frame that
    // was used before.
    frame->palette = {};
    for (unsigned int i = 0; i < palette->count && i < 256; ++i)
        frame->palette[i] = {palette->entries[i].r, palette->entries[i].g, palette->entries[i].b};
    return true;
}

}  // namespace glintkit_render
