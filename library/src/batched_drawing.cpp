// A frame of an emitter drawn in one batch: the same update and emission as GenerateParticle,
// with every updated particle collected as a quad and the quads drawn from client arrays.
#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "internal.h"

namespace Motewerk {
namespace {

struct QuadVertex {
    GLfloat x, y, z;
    GLfloat s, t;
    GLfloat r, g, b, a;
};

constexpr std::size_t kVerticesPerQuad = 4;

// Shared by every emitter and kept between frames: it only ever grows, so once it has held the
// largest frame no later frame allocates. Function-local, so it is destroyed at exit.
std::vector<QuadVertex>& scratchVertices() {
    static std::vector<QuadVertex> vertices;
    return vertices;
}

// The square DrawParticle draws, moved to the particle's position on the CPU. The corners go
// round the square so that the four of them form one GL_QUADS primitive. Every corner carries
// the same colour, as one glColor4f does for the four vertices of a strip.
void appendQuad(std::vector<QuadVertex>& vertices, const Particle& p) {
    const float left = p.x + static_cast<float>(-static_cast<double>(p.width) / 2.0);
    const float right = p.x + static_cast<float>(static_cast<double>(p.width) / 2.0);
    const float bottom = p.y + static_cast<float>(-static_cast<double>(p.height) / 2.0);
    const float top = p.y + static_cast<float>(static_cast<double>(p.height) / 2.0);
    vertices.push_back({left, bottom, p.z, 0.0f, 0.0f, p.r, p.g, p.b, p.a});
    vertices.push_back({left, top, p.z, 0.0f, 1.0f, p.r, p.g, p.b, p.a});
    vertices.push_back({right, top, p.z, 1.0f, 1.0f, p.r, p.g, p.b, p.a});
    vertices.push_back({right, bottom, p.z, 1.0f, 0.0f, p.r, p.g, p.b, p.a});
}

// Draws the quads under whatever matrices the caller has set. The texture binding and the
// current colour and texture coordinate (which an enabled array leaves undefined) are pushed
// with the attributes, the array switches and pointers with the client attributes.
void drawQuads(GLuint texture, const std::vector<QuadVertex>& vertices) {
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
    // A draw takes at most GLsizei vertices; larger batches go in whole-quad pieces.
    constexpr std::size_t kLargestDraw =
        std::numeric_limits<GLsizei>::max() / kVerticesPerQuad * kVerticesPerQuad;
    const GLsizei stride = sizeof(QuadVertex);
    for (std::size_t first = 0; first < vertices.size(); first += kLargestDraw) {
        const QuadVertex* piece = &vertices[first];
        glVertexPointer(3, GL_FLOAT, stride, &piece->x);
        glTexCoordPointer(2, GL_FLOAT, stride, &piece->s);
        glColorPointer(4, GL_FLOAT, stride, &piece->r);
        const std::size_t count = std::min(kLargestDraw, vertices.size() - first);
        glDrawArrays(GL_QUADS, 0, static_cast<GLsizei>(count));
    }
    glPopClientAttrib();
    glPopAttrib();
}

}  // namespace

int GenerateBatchedParticle(unsigned int* texture, Particles* particles) {
    if (particles->head == nullptr)
        return kResultRefused;
    std::vector<QuadVertex>& vertices = scratchVertices();
    vertices.clear();
    detail::updateActive(particles, [&] { appendQuad(vertices, *particles->current); });
    if (!vertices.empty())
        drawQuads(*texture, vertices);
    detail::emitNext(particles);
    return kResultDone;
}

}  // namespace Motewerk
