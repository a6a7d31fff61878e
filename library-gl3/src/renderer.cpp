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
    GLuint vertexArray;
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

// Points the three attributes at the corners from firstVertex on, in the bound vertex buffer.
void pointAttributes(std::size_t firstVertex) {
    const GLsizei stride = sizeof(ParticleVertex);
    const std::size_t base = firstVertex * sizeof(ParticleVertex);
    auto at = [base](std::size_t offset) {
        return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(base + offset));
    };
    glVertexAttribPointer(kPositionAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(ParticleVertex, x)));
    glVertexAttribPointer(kTexCoordAttribute, 2, GL_SHORT, GL_FALSE, stride,
                          at(offsetof(ParticleVertex, s)));
    glVertexAttribPointer(kColourAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(ParticleVertex, r)));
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

    Gl3Renderer* made = new (std::nothrow) Gl3Renderer{shader, 0, 0, 0, {}, nullptr, 0, 0};
    if (made == nullptr) {
        glDeleteProgram(shader.program);
        return gl3_detail::fail(error, kGl3ResultFailed, "out of memory");
    }
    const SavedBindings saved = saveBindings();
    glUseProgram(shader.program);
    glUniform1i(shader.sprite, 0);
    glGenVertexArrays(1, &made->vertexArray);
    glGenBuffers(1, &made->vertexBuffer);
    glGenBuffers(1, &made->indexBuffer);
    glBindVertexArray(made->vertexArray);
    // The element buffer binding belongs to the vertex array, so it is made once, here.
    const std::vector<GLushort> indices = quadIndices();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, made->indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, made->vertexBuffer);
    glEnableVertexAttribArray(kPositionAttribute);
    glEnableVertexAttribArray(kTexCoordAttribute);
    glEnableVertexAttribArray(kColourAttribute);
    pointAttributes(0);
    restoreBindings(saved);
    *renderer = made;
    return kResultDone;
}

void DestroyGl3Renderer(Gl3Renderer* renderer) {
    if (renderer == nullptr)
        return;
    glDeleteVertexArrays(1, &renderer->vertexArray);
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

    const SavedBindings saved = saveBindings();
    glUseProgram(renderer->shader.program);
    glUniformMatrix4fv(renderer->shader.projection, 1, GL_FALSE, projection);
    glUniform1i(renderer->shader.textured, texture != 0 ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(renderer->vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, renderer->vertexBuffer);
    // New storage for every upload: the driver hands the old one back once the GPU is done
    // with it, instead of making this frame wait for the last one's draws.
    const std::size_t corners = static_cast<std::size_t>(quadCount) * kVerticesPerQuad;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners * sizeof(ParticleVertex)),
                 vertices, GL_STREAM_DRAW);
    for (int first = 0; first < quadCount; first += kQuadsPerDraw) {
        const int count = std::min(kQuadsPerDraw, quadCount - first);
        pointAttributes(static_cast<std::size_t>(first) * kVerticesPerQuad);
        glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, nullptr);
    }
    // The vertex array is left pointing at the start of the buffer, as it was made.
    if (quadCount > kQuadsPerDraw)
        pointAttributes(0);
    restoreBindings(saved);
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
