// GenerateBatchedParticleThreaded against GenerateBatchedParticle: the same records, the same
// GL calls' picture (depth runs included) and the same rand() afterwards, on real threads.
#include <GL/gl.h>
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "emitter_expectations.h"
#include "emitter_setup.h"
#include "framebuffer_pixels.h"
#include "gl_test_fixture.h"

namespace {

constexpr int kCount = 9000;

// The demonstration's emitter with every particle in play and lives spread, spread over the
// window, with runs of particles at a depth the projection clips (respawns bring them back to
// depth 0), so that a depth run lost or misplaced shows in the picture.
void build(Motewerk::Particles* e) {
    glintkit_test::EmitterSetup setup;
    setup.particleCount = kCount;
    setup.maxVelocity = {3, 10};
    setup.minVelocity = {1, 8};
    testing::internal::CaptureStdout();
    ASSERT_EQ(glintkit_test::configure(setup, e), Motewerk::kResultDone);
    testing::internal::GetCapturedStdout();
    glintkit_test::putAllInPlay(e);
    int i = 0;
    for (Motewerk::Particle* p = e->head; p != nullptr; p = p->next, ++i) {
        p->x = static_cast<float>(i * 7 % 640);
        p->y = static_cast<float>(i * 13 % 480);
        p->z = (i / 700) % 3 == 1 ? -7.0f : 0.0f;  // beyond the far plane: not drawn
    }
}

class ThreadedBatch : public glintkit_test::GlTest {};

TEST_F(ThreadedBatch, DrawsWhatTheSequentialBatchDraws) {
    unsigned int texture = 0;
    Motewerk::setSpawnSeed(0);
    Motewerk::Particles sequential;
    build(&sequential);
    Motewerk::setSpawnSeed(0);
    Motewerk::Particles threaded;
    build(&threaded);
    Motewerk::FrameThreads threads;
    threads.threads = 4;

    for (int frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(testing::Message() << "frame " << frame);
        const std::int32_t seed = Motewerk::spawnSeed();
        std::srand(static_cast<unsigned int>(frame));
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(Motewerk::GenerateBatchedParticle(&texture, &sequential), Motewerk::kResultDone);
        const std::vector<glintkit_test::Rgba> expected = glintkit_test::readFramebuffer();
        const int expectedDraw = std::rand();

        Motewerk::setSpawnSeed(seed);
        std::srand(static_cast<unsigned int>(frame));
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(Motewerk::GenerateBatchedParticleThreaded(&texture, &threaded, threads),
                  Motewerk::kResultDone);
        ASSERT_TRUE(glintkit_test::readFramebuffer() == expected);
        EXPECT_EQ(std::rand(), expectedDraw);
    }
    glintkit_test::expectSameParticles(sequential, threaded);
}

}  // namespace
