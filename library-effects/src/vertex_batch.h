// The corners of many players' frames gathered into one buffer and drawn with one draw per run
// of the same sprite and blend, in the order they were added: an EffectPool's instances of one
// effect, which all draw with the same sprites, take one draw for all instead of one each.
#ifndef GLINTKIT_EFFECTS_VERTEX_BATCH_H
#define GLINTKIT_EFFECTS_VERTEX_BATCH_H

#include <cstddef>
#include <new>
#include <vector>

#include "emitter_layer.h"

namespace Motewerk {
namespace detail {

class VertexBatch {
  public:
    // Appends count corners drawn with texture and blend; joins the run before when it has
    // the same two, since drawing them in one call or two gives the same picture.
    void add(unsigned int texture, BlendMode blend, const LayerVertex* corners, std::size_t count) {
        if (count == 0)
            return;
        try {
            if (runs_.empty() || runs_.back().texture != texture || runs_.back().blend != blend)
                runs_.push_back(Run{texture, blend, vertices_.size(), 0});
            vertices_.insert(vertices_.end(), corners, corners + count);
            runs_.back().count += count;
        } catch (const std::bad_alloc&) {
            // No room to gather more: what was gathered is drawn, then these, in order.
            drawAndClear();
            drawLayerVertices(texture, blend, corners, count);
        }
    }

    // Draws every run in order, then empties the batch (keeping its memory, so steady frames
    // allocate nothing).
    void drawAndClear() {
        for (const Run& run : runs_)
            drawLayerVertices(run.texture, run.blend, vertices_.data() + run.first, run.count);
        runs_.clear();
        vertices_.clear();
    }

  private:
    struct Run {
        unsigned int texture;
        BlendMode blend;
        std::size_t first;
        std::size_t count;
    };
    std::vector<LayerVertex> vertices_;
    std::vector<Run> runs_;
};

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_VERTEX_BATCH_H
