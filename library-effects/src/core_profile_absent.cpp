// A build without libglintkit-gl3: the player refuses the core-profile draw at load, so the
// other calls are never reached.
#include "core_profile_drawing.h"

namespace Motewerk {
namespace detail {

class CoreProfileDrawing {};

void CoreProfileDrawingEnd::operator()(CoreProfileDrawing* drawing) const {
    delete drawing;
}

CoreProfileDrawingPtr makeCoreProfileDrawing(std::string* why) {
    *why = "this build of the effects library has no core-profile renderer (libglintkit-gl3)";
    return nullptr;
}

void drawLayerCoreProfile(CoreProfileDrawing*, const float*, unsigned int, BlendMode,
                          const LayerVertex*, std::size_t) {}

void drawEmitterCoreProfile(CoreProfileDrawing*, const float*, unsigned int, Particles*) {}

bool loadSpriteTextureCoreProfile(const std::string&, unsigned int*, std::string* line) {
    *line = "this build of the effects library has no core-profile renderer (libglintkit-gl3)";
    return false;
}

}  // namespace detail
}  // namespace Motewerk
