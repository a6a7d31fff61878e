// The core-profile draw through libglintkit-gl3.
#include "core_profile_drawing.h"

#include <glintkit/gl3.h>

#include <cstddef>
#include <cstdlib>
#include <limits>
#include <type_traits>

#include "sprite_loading.h"

namespace Motewerk {
namespace detail {

// The renderer takes the layer's corners as its own Gl3Vertex, which has the same nine floats
// in the same places; it only hands their bytes to the GL.
static_assert(std::is_standard_layout<LayerVertex>::value &&
                  sizeof(LayerVertex) == sizeof(Gl3Vertex),
              "the layer's corners are Gl3Vertex corners");
// Equal size alone would let two members trade places unnoticed, so the offsets of x, s and r are
// compared as well. The reinterpret_cast in drawLayerCoreProfile rests on this layout.
static_assert(offsetof(LayerVertex, x) == offsetof(Gl3Vertex, x) &&
                  offsetof(LayerVertex, s) == offsetof(Gl3Vertex, s) &&
                  offsetof(LayerVertex, r) == offsetof(Gl3Vertex, r),
              "the layer's corners are Gl3Vertex corners");

class CoreProfileDrawing {
  public:
    // Owned by the drawing although the class has no destructor: CoreProfileDrawingEnd destroys
    // it, and a plain delete of the drawing would leak the renderer.
    Gl3Renderer* renderer = nullptr;
};

void CoreProfileDrawingEnd::operator()(CoreProfileDrawing* drawing) const {
    // The renderer goes first, because its pointer is read out of the drawing that the next line
    // frees.
    DestroyGl3Renderer(drawing->renderer);
    delete drawing;
}

CoreProfileDrawingPtr makeCoreProfileDrawing(std::string* why) {
    // The smart pointer owns the drawing before the renderer is tried, so the failure return below
    // frees it through CoreProfileDrawingEnd without a delete of its own.
    CoreProfileDrawingPtr drawing(new CoreProfileDrawing);
    Gl3Error error;
    if (CreateGl3Renderer(&drawing->renderer, &error) != kResultDone) {
        *why = "the core-profile renderer cannot be made: " + error.message;
        return nullptr;
    }
    return drawing;
}

namespace {

Gl3Blend gl3Blend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Additive:
            return Gl3Blend::Additive;
        case BlendMode::Premultiplied:
            return Gl3Blend::Premultiplied;
        case BlendMode::Multiply:
            return Gl3Blend::Multiply;
        case BlendMode::Alpha:
            // Alpha leaves the switch and shares the final return. With no default label, a
            // compiler that checks switches over enums can point out a BlendMode added later.
            break;
    }
    return Gl3Blend::Caller;
}

}  // namespace

void drawLayerCoreProfile(CoreProfileDrawing* drawing, const float* projection,
                          unsigned int texture, BlendMode blend, const LayerVertex* vertices,
                          std::size_t count) {
    // A draw takes at most INT_MAX quads; larger batches go in pieces.
    constexpr std::size_t kLargestDraw =
        static_cast<std::size_t>(std::numeric_limits<int>::max()) / kVerticesPerQuad;
    // The division rounds down, so corners left over after the last whole quad are not drawn, and
    // a count below one quad makes no draw call.
    const std::size_t quads = count / kVerticesPerQuad;
    // Here first counts quads, not corners, which is why the vertex offset below multiplies it by
    // kVerticesPerQuad. With kLargestDraw as L, a batch of 2L + 5 quads goes out as L, L and 5.
    for (std::size_t first = 0; first < quads; first += kLargestDraw) {
        const std::size_t piece = quads - first < kLargestDraw ? quads - first : kLargestDraw;
        DrawGl3Vertices(drawing->renderer, projection, texture, gl3Blend(blend),
                        reinterpret_cast<const Gl3Vertex*>(vertices + first * kVerticesPerQuad),
                        static_cast<int>(piece));
    }
}

void drawEmitterCoreProfile(CoreProfileDrawing* drawing, const float* projection,
                            unsigned int texture, Particles* particles) {
    GenerateGl3Particle(drawing->renderer, projection, texture, particles);
}

bool loadSpriteTextureCoreProfile(const std::string& path, unsigned int* texture,
                                  std::string* line) {
    if (const char* what = describeNotRegularFile(path)) {
        *line = std::string("not a regular file but ") + what;
        return false;
    }
    TextureImage image{};
    // Starts as null so that a decoder failing without a message can be told apart and given the
    // general text below.
    const char* message = nullptr;
    if (!decodeTGA(&image, path.c_str(), &message)) {
        *line = message != nullptr ? message : "decodeTGA failed";
        return false;
    }
    Gl3Error error;
    const int uploaded = UploadGl3Texture(&image, &error);
    // The pixels are freed before the result is looked at, so the failed and the successful upload
    // both release them. *texture is written after that check and keeps its old value on failure.
    std::free(image.imageData);
    if (uploaded != kResultDone) {
        *line = "Unable to create texture: " + error.message;
        return false;
    }
    *texture = image.texID;
    return true;
}

}  // namespace detail
}  // namespace Motewerk
