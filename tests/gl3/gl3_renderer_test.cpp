// The core-profile renderer on a real 3.3 core-profile context: the pictures of the
// fixed-function batched call, the caller's GL state left as it was, no GL error.
#include <epoxy/gl.h>
#include <glintkit/gl3.h>
#include <glintkit/glintkit.h>
#include <glintkit_support/stdout_capture.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "allocation_counter.h"
#include "core_context_fixture.h"
#include "rendering_comparison.h"
#include "sprite_texture.h"

namespace {

using glintkit_gl3_test::CoreContextTest;
using glintkit_gl3_test::pixelAt;
using Motewerk::ParticleVertex;

// ---------------------------------------------------------------------------------------------
// The batched call's pictures and records
// ---------------------------------------------------------------------------------------------

// Each rendering is a fresh process: the renderer's in gl3_frames on a core-profile context,
// the fixed-function batched call's in batched_frames on a compatibility context.
class Gl3MatchesBatched : public ::testing::TestWithParam<const char*> {};

TEST_P(Gl3MatchesBatched, SameFramesAndRecords) {
    const std::string scene = GetParam();
    const int frames = scene == "demo" ? 200 : 50;
    glintkit_test::expectSameRenderings(
        scene + ", core profile against batched",
        std::string(GLINTKIT_BATCHED_FRAMES) + " " + scene + " batched",
        std::string(GLINTKIT_GL3_FRAMES) + " " + scene, frames, 1);
}

INSTANTIATE_TEST_SUITE_P(Scenes, Gl3MatchesBatched,
                         ::testing::Values("demo", "emitter10k", "crowd"));

// ---------------------------------------------------------------------------------------------
// One draw
// ---------------------------------------------------------------------------------------------

// A quad from (left, bottom) to (right, top) in one colour.
void addQuad(std::vector<ParticleVertex>& quads, float left, float bottom, float right, float top,
             float r, float g, float b, float a) {
    quads.push_back({left, bottom, 0, 0, r, g, b, a});
    quads.push_back({left, top, 0, 1, r, g, b, a});
    quads.push_back({right, top, 1, 1, r, g, b, a});
    quads.push_back({right, bottom, 1, 0, r, g, b, a});
}

float kProjection[16];

void demoProjection() {
    Motewerk::WriteGl3OrthoProjection(0, 640, 0, 480, kProjection);
}

Motewerk::Gl3Renderer* createRenderer() {
    Motewerk::Gl3Renderer* renderer = nullptr;
    Motewerk::Gl3Error error;
    EXPECT_EQ(Motewerk::CreateGl3Renderer(&renderer, &error), Motewerk::kResultDone)
        << error.message;
    return renderer;
}

using Gl3Draw = CoreContextTest;

// A linked program of the caller's own, to find current again after a draw.
GLuint callersProgram() {
    const char* vertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    const GLuint program = glCreateProgram();
    const GLenum stages[] = {GL_VERTEX_SHADER, GL_FRAGMENT_SHADER};
    const char* sources[] = {vertex, fragment};
    for (int i = 0; i < 2; ++i) {
        const GLuint shader = glCreateShader(stages[i]);
        glShaderSource(shader, 1, &sources[i], nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    return program;
}

// Texture 0 draws the plain colour, clamped to [0, 1] as a vertex colour is; blending is the
// caller's (here off, so the colour lands as it is).
TEST_F(Gl3Draw, TextureZeroDrawsThePlainClampedColour) {
    glDisable(GL_BLEND);
    demoProjection();
    std::vector<ParticleVertex> quads;
    addQuad(quads, 10, 20, 14, 24, 1.5f, 0.5f, -0.25f, 1.0f);
    Motewerk::Gl3Renderer* renderer = createRenderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(Motewerk::DrawGl3Quads(renderer, kProjection, 0, quads.data(), 1),
              Motewerk::kResultDone);
    const std::vector<std::uint8_t> frame = glintkit_gl3_test::readFrame();
    EXPECT_EQ(pixelAt(frame, 10, 20), 0xff8000ffu);
    EXPECT_EQ(pixelAt(frame, 13, 23), 0xff8000ffu);
    EXPECT_EQ(pixelAt(frame, 14, 22), 0u);
    EXPECT_EQ(pixelAt(frame, 12, 24), 0u);
    EXPECT_EQ(pixelAt(frame, 9, 22), 0u);
    Motewerk::DestroyGl3Renderer(renderer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// More quads than one 16-bit index range reaches: the draw goes in pieces and every quad lands,
// the last ones of the last piece included.
TEST_F(Gl3Draw, LargeBatchesAreDrawnWhole) {
    glDisable(GL_BLEND);
    demoProjection();
    std::vector<ParticleVertex> quads;
    const int count = 40000;
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(i % 640);
        const float y = static_cast<float>(i / 640);
        addQuad(quads, x, y, x + 1, y + 1, 0.0f, 1.0f, 0.0f, 1.0f);
    }
    Motewerk::Gl3Renderer* renderer = createRenderer();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(Motewerk::DrawGl3Quads(renderer, kProjection, 0, quads.data(), count),
              Motewerk::kResultDone);
    const std::vector<std::uint8_t> frame = glintkit_gl3_test::readFrame();
    int lit = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x)
            lit += pixelAt(frame, x, y) == 0x00ff00ffu ? 1 : 0;
    }
    EXPECT_EQ(lit, count);
    EXPECT_EQ(pixelAt(frame, (count - 1) % 640, (count - 1) / 640), 0x00ff00ffu);
    Motewerk::DestroyGl3Renderer(renderer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Every binding a draw changes is the caller's again afterwards, switches stay as they were,
// and the caller's vertex array keeps its attributes and element buffer.
TEST_F(Gl3Draw, LeavesTheCallersStateAsItWas) {
    demoProjection();
    Motewerk::Gl3Renderer* renderer = createRenderer();
    ASSERT_NE(renderer, nullptr);

    // The caller's own program, vertex array, buffers and textures on units 0 and 3.
    const GLuint program = callersProgram();
    GLuint vertexArray = 0;
    GLuint buffers[2] = {};
    GLuint textures[2] = {};
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(2, buffers);
    glGenTextures(2, textures);
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
    glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures[0]);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, textures[1]);
    glEnable(GL_CULL_FACE);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    Motewerk::Particles emitter;
    {
        glintkit_support::StdoutCapture quiet(glintkit_support::StdoutCapture::Caught::Dropped);
        Motewerk::InitParticle(50, 40, 20, 0.0f, 5, {320, 0, 0, 1}, {1.0f, 0.0f}, {1.0f, 1.0f},
                               {1.0f, 0.0f}, 1.0f, {0, 10}, {0, 8}, 1, false, &emitter);
    }
    for (Motewerk::Particle* p = emitter.head; p != nullptr; p = p->next)
        p->active = true;
    std::vector<std::uint8_t> pixels = glintkit_support::spritePixels();
    Motewerk::TextureImage sprite = {pixels.data(), 32, 16, 16, 0};
    ASSERT_EQ(Motewerk::UploadGl3Texture(&sprite, nullptr), Motewerk::kResultDone);
    ASSERT_EQ(Motewerk::GenerateGl3Particle(renderer, kProjection, sprite.texID, &emitter),
              Motewerk::kResultDone);
    // Culling is the caller's: the quads face front in a y-up projection and are drawn.
    EXPECT_GT(pixelAt(glintkit_gl3_test::readFrame(), 320, 1) & 0xffu, 0u);

    struct Binding {
        const char* name;
        GLenum query;
        GLint expected;
    };
    const Binding bindings[] = {
        {"GL_CURRENT_PROGRAM", GL_CURRENT_PROGRAM, static_cast<GLint>(program)},
        {"GL_VERTEX_ARRAY_BINDING", GL_VERTEX_ARRAY_BINDING, static_cast<GLint>(vertexArray)},
        {"GL_ARRAY_BUFFER_BINDING", GL_ARRAY_BUFFER_BINDING, static_cast<GLint>(buffers[0])},
        {"GL_ELEMENT_ARRAY_BUFFER_BINDING", GL_ELEMENT_ARRAY_BUFFER_BINDING,
         static_cast<GLint>(buffers[1])},
        {"GL_ACTIVE_TEXTURE", GL_ACTIVE_TEXTURE, GL_TEXTURE3},
        {"GL_TEXTURE_BINDING_2D of unit 3", GL_TEXTURE_BINDING_2D, static_cast<GLint>(textures[1])},
    };
    for (const Binding& b : bindings) {
        SCOPED_TRACE(b.name);
        GLint value = -1;
        glGetIntegerv(b.query, &value);
        EXPECT_EQ(value, b.expected);
    }
    glActiveTexture(GL_TEXTURE0);
    GLint unit0 = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &unit0);
    EXPECT_EQ(unit0, static_cast<GLint>(textures[0]));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    GLint enabled = -1;
    glGetVertexAttribiv(0, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
    EXPECT_EQ(enabled, GL_FALSE) << "the caller's vertex array got an attribute";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    Motewerk::DestroyGl3Renderer(renderer);
    glDeleteTextures(1, &sprite.texID);
    glUseProgram(0);
    glDeleteProgram(program);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A refused InitParticle stores a smaller particleCount while the pool keeps its 30 particles:
// the frame still draws every one of them, 30 squares of 4 x 4 pixels; steady frames after the
// first allocate nothing.
TEST_F(Gl3Draw, DrawsThePoolEvenWhenParticleCountWasLoweredAndSteadyFramesAllocateNothing) {
    glDisable(GL_BLEND);
    demoProjection();
    Motewerk::Gl3Renderer* renderer = createRenderer();
    ASSERT_NE(renderer, nullptr);
    auto configure = [](int count, Motewerk::Particles* emitter) {
        glintkit_support::StdoutCapture quiet(glintkit_support::StdoutCapture::Caught::Dropped);
        return Motewerk::InitParticle(1000, 1000, count, 0.0f, 5, {320, 0, 0, 1}, {1.0f, 1.0f},
                                      {1.0f, 1.0f}, {1.0f, 1.0f}, 1.0f, {0, 0}, {0, 0}, 0, false,
                                      emitter);
    };
    Motewerk::Particles emitter;
    ASSERT_EQ(configure(30, &emitter), Motewerk::kResultDone);
    int i = 0;
    for (Motewerk::Particle* p = emitter.head; p != nullptr; p = p->next, ++i) {
        p->active = true;
        p->width = p->height = 4;
        p->x = 12.0f + 20.0f * static_cast<float>(i);
        p->y = 100.0f;
    }
    unsigned int texture = 0;
    ASSERT_EQ(Motewerk::GenerateGl3Particle(renderer, kProjection, texture, &emitter),
              Motewerk::kResultDone);
    ASSERT_EQ(configure(10, &emitter), Motewerk::kResultRefused);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(Motewerk::GenerateGl3Particle(renderer, kProjection, texture, &emitter),
              Motewerk::kResultDone);
    const std::vector<std::uint8_t> frame = glintkit_gl3_test::readFrame();
    int lit = 0;
    for (std::size_t p = 0; p < frame.size(); p += 4)
        lit += frame[p] != 0 ? 1 : 0;
    EXPECT_EQ(lit, 30 * 16);

    glintkit_support::startCountingAllocations();
    for (int frame = 0; frame < 20; ++frame)
        Motewerk::GenerateGl3Particle(renderer, kProjection, texture, &emitter);
    EXPECT_EQ(glintkit_support::stopCountingAllocations().calls, 0);
    Motewerk::DestroyGl3Renderer(renderer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Bad arguments and an emitter without a pool: nothing is drawn, nothing changes.
TEST_F(Gl3Draw, RefusesBadArgumentsAndEmptyEmitters) {
    glDisable(GL_BLEND);
    demoProjection();
    Motewerk::Gl3Renderer* renderer = createRenderer();
    ASSERT_NE(renderer, nullptr);
    std::vector<ParticleVertex> quads;
    addQuad(quads, 0, 0, 640, 480, 1, 1, 1, 1);
    unsigned int texture = 0;
    Motewerk::Particles empty;

    EXPECT_EQ(Motewerk::DrawGl3Quads(nullptr, kProjection, 0, quads.data(), 1),
              Motewerk::kResultInvalid);
    EXPECT_EQ(Motewerk::DrawGl3Quads(renderer, nullptr, 0, quads.data(), 1),
              Motewerk::kResultInvalid);
    EXPECT_EQ(Motewerk::DrawGl3Quads(renderer, kProjection, 0, quads.data(), -1),
              Motewerk::kResultInvalid);
    EXPECT_EQ(Motewerk::DrawGl3Quads(renderer, kProjection, 0, nullptr, 1),
              Motewerk::kResultInvalid);
    EXPECT_EQ(Motewerk::DrawGl3Quads(renderer, kProjection, 0, nullptr, 0), Motewerk::kResultDone);
    EXPECT_EQ(Motewerk::GenerateGl3Particle(renderer, kProjection, texture, &empty),
              Motewerk::kResultRefused);
    EXPECT_EQ(Motewerk::GenerateGl3Particle(nullptr, kProjection, texture, &empty),
              Motewerk::kResultInvalid);
    EXPECT_EQ(Motewerk::GenerateGl3Particle(renderer, nullptr, texture, &empty),
              Motewerk::kResultInvalid);
    EXPECT_EQ(empty.emitCounter, 0);
    EXPECT_EQ(pixelAt(glintkit_gl3_test::readFrame(), 320, 240), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    Motewerk::DestroyGl3Renderer(renderer);
    Motewerk::DestroyGl3Renderer(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Creation
// ---------------------------------------------------------------------------------------------

// Without a context the renderer is not made: the result and the Gl3Error say why, and nothing
// is printed.
TEST(Gl3Renderer, IsNotCreatedWithoutACurrentContextAndSaysWhyInItsResult) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    Motewerk::Gl3Renderer* renderer = reinterpret_cast<Motewerk::Gl3Renderer*>(&kProjection);
    Motewerk::Gl3Error error;
    EXPECT_EQ(Motewerk::CreateGl3Renderer(&renderer, &error), Motewerk::kGl3ResultFailed);
    EXPECT_EQ(renderer, nullptr);
    EXPECT_EQ(error.result, Motewerk::kGl3ResultFailed);
    EXPECT_EQ(error.message,
              "needs a current OpenGL 3.3 core-profile, OpenGL ES 3.0 or WebGL 2 context (none "
              "is current)");
    EXPECT_EQ(Motewerk::CreateGl3Renderer(&renderer, nullptr), Motewerk::kGl3ResultFailed);
    EXPECT_EQ(Motewerk::CreateGl3Renderer(nullptr, &error), Motewerk::kResultInvalid);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace
