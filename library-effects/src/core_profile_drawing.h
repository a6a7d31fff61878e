// The player's core-profile draw: the layer's vertices and the core's frames drawn through
// libglintkit-gl3, and sprites made textures without fixed-function GL. A build without
// libglintkit-gl3 has stand-ins that refuse (core_profile_absent.cpp).
#ifndef GLINTKIT_EFFECTS_CORE_PROFILE_DRAWING_H
#define GLINTKIT_EFFECTS_CORE_PROFILE_DRAWING_H

#include <glintkit/glintkit.h>

#include <cstddef>
#include <memory>
#include <string>

#include "emitter_layer.h"

namespace Motewerk {
namespace detail {

// A renderer of the context that was current when it was made; its end needs that context
// current again.
class CoreProfileDrawing;

struct CoreProfileDrawingEnd {
    void operator()(CoreProfileDrawing* drawing) const;
};
using CoreProfileDrawingPtr = std::unique_ptr<CoreProfileDrawing, CoreProfileDrawingEnd>;

// Makes the renderer in the current context. \returns null with the reason in *why: no
// OpenGL 3.3 core-profile, ES 3.0 or WebGL 2 context current, or a build without
// libglintkit-gl3.
CoreProfileDrawingPtr makeCoreProfileDrawing(std::string* why);

// The layer's quads (count corners) through the renderer with the emitter's blend mode; the
// caller's GL state is put back. Nothing for no vertices.
void drawLayerCoreProfile(CoreProfileDrawing* drawing, const float* projection,
                          unsigned int texture, BlendMode blend, const LayerVertex* vertices,
                          std::size_t count);

// One core frame of an emitter the layer does not touch, drawn through the renderer: the same
// frame as GenerateParticle.
void drawEmitterCoreProfile(CoreProfileDrawing* drawing, const float* projection,
                            unsigned int texture, Particles* particles);

// Reads the TGA file at path with decodeTGA and makes it a texture with UploadGl3Texture, as
// loadSpriteTexture does with loadTGA (the same refusals of what is not a regular file).
// \returns true with the name in *texture; false with the reason in *line.
bool loadSpriteTextureCoreProfile(const std::string& path, unsigned int* texture,
                                  std::string* line);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_CORE_PROFILE_DRAWING_H
