// A frame of an emitter drawn in one batch: the frame's quads, drawn from client arrays.
#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "internal.h"

namespace Motewerk {
namespace {

// Shared by every emitter and kept between frames: it only ever grows, so once it has held the
// largest pool no later frame allocates. Function-local, so it is destroyed at exit.
std::vector<ParticleVertex>& scratchVertices() {
    static std::vector<ParticleVertex> vertices;
    return vertices;
}

std::size_t poolLength(const Particles* particles) {
    std::size_t length = 0;
    for (const Particle* p = particles->head; p != nullptr; p = p->next)
        ++length;
    return length;
}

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
// the particles they came from are walked again for it: each run of particles sharing a z is
// one draw, moved to that z by a translation unless it is 0. The updated particles are the
// active ones except the one this frame's emission activated, which is left at current.
//
// The texture binding and the current colour and texture coordinate (which an enabled array
// leaves undefined) are pushed with the attributes, the array switches and pointers with the
// client attributes.
void drawQuads(GLuint texture, const Particles* particles, const ParticleVertex* vertices,
               std::size_t quads) {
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

    std::size_t runStart = 0;
    std::size_t quad = 0;
    float runZ = 0.0f;
    auto finishRun = [&] {
        if (quad == runStart)
            return;
        const ParticleVertex* first = vertices + runStart * kVerticesPerQuad;
        const std::size_t count = (quad - runStart) * kVerticesPerQuad;
        if (runZ == 0.0f) {
            drawRun(first, count);
        } else {
            glPushMatrix();
            glTranslatef(0.0f, 0.0f, runZ);
            drawRun(first, count);
            glPopMatrix();
        }
    };
    for (const Particle* p = particles->head; p != nullptr && quad < quads; p = p->next) {
        if (!p->active || p == particles->current)
            continue;
        if (p->z != runZ) {
            finishRun();
            runStart = quad;
            runZ = p->z;
        }
        ++quad;
    }
    finishRun();

    glPopClientAttrib();
    glPopAttrib();
}

}  // namespace

int GenerateBatchedParticle(unsigned int* texture, Particles* particles) {
    if (particles->head == nullptr)
        return kResultRefused;
    std::vector<ParticleVertex>& vertices = scratchVertices();
    const std::size_t pool = poolLength(particles);
    if (vertices.size() < pool * kVerticesPerQuad)
        vertices.resize(pool * kVerticesPerQuad);
    const int quads = GenerateParticleQuads(
        vertices.data(),
        static_cast<int>(std::min<std::size_t>(pool, std::numeric_limits<int>::max())), particles);
    if (quads > 0)
        drawQuads(*texture, particles, vertices.data(), static_cast<std::size_t>(quads));
    return kResultDone;
}

}  // namespace Motewerk
