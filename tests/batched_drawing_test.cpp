// GenerateBatchedParticle: the same frames as GenerateParticle, drawn in one batch, with the
// caller's matrices and GL state left alone.
#include <GL/gl.h>
#include <glintkit/glintkit.h>
#include <glintkit_support/stdout_capture.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "emitter_setup.h"
#include "gl_test_fixture.h"
#include "rendering_comparison.h"
#include "sprite_texture.h"

namespace {

using glintkit_test::GlTest;
using glintkit_test::kHeight;
using glintkit_test::kWidth;
using glintkit_test::Rgba;

// ---------------------------------------------------------------------------------------------
// Same picture and same records as the per-particle call
// ---------------------------------------------------------------------------------------------

// Each rendering is a fresh run of the batched_frames program, whose spawn counter starts at 0
// like every process's, so both draw the same random values.
//
// reference and call: the two frame calls of batched_frames compared. tolerance: how many
// levels of 255 a channel may be off and still count as the same. The batch adds each
// particle's position to its corners on the CPU, where GL adds the translation it is given;
// the two roundings put a corner a few millionths of a pixel apart, which moves the odd
// blended texel by a level or two, but never a particle's edge. A caller drawing the quads of
// GenerateParticleQuads itself draws exactly what the batch draws.
struct SceneCase {
    const char* scene;
    const char* reference;
    const char* call;
    int frames;
    int tolerance;
};

class DrawingPathsMatch : public ::testing::TestWithParam<SceneCase> {};

TEST_P(DrawingPathsMatch, SameFramesAndRecords) {
    const SceneCase& c = GetParam();
    const std::string program = GLINTKIT_BATCHED_FRAMES;
    glintkit_test::expectSameRenderings(
        std::string(c.scene) + ", " + c.call + " against " + c.reference,
        program + " " + c.scene + " " + c.reference, program + " " + c.scene + " " + c.call,
        c.frames, c.tolerance);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DrawingPathsMatch,
                         ::testing::Values(SceneCase{"demo", "per-particle", "batched", 200, 0},
                                           SceneCase{"emitter10k", "per-particle", "batched", 50,
                                                     0},
                                           SceneCase{"crowd", "per-particle", "batched", 50, 1},
                                           SceneCase{"depths", "per-particle", "batched", 60, 0},
                                           SceneCase{"demo", "batched", "quads", 200, 0},
                                           SceneCase{"emitter10k", "batched", "quads", 50, 0},
                                           SceneCase{"crowd", "batched", "quads", 50, 0}),
                         [](const ::testing::TestParamInfo<SceneCase>& info) {
                             return std::string(info.param.scene) + "_" + info.param.call;
                         });

// ---------------------------------------------------------------------------------------------
// One frame in a GL context
// ---------------------------------------------------------------------------------------------

// InitParticle with its allocation line kept off standard output.
int configureQuietly(const glintkit_test::EmitterSetup& setup, Motewerk::Particles* emitter) {
    glintkit_support::StdoutCapture quiet(glintkit_support::StdoutCapture::Caught::Dropped);
    return glintkit_test::configure(setup, emitter);
}

// The demonstration's configuration with count particles.
glintkit_test::EmitterSetup demoSetup(int count) {
    glintkit_test::EmitterSetup setup;
    setup.particleCount = count;
    setup.red = {1.0f, 0.0f};
    setup.green = {1.0f, 1.0f};
    setup.blue = {1.0f, 0.0f};
    setup.alpha = 1.0f;
    setup.userFlag = false;
    return setup;
}

// A still, opaque white particle of size 5 at (320, 100), already in play.
void buildStillParticle(Motewerk::Particles* emitter) {
    glintkit_test::EmitterSetup setup;
    setup.maxLife = setup.minLife = 1000;
    setup.particleCount = 1;
    setup.maxSize = 1;
    setup.origin = {320, 100, 0, 1};
    setup.red = setup.green = setup.blue = {1.0f, 1.0f};
    setup.alpha = 1.0f;
    setup.maxVelocity = setup.minVelocity = {0, 0};
    setup.drag = 0;
    setup.userFlag = false;
    ASSERT_EQ(configureQuietly(setup, emitter), Motewerk::kResultDone);
    emitter->head->width = emitter->head->height = 5;
    emitter->head->active = true;
}

using BatchedFrame = GlTest;

TEST_F(BatchedFrame, EmptyEmitterIsRefusedWithoutAnyGlCall) {
    // Between glBegin and glEnd any of the calls the batch makes is an invalid operation.
    glBegin(GL_POINTS);
    glBindTexture(GL_TEXTURE_2D, 0);
    glEnd();
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_OPERATION)) << "the probe sees no call";

    Motewerk::Particles empty;
    unsigned int texture = 0;
    glBegin(GL_POINTS);
    EXPECT_EQ(Motewerk::GenerateBatchedParticle(&texture, &empty), Motewerk::kResultRefused);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(empty.head, nullptr);
    EXPECT_EQ(empty.emitCounter, 0);
}

TEST_F(BatchedFrame, FrameWithNothingInPlayMakesNoGlCallAndEmits) {
    Motewerk::Particles emitter;
    ASSERT_EQ(configureQuietly(demoSetup(100), &emitter), Motewerk::kResultDone);
    ASSERT_EQ(emitter.emitInterval, 1.0f);
    unsigned int texture = 0;
    glBegin(GL_POINTS);
    EXPECT_EQ(Motewerk::GenerateBatchedParticle(&texture, &emitter), Motewerk::kResultDone);
    glEnd();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(emitter.head->active);
    EXPECT_EQ(emitter.current, emitter.head);
    EXPECT_EQ(emitter.emitCounter, 0);
}

TEST_F(BatchedFrame, DrawsUnderTheCallersModelViewAndKeepsIt) {
    Motewerk::Particles emitter;
    buildStillParticle(&emitter);
    glTranslatef(-100.0f, 20.0f, 0.0f);
    glScalef(2.0f, 2.0f, 1.0f);
    std::array<GLfloat, 16> before{};
    glGetFloatv(GL_MODELVIEW_MATRIX, before.data());

    unsigned int texture = 0;
    ASSERT_EQ(Motewerk::GenerateBatchedParticle(&texture, &emitter), Motewerk::kResultDone);

    std::array<GLfloat, 16> after{};
    glGetFloatv(GL_MODELVIEW_MATRIX, after.data());
    EXPECT_EQ(after, before);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);

    // The square 317.5 ... 322.5 by 97.5 ... 102.5, scaled by 2 and moved: 535 ... 545 by
    // 215 ... 225.
    const std::vector<Rgba> frame = glintkit_test::readFramebuffer();
    const Rgba white{255, 255, 255, 255};
    const Rgba black{0, 0, 0, 0};
    EXPECT_EQ(glintkit_test::pixelAt(frame, 535, 215), white);
    EXPECT_EQ(glintkit_test::pixelAt(frame, 544, 224), white);
    EXPECT_EQ(glintkit_test::pixelAt(frame, 534, 220), black);
    EXPECT_EQ(glintkit_test::pixelAt(frame, 545, 220), black);
    EXPECT_EQ(glintkit_test::pixelAt(frame, 540, 214), black);
    EXPECT_EQ(glintkit_test::pixelAt(frame, 540, 225), black);
    EXPECT_EQ(glintkit_test::countLit(frame), 100);
}

TEST_F(BatchedFrame, LeavesTheCallersStateAsItWas) {
    const GLuint callers = glintkit_support::makeSpriteTexture();
    const GLuint sprite = glintkit_support::makeSpriteTexture();
    glBindTexture(GL_TEXTURE_2D, callers);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glTexCoord4f(0.3f, 0.7f, 0.0f, 1.0f);
    // An enabled array of the caller's that the batch has no use for, and one it does use.
    const std::array<GLfloat, 3> normals{0.0f, 0.0f, 1.0f};
    const std::array<GLfloat, 8> positions{};
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, normals.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, positions.data());

    Motewerk::Particles emitter;
    buildStillParticle(&emitter);
    unsigned int texture = sprite;
    ASSERT_EQ(Motewerk::GenerateBatchedParticle(&texture, &emitter), Motewerk::kResultDone);
    EXPECT_GT(glintkit_test::countLit(glintkit_test::readFramebuffer()), 0);

    GLint binding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    EXPECT_EQ(static_cast<GLuint>(binding), callers);
    std::array<GLfloat, 4> colour{};
    glGetFloatv(GL_CURRENT_COLOR, colour.data());
    EXPECT_EQ(colour, (std::array<GLfloat, 4>{0.25f, 0.5f, 0.75f, 1.0f}));
    std::array<GLfloat, 4> texCoord{};
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, texCoord.data());
    EXPECT_EQ(texCoord, (std::array<GLfloat, 4>{0.3f, 0.7f, 0.0f, 1.0f}));

    struct Switch {
        const char* name;
        GLenum cap;
        GLboolean expected;
    };
    const Switch switches[] = {
        {"GL_VERTEX_ARRAY", GL_VERTEX_ARRAY, GL_TRUE},
        {"GL_NORMAL_ARRAY", GL_NORMAL_ARRAY, GL_TRUE},
        {"GL_TEXTURE_COORD_ARRAY", GL_TEXTURE_COORD_ARRAY, GL_FALSE},
        {"GL_COLOR_ARRAY", GL_COLOR_ARRAY, GL_FALSE},
        {"GL_TEXTURE_2D", GL_TEXTURE_2D, GL_TRUE},
        {"GL_BLEND", GL_BLEND, GL_TRUE},
    };
    for (const Switch& s : switches) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(glIsEnabled(s.cap), s.expected);
    }
    GLvoid* pointer = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &pointer);
    EXPECT_EQ(pointer, positions.data());
    GLint size = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &size);
    EXPECT_EQ(size, 2);
    GLint depth = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 0);
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDeleteTextures(1, &callers);
    glDeleteTextures(1, &sprite);
}

// A refused InitParticle stores a smaller particleCount while the pool keeps its 30 particles:
// the frame still draws every one of them, 30 squares of 4 x 4 pixels.
TEST_F(BatchedFrame, DrawsThePoolEvenWhenParticleCountWasLoweredSinceTheBuild) {
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_2D);
    glintkit_test::EmitterSetup setup = demoSetup(30);
    setup.maxLife = setup.minLife = 1000;
    setup.maxVelocity = setup.minVelocity = {0, 0};
    setup.drag = 0;
    Motewerk::Particles emitter;
    ASSERT_EQ(configureQuietly(setup, &emitter), Motewerk::kResultDone);
    int i = 0;
    for (Motewerk::Particle* p = emitter.head; p != nullptr; p = p->next, ++i) {
        p->active = true;
        p->width = p->height = 4;
        p->x = 12.0f + 20.0f * static_cast<float>(i);
        p->y = 100.0f;
    }
    setup.particleCount = 10;
    ASSERT_EQ(configureQuietly(setup, &emitter), Motewerk::kResultRefused);
    ASSERT_EQ(emitter.particleCount, 10);

    unsigned int texture = 0;
    ASSERT_EQ(Motewerk::GenerateBatchedParticle(&texture, &emitter), Motewerk::kResultDone);
    EXPECT_EQ(glintkit_test::countLit(glintkit_test::readFramebuffer()), 30 * 16);
}

TEST_F(BatchedFrame, SteadyFramesAllocateNothing) {
    Motewerk::Particles emitter;
    ASSERT_EQ(configureQuietly(demoSetup(500), &emitter), Motewerk::kResultDone);
    for (Motewerk::Particle* p = emitter.head; p != nullptr; p = p->next)
        p->active = true;
    unsigned int texture = 0;
    // The first frame may grow the scratch buffer to the whole pool; Mesa compiles its shader
    // variants on the first draws, with operator new as well.
    for (int frame = 0; frame < 5; ++frame)
        ASSERT_EQ(Motewerk::GenerateBatchedParticle(&texture, &emitter), Motewerk::kResultDone);

    glintkit_support::startCountingAllocations();
    // Long enough for every particle to fade and respawn at least once.
    for (int frame = 0; frame < 70; ++frame)
        Motewerk::GenerateBatchedParticle(&texture, &emitter);
    EXPECT_EQ(glintkit_support::stopCountingAllocations().calls, 0);
}

}  // namespace
