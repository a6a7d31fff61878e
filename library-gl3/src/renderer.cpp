// The core-profile renderer: one vertex array, a streamed vertex buffer, an index buffer of two
// triangles per quad and the shader program.
#include <glintkit/gl3.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "failure.h"
#include "gl_api.h"
#include "shader_program.h"

namespace Motewerk {

struct Gl3Renderer {
    gl3_detail::ShaderProgram shader;
    GLuint vertexArray;  // ParticleVertex corners
    GLuint floatArray;   // Gl3Vertex corners, from the same buffers
    GLuint vertexBuffer;
    GLuint indexBuffer;
    // The scratch quads of GenerateGl3Particle, sized for the pool it last saw.
    std::vector<ParticleVertex> scratch;
    const Particle* sizedHead;
    std::int32_t sizedCount;
    int poolQuads;
};

namespace {

using gl3_detail::kColourAttribute;
using gl3_detail::kPositionAttribute;
using gl3_detail::kTexCoordAttribute;

// 16-bit indices reach 65,536 corners: larger batches are drawn in pieces of this many quads,
// each with its attributes pointed at its own corners.
constexpr int kQuadsPerDraw = 65536 / kVerticesPerQuad;

// The bindings a draw changes, read before and put back after.
struct SavedBindings {
    GLint program;
    GLint vertexArray;
    GLint arrayBuffer;
    GLint activeTexture;
    GLint texture0;
};

SavedBindings saveBindings() {
    SavedBindings saved = {};
    glGetIntegerv(GL_CURRENT_PROGRAM, &saved.program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &saved.vertexArray);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &saved.arrayBuffer);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &saved.activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &saved.texture0);
    return saved;
}

void restoreBindings(const SavedBindings& saved) {
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(saved.texture0));
    glActiveTexture(static_cast<GLenum>(saved.activeTexture));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(saved.arrayBuffer));
    glBindVertexArray(static_cast<GLuint>(saved.vertexArray));
    glUseProgram(static_cast<GLuint>(saved.program));
}

// The byte offset of a member of corner firstVertex in the vertex buffer, as GL takes it.
template <typename Vertex>
const void* bufferOffset(std::size_t firstVertex, std::size_t member) {
    return reinterpret_cast<const void*>(
        static_cast<std::uintptr_t>(firstVertex * sizeof(Vertex) + member));
}

// Points the three attributes at the corners from firstVertex on, in the bound vertex buffer:
// ParticleVertex's layout, or Gl3Vertex's.
void pointAttributes(std::size_t firstVertex, const ParticleVertex*) {
    using V = ParticleVertex;
    const GLsizei stride = sizeof(V);
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset<V>(firstVertex, offsetof(V, x)));
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_SHORT, GL_FALSE, stride,
                          bufferOffset<V>(firstVertex, offsetof(V, s)));
    glVertexAttribPointer(kColourAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset<V>(firstVertex, offsetof(V, r)));
}

void pointAttributes(std::size_t firstVertex, const Gl3Vertex*) {
    using V = Gl3Vertex;
    const GLsizei stride = sizeof(V);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset<V>(firstVertex, offsetof(V, x)));
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset<V>(firstVertex, offsetof(V, s)));
    glVertexAttribPointer(kColourAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          bufferOffset<V>(firstVertex, offsetof(V, r)));
}

// Makes a vertex array for the layout of Vertex over the renderer's buffers; the element buffer
// binding belongs to the vertex array, so it is bound here once.
template <typename Vertex>
GLuint makeVertexArray(GLuint vertexBuffer, GLuint indexBuffer) {
    GLuint vertexArray = 0;
    glGenVertexArrays(1, &vertexArray);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glEnableVertexAttribArray(kColourAttribute);
    pointAttributes(0, static_cast<const Vertex*>(nullptr));
    return vertexArray;
}

// The blend state a draw with its own blend mode changes, read before and put back after.
struct SavedBlend {
    GLboolean enabled;
    GLint sourceRgb;
    GLint destinationRgb;
    GLint sourceAlpha;
    GLint destinationAlpha;
};

SavedBlend setBlend(Gl3Blend blend) {
    SavedBlend saved = {};
    saved.enabled = glIsEnabled(GL_BLEND);
    glGetIntegerv(GL_BLEND_SRC_RGB, &saved.sourceRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &saved.destinationRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &saved.sourceAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &saved.destinationAlpha);
    glEnable(GL_BLEND);
    switch (blend) {
        case Gl3Blend::Additive:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case Gl3Blend::Premultiplied:
            glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case Gl3Blend::Multiply:
            glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case Gl3Blend::Caller:
            break;
    }
    return saved;
}

void restoreBlend(const SavedBlend& saved) {
    glBlendFuncSeparate(
        static_cast<GLenum>(saved.sourceRgb), static_cast<GLenum>(saved.destinationRgb),
        static_cast<GLenum>(saved.sourceAlpha), static_cast<GLenum>(saved.destinationAlpha));
    if (saved.enabled == GL_FALSE)
        glDisable(GL_BLEND);
}

// One upload of the corners into new storage (the driver hands the old one back once the GPU
// is done with it, instead of making this frame wait for the last one's draws) and the draws
// of its quads, in pieces the 16-bit indices reach; every binding is put back.
template <typename Vertex>
void drawCorners(Gl3Renderer* renderer, GLuint vertexArray, const float* projection,
                 unsigned int texture, const Vertex* vertices, int quadCount) {
    const SavedBindings saved = saveBindings();
    glUseProgram(renderer->shader.program);
    glUniformMatrix4fv(renderer->shader.projection, 1, GL_FALSE, projection);
    glUniform1i(renderer->shader.textured, texture != 0 ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, renderer->vertexBuffer);
    const std::size_t corners = static_cast<std::size_t>(quadCount) * kVerticesPerQuad;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners * sizeof(Vertex)), vertices,
                 GL_STREAM_DRAW);
    for (int first = 0; first < quadCount; first += kQuadsPerDraw) {
        const int count = std::min(kQuadsPerDraw, quadCount - first);
        pointAttributes(static_cast<std::size_t>(first) * kVerticesPerQuad, vertices);
        glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
    }
    // The vertex array is left pointing at the start of the buffer, as it was made.
    if (quadCount > kQuadsPerDraw)
        pointAttributes(0, vertices);
    restoreBindings(saved);
}

// The index buffer's contents: kQuadTriangleIndices for every quad of one draw.
std::vector<GLushort> quadIndices() {
    std::vector<GLushort> indices;
    indices.reserve(static_cast<std::size_t>(kQuadsPerDraw) * 6);
    for (int quad = 0; quad < kQuadsPerDraw; ++quad) {
        for (int corner : kQuadTriangleIndices)
            indices.push_back(static_cast<GLushort>(quad * kVerticesPerQuad + corner));
    }
    return indices;
}

// Quads in a pool, counted again only when the emitter was rebuilt or reconfigured, which are
// the only ways its length changes.
int poolQuads(Gl3Renderer* renderer, const Particles* particles) {
    if (particles->head != renderer->sizedHead ||
        particles->particleCount != renderer->sizedCount) {
        int length = 0;
        for (const Particle* p = particles->head; p != nullptr && length < INT32_MAX; p = p->next)
            ++length;
        renderer->sizedHead = particles->head;
        renderer->sizedCount = particles->particleCount;
        renderer->poolQuads = length;
    }
    return renderer->poolQuads;
}

}  // namespace

int CreateGl3Renderer(Gl3Renderer** renderer, Gl3Error* error) {
    if (renderer == nullptr)
        return gl3_detail::fail(error, kResultInvalid, "no place for the renderer was given");
    *renderer = nullptr;
    const int version = gl3_detail::contextVersion();
    const bool es = version != 0 && gl3_detail::contextIsEs();
    if (version < (es ? 30 : 33)) {
        return gl3_detail::fail(
            error, kGl3ResultFailed,
            std::string("needs a current OpenGL 3.3 core-profile, OpenGL ES 3.0 or WebGL 2 "
                        "context") +
                (version == 0 ? " (none is current)" : ""));
    }
    std::string why;
    const gl3_detail::ShaderProgram shader = gl3_detail::buildShaderProgram(&why);
    if (shader.program == 0)
        return gl3_detail::fail(error, kGl3ResultFailed, why);

    Gl3Renderer* made = new (std::nothrow) Gl3Renderer{shader, 0, 0, 0, 0, {}, nullptr, 0, 0};
    if (made == nullptr) {
        glDeleteProgram(shader.program);
        return gl3_detail::fail(error, kGl3ResultFailed, "out of memory");
    }
    const SavedBindings saved = saveBindings();
    glUseProgram(shader.program);
    glUniform1i(shader.sprite, 0);
    glGenBuffers(1, &made->vertexBuffer);
    glGenBuffers(1, &made->indexBuffer);
    made->vertexArray = makeVertexArray<ParticleVertex>(made->vertexBuffer, made->indexBuffer);
    const std::vector<GLushort> indices = quadIndices();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    made->floatArray = makeVertexArray<Gl3Vertex>(made->vertexBuffer, made->indexBuffer);
    restoreBindings(saved);
    *renderer = made;
    return kResultDone;
}

void DestroyGl3Renderer(Gl3Renderer* renderer) {
    if (renderer == nullptr)
        return;
    glDeleteVertexArrays(1, &renderer->vertexArray);
    glDeleteVertexArrays(1, &renderer->floatArray);
    glDeleteBuffers(1, &renderer->vertexBuffer);
    glDeleteBuffers(1, &renderer->indexBuffer);
    glDeleteProgram(renderer->shader.program);
    delete renderer;
}

int DrawGl3Quads(Gl3Renderer* renderer, const float* projection, unsigned int texture,
                 const ParticleVertex* vertices, int quadCount) {
    if (renderer == nullptr || projection == nullptr || quadCount < 0 ||
        (vertices == nullptr && quadCount > 0)) {
        return kResultInvalid;
    }
    if (quadCount == 0)
        return kResultDone;
    drawCorners(renderer, renderer->vertexArray, projection, texture, vertices, quadCount);
    return kResultDone;
}

int DrawGl3Vertices(Gl3Renderer* renderer, const float* projection, unsigned int texture,
                    Gl3Blend blend, const Gl3Vertex* vertices, int quadCount) {
    const bool knownBlend = blend == Gl3Blend::Caller || blend == Gl3Blend::Additive ||
                            blend == Gl3Blend::Premultiplied || blend == Gl3Blend::Multiply;
    if (renderer == nullptr || projection == nullptr || quadCount < 0 || !knownBlend ||
        (vertices == nullptr && quadCount > 0)) {
        return kResultInvalid;
    }
    if (quadCount == 0)
        return kResultDone;
    if (blend == Gl3Blend::Caller) {
        drawCorners(renderer, renderer->floatArray, projection, texture, vertices, quadCount);
        return kResultDone;
    }
    const SavedBlend saved = setBlend(blend);
    drawCorners(renderer, renderer->floatArray, projection, texture, vertices, quadCount);
    restoreBlend(saved);
    return kResultDone;
}

int GenerateGl3Particle(Gl3Renderer* renderer, const float* projection, unsigned int texture,
                        Particles* particles) {
    if (renderer == nullptr || projection == nullptr)
        return kResultInvalid;
    if (particles->head == nullptr)
        return kResultRefused;
    const int room = poolQuads(renderer, particles);
    const std::size_t corners = static_cast<std::size_t>(room) * kVerticesPerQuad;
    if (renderer->scratch.size() < corners) {
        try {
            renderer->scratch.resize(corners);
        } catch (const std::bad_alloc&) {
            return kGl3ResultFailed;
        }
    }
    const int quads = GenerateParticleQuads(renderer->scratch.data(), room, particles);
    return DrawGl3Quads(renderer, projection, texture, renderer->scratch.data(), quads);
}

}  // namespace Motewerk
