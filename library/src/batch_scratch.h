// The quads of a batched frame, kept between frames, and how they are drawn.
#ifndef GLINTKIT_BATCH_SCRATCH_H
#define GLINTKIT_BATCH_SCRATCH_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "internal.h"

namespace Motewerk {
namespace detail {

// From firstQuad on, the quads' particles have depth z (until the next run).
struct DepthRun {
    std::size_t firstQuad;
    float z;
};

// A frame's quads in list order and the runs of equal depth among them; the first run, at
// depth 0, starts at quad 0 without an entry.
struct BatchScratch {
    std::vector<ParticleVertex> vertices;
    std::vector<DepthRun> runs;
    std::size_t quads = 0;
    float lastZ = 0.0f;

    // Empties the batch and makes room for at least expectedQuads quads.
    void start(std::int64_t expectedQuads) {
        if (expectedQuads > 0 &&
            vertices.size() < static_cast<std::size_t>(expectedQuads) * kVerticesPerQuad)
            vertices.resize(static_cast<std::size_t>(expectedQuads) * kVerticesPerQuad);
        quads = 0;
        runs.clear();
        lastZ = 0.0f;
    }
    // Appends the quad of p, growing the vertices when they are full.
    void add(const Particle& p);
    // Notes the depth of quad number quads (before it is counted).
    void noteDepth(float z) {
        if (z != lastZ) {
            runs.push_back({quads, z});
            lastZ = z;
        }
    }
};

BatchScratch& batchScratch();

// Draws the batch's quads, textured with texture; no GL call when it holds none.
void drawBatch(unsigned int texture, const BatchScratch& batch);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_BATCH_SCRATCH_H
