// A frame of an emitter drawn in one batch: the frame's quads, drawn from client arrays.
#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "batch_scratch.h"
#include "frame_threaded.h"
#include "frame_walk.h"

namespace Motewerk {
namespace {

// Quads first..first+count of the frame, in one or more glDrawArrays calls: a draw takes at
// most GLsizei vertices, so larger batches go in whole-quad pieces.
void drawRun(const ParticleVertex* vertices, std::size_t count) {
    constexpr std::size_t kLargestDraw =
        std::numeric_limits<GLsizei>::max() / kVerticesPerQuad * kVerticesPerQuad;
    const GLsizei stride = sizeof(ParticleVertex);
    for (std::size_t first = 0; first < count; first += kLargestDraw) {
        const ParticleVertex* piece = vertices + first;
        glVertexPointer(2, GL_FLOAT, stride, &piece->x);
        glTexCoordPointer(2, GL_SHORT, stride, &piece->s);
        glColorPointer(4, GL_FLOAT, stride, &piece->r);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(std::min(kLargestDraw, count - first)));
    }
}

// Draws the frame's quads under whatever matrices the caller has set. The quads carry no z, so
// each run of quads whose particles share a z is one draw, moved to that z by a translation
// unless it is 0.
//
// The texture binding and the current colour and texture coordinate (which an enabled array
// leaves undefined) are pushed with the attributes, the array switches and pointers with the
// client attributes.
void drawQuads(GLuint texture, const detail::BatchScratch& batch) {
    glPushAttrib(GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Arrays the caller left enabled would otherwise be read along with these.
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_INDEX_ARRAY);
    glDisableClientState(GL_EDGE_FLAG_ARRAY);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);

    auto drawAt = [&](float z, std::size_t first, std::size_t end) {
        if (end == first)
            return;
        const ParticleVertex* vertices = batch.vertices.data() + first * kVerticesPerQuad;
        const std::size_t count = (end - first) * kVerticesPerQuad;
        if (z == 0.0f) {
            drawRun(vertices, count);
        } else {
            glPushMatrix();
            glTranslatef(0.0f, 0.0f, z);
            drawRun(vertices, count);
            glPopMatrix();
        }
    };
    std::size_t runStart = 0;
    float runZ = 0.0f;
    for (const detail::DepthRun& run : batch.runs) {
        drawAt(runZ, runStart, run.firstQuad);
        runStart = run.firstQuad;
        runZ = run.z;
    }
    drawAt(runZ, runStart, batch.quads);

    glPopClientAttrib();
    glPopAttrib();
}

}  // namespace

namespace detail {

// Shared by every emitter and kept between frames: it only ever grows, so once it has held the
// largest frame no later frame allocates. Function-local, so it is destroyed at exit.
BatchScratch& batchScratch() {
    static BatchScratch scratch;
    return scratch;
}

void BatchScratch::add(const Particle& p) {
    if ((quads + 1) * kVerticesPerQuad > vertices.size())
        vertices.resize(std::max<std::size_t>(vertices.size() * 2, 1024 * kVerticesPerQuad));
    writeQuad(vertices.data() + quads * kVerticesPerQuad, p);
    noteDepth(p.z);
    ++quads;
}

void drawBatch(unsigned int texture, const BatchScratch& batch) {
    if (batch.quads > 0)
        drawQuads(texture, batch);
}

}  // namespace detail

int GenerateBatchedParticle(unsigned int* texture, Particles* particles) {
    if (particles->head == nullptr)
        return kResultRefused;
    detail::BatchScratch& batch = detail::batchScratch();
    // Room for the whole pool before the frame starts, so that a pool as long as particleCount
    // (what a build makes) never allocates in the middle of its frame.
    batch.start(particles->particleCount);
    detail::runFrame(particles, [&](const Particle* p) { batch.add(*p); });
    detail::drawBatch(*texture, batch);
    return kResultDone;
}

int GenerateBatchedParticleThreaded(unsigned int* texture, Particles* particles,
                                    const FrameThreads& threads) {
    if (particles->head == nullptr)
        return kResultRefused;
    detail::BatchScratch& batch = detail::batchScratch();
    detail::runThreadedFrame(particles, threads, [&](std::size_t n) {
        batch.start(static_cast<std::int64_t>(n));
        return detail::QuadTarget{batch.vertices.data(), n};
    });
    // The depths of the quads, read once the frame has placed every particle.
    for (const Particle* p : detail::threadedFrameParticles()) {
        batch.noteDepth(p->z);
        ++batch.quads;
    }
    detail::drawBatch(*texture, batch);
    return kResultDone;
}

}  // namespace Motewerk
