// The frame step: emission schedule, motion, drift, drag, colour change, fade and respawn. The
// expected values are literals worked out apart from the library, in float32 arithmetic one
// rounded operation at a time (hex floats where the last bit matters); the frames that draw run
// on the headless GL context.
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "emitter_list.h"
#include "emitter_setup.h"
#include "gl_call_counter.h"
#include "gl_test_fixture.h"
#include "reference_rolls.h"

namespace {

using Motewerk::Particle;
using Motewerk::Particles;

using glintkit_test::configure;
using glintkit_test::EmitterSetup;
using glintkit_test::nodesOf;

// One still, white, opaque particle at (320, 0).
EmitterSetup stillWhiteParticle() {
    EmitterSetup s;
    s.particleCount = 1;
    s.red = s.green = s.blue = {1.0f, 1.0f};
    s.alpha = 1.0f;
    s.maxVelocity = s.minVelocity = {0, 0};
    s.drag = 0;
    s.userFlag = false;
    return s;
}

int activeCount(const Particles& emitter) {
    int active = 0;
    for (const Particle* p : nodesOf(emitter))
        active += p->active ? 1 : 0;
    return active;
}

void updateOnce(Particles* emitter, Particle* p) {
    emitter->current = p;
    Motewerk::UpdateParticle(emitter);
}

// ---------------------------------------------------------------------------------------------
// UpdateParticle: motion, drift and drag
// ---------------------------------------------------------------------------------------------

struct Motion {
    float x;
    float y;
    float vx;
};

struct MotionCase {
    const char* name;
    float x, y, vx, vy;
    float gravity;
    int drag;  // thousandths, as InitParticle takes it
    Motion after[3];
};

// Each frame: x += vx; y += vy; y -= gravity; then drag on vx, the second test on the new value.
const MotionCase kMotionCases[] = {
    // A speed of zero is left alone by the drag.
    {"still, drag on",
     320.0f,
     0.0f,
     0.0f,
     0.0f,
     0.0f,
     1,
     {{320.0f, 0.0f, 0.0f}, {320.0f, 0.0f, 0.0f}, {320.0f, 0.0f, 0.0f}}},
    // y grows by 0.95 a frame: 0.95, 1.9, 2.85.
    {"drift 0.05 on vy 1.0",
     320.0f,
     0.0f,
     0.0f,
     1.0f,
     0.05f,
     0,
     {{320.0f, 0x1.e66666p-1f, 0.0f},
      {320.0f, 0x1.e66668p0f, 0.0f},
      {320.0f, 0x1.6ccccep1f, 0.0f}}},
    {"negative drift rises",
     320.0f,
     0.0f,
     0.0f,
     0.0f,
     -0.05f,
     0,
     {{320.0f, 0x1.99999ap-5f, 0.0f},
      {320.0f, 0x1.99999ap-4f, 0.0f},
      {320.0f, 0x1.333334p-3f, 0.0f}}},
    // Moves by the speed before the drag: 320.5, then 320.5 + 0.499.
    {"drag on vx 0.5",
     320.0f,
     0.0f,
     0.5f,
     0.0f,
     0.0f,
     1,
     {{0x1.408p8f, 0.0f, 0x1.fef9dcp-2f},
      {0x1.40ffbep8f, 0.0f, 0x1.fdf3b8p-2f},
      {0x1.417f3ap8f, 0.0f, 0x1.fced94p-2f}}},
    {"drag on vx -0.5",
     320.0f,
     0.0f,
     -0.5f,
     0.0f,
     0.0f,
     1,
     {{0x1.3f8p8f, 0.0f, -0x1.fef9dcp-2f},
      {0x1.3f0042p8f, 0.0f, -0x1.fdf3b8p-2f},
      {0x1.3e80c6p8f, 0.0f, -0x1.fced94p-2f}}},
    // 0.0005 - 0.001 is negative, so the drag is added back: 0.0005 again, to the bit.
    {"vx 0.0005 dips below zero and comes back",
     320.0f,
     0.0f,
     0.0005f,
     0.0f,
     0.0f,
     1,
     {{0x1.40002p8f, 0.0f, 0x1.0624dep-11f},
      {0x1.40004p8f, 0.0f, 0x1.0624dep-11f},
      {0x1.40006p8f, 0.0f, 0x1.0624dep-11f}}},
    // -0.0005 + 0.001 = +0.0005, which then stays as in the row above.
    {"vx -0.0005 turns to +0.0005 and stays",
     320.0f,
     0.0f,
     -0.0005f,
     0.0f,
     0.0f,
     1,
     {{0x1.3fffep8f, 0.0f, 0x1.0624dep-11f},
      {320.0f, 0.0f, 0x1.0624dep-11f},
      {0x1.40002p8f, 0.0f, 0x1.0624dep-11f}}},
    {"vx equal to the drag comes to rest",
     320.0f,
     0.0f,
     0.001f,
     0.0f,
     0.0f,
     1,
     {{0x1.400042p8f, 0.0f, 0.0f}, {0x1.400042p8f, 0.0f, 0.0f}, {0x1.400042p8f, 0.0f, 0.0f}}},
    // A negative drag speeds a particle up: 0.25, 0.252, 0.254, 0.256.
    {"negative drag",
     320.0f,
     0.0f,
     0.25f,
     0.0f,
     0.0f,
     -2,
     {{0x1.404p8f, 0.0f, 0x1.020c4ap-2f},
      {0x1.408084p8f, 0.0f, 0x1.041894p-2f},
      {0x1.40c18ap8f, 0.0f, 0x1.0624dep-2f}}},
    {"falling sideways with drift and drag",
     10.1f,
     200.3f,
     0.3f,
     -0.7f,
     0.05f,
     1,
     {{0x1.4ccccep3f, 0x1.8f199ap7f, 0x1.322d1p-2f},
      {0x1.565e36p3f, 0x1.8d999ap7f, 0x1.3126ecp-2f},
      {0x1.5fe76ep3f, 0x1.8c199ap7f, 0x1.3020c8p-2f}}},
};

TEST(UpdateParticle, MovesDriftsAndDragsOneFloatOperationAtATime) {
    for (const MotionCase& c : kMotionCases) {
        SCOPED_TRACE(c.name);
        Particles emitter;
        EmitterSetup setup = stillWhiteParticle();
        setup.gravity = c.gravity;
        setup.drag = c.drag;
        ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
        Particle* p = emitter.head;
        // UpdateParticle does not look at active: the never-activated particle moves as well.
        ASSERT_FALSE(p->active);
        p->x = c.x;
        p->y = c.y;
        p->vx = c.vx;
        p->vy = c.vy;
        for (int frame = 1; frame <= 3; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            updateOnce(&emitter, p);
            const Motion& want = c.after[frame - 1];
            EXPECT_EQ(p->x, want.x);
            EXPECT_EQ(p->y, want.y);
            EXPECT_EQ(p->vx, want.vx);
            EXPECT_EQ(p->vy, c.vy) << "gravity and drag leave the vertical speed alone";
            EXPECT_EQ(p->z, 0.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// UpdateParticle: colour, fade, respawn
// ---------------------------------------------------------------------------------------------

struct ColourSample {
    int frame;
    int life;
    float r, g, b, a;
};

struct ColourCase {
    const char* name;
    Motewerk::particleColor red;
    Motewerk::particleColor green;
    Motewerk::particleColor blue;
    int lifeSpan;
    std::vector<ColourSample> samples;
};

// Each frame while life > 0, a channel moves by (end - start) / lifeSpan: the difference rounded
// to float, the step and the sum in double, the sum stored as float. The frame on which life
// reaches 0 is the last colour step and the first fade step (opacity 0.9, then 0.8); after it
// the colour stands still.
const ColourCase kColourCases[] = {
    // Red and blue fall by 0.025 a frame to very nearly 0; green stays 1.0.
    {"white to green over 40 frames",
     {1.0f, 0.0f},
     {1.0f, 1.0f},
     {1.0f, 0.0f},
     40,
     {{1, 39, 0x1.f33334p-1f, 1.0f, 0x1.f33334p-1f, 1.0f},
      {2, 38, 0x1.e66668p-1f, 1.0f, 0x1.e66668p-1f, 1.0f},
      {20, 20, 0x1.00001p-1f, 1.0f, 0x1.00001p-1f, 1.0f},
      {39, 1, 0x1.999b3ep-6f, 1.0f, 0x1.999b3ep-6f, 1.0f},
      {40, 0, 0x1.a46666p-22f, 1.0f, 0x1.a46666p-22f, 0x1.ccccccp-1f},
      {41, -1, 0x1.a46666p-22f, 1.0f, 0x1.a46666p-22f, 0x1.999998p-1f}}},
    // 0.3f - 0.1f rounds in float: a difference taken in double would step differently.
    {"0.1 to 0.3 over 4 frames",
     {0.1f, 0.3f},
     {0.3f, 0.1f},
     {0.7f, 0.9f},
     4,
     {{1, 3, 0x1.333334p-3f, 0x1p-2f, 0x1.8p-1f, 1.0f},
      {2, 2, 0x1.99999cp-3f, 0x1.999998p-3f, 0x1.99999ap-1f, 1.0f},
      {3, 1, 0x1.000002p-2f, 0x1.33333p-3f, 0x1.b33334p-1f, 1.0f},
      {4, 0, 0x1.333336p-2f, 0x1.999992p-4f, 0x1.cccccep-1f, 0x1.ccccccp-1f},
      {5, -1, 0x1.333336p-2f, 0x1.999992p-4f, 0x1.cccccep-1f, 0x1.999998p-1f}}},
    // A third in double: green ends a little above 0, where a float step would end elsewhere.
    {"thirds over 3 frames",
     {0.0f, 1.0f},
     {1.0f, 0.0f},
     {0.2f, 0.9f},
     3,
     {{1, 2, 0x1.555556p-2f, 0x1.555556p-1f, 0x1.bbbbbcp-2f, 1.0f},
      {2, 1, 0x1.555556p-1f, 0x1.555556p-2f, 0x1.555556p-1f, 1.0f},
      {3, 0, 1.0f, 0x1.555556p-27f, 0x1.cccccep-1f, 0x1.ccccccp-1f},
      {4, -1, 1.0f, 0x1.555556p-27f, 0x1.cccccep-1f, 0x1.999998p-1f}}},
};

TEST(UpdateParticle, StepsTheColourInLifeSpanStepsThenFades) {
    for (const ColourCase& c : kColourCases) {
        SCOPED_TRACE(c.name);
        Particles emitter;
        EmitterSetup setup = stillWhiteParticle();
        setup.maxLife = setup.minLife = c.lifeSpan;
        setup.red = c.red;
        setup.green = c.green;
        setup.blue = c.blue;
        ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
        Particle* p = emitter.head;
        ASSERT_EQ(p->lifeSpan, c.lifeSpan);
        int frame = 0;
        for (const ColourSample& want : c.samples) {
            while (frame < want.frame) {
                updateOnce(&emitter, p);
                ++frame;
            }
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            EXPECT_EQ(p->life, want.life);
            EXPECT_EQ(p->lifeSpan, c.lifeSpan);
            EXPECT_EQ(p->r, want.r);
            EXPECT_EQ(p->g, want.g);
            EXPECT_EQ(p->b, want.b);
            EXPECT_EQ(p->a, want.a);
        }
    }
}

struct FadeCase {
    float alpha;
    std::vector<float> fading;  // the opacity after each fade frame before the respawn
    int respawnFrame;
};

// The step is the double 0.1, a little smaller than 0.1f: five steps from 0.5 leave a tiny
// positive remainder, and 0.2 and 0.1 take one frame more than float steps would.
const FadeCase kFadeCases[] = {
    {1.0f,
     {0x1.ccccccp-1f, 0x1.999998p-1f, 0x1.666664p-1f, 0x1.33333p-1f, 0x1.fffffap-2f, 0x1.999994p-2f,
      0x1.33332ep-2f, 0x1.99999p-3f, 0x1.999986p-4f},
     10},
    {0.5f, {0x1.99999ap-2f, 0x1.333334p-2f, 0x1.99999cp-3f, 0x1.99999ep-4f, 0x1.19999ap-26f}, 6},
    {0.2f, {0x1.99999ap-4f, 0x1.99999ap-30f}, 3},
    {0.1f, {0x1.99999ap-30f}, 2},
};

TEST(UpdateParticle, FadesByTheDoubleTenthAndRespawnsOnTheFrameItReachesZero) {
    for (const FadeCase& c : kFadeCases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha);
        Particles emitter;
        EmitterSetup setup = stillWhiteParticle();
        setup.maxLife = setup.minLife = 1;
        setup.alpha = c.alpha;
        setup.maxVelocity = setup.minVelocity = {10, 10};
        ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
        Particle* p = emitter.head;
        ASSERT_EQ(p->vx, 1.0f);
        int frame = 0;
        for (const float a : c.fading) {
            ++frame;
            SCOPED_TRACE(testing::Message() << "fade frame " << frame);
            updateOnce(&emitter, p);
            EXPECT_EQ(p->a, a);
            EXPECT_EQ(p->life, 1 - frame);
            EXPECT_EQ(p->x, 320.0f + frame) << "still moving while it fades";
        }
        ASSERT_EQ(frame + 1, c.respawnFrame);

        updateOnce(&emitter, p);
        EXPECT_EQ(p->a, c.alpha) << "respawned in the frame the opacity reached zero";
        EXPECT_EQ(p->life, 1);
        EXPECT_EQ(p->lifeSpan, 1);
        EXPECT_EQ(p->x, 320.0f);
        EXPECT_EQ(p->y, 0.0f);
        EXPECT_EQ(p->vx, 1.0f);
        EXPECT_EQ(p->vy, 1.0f);
    }
}

// The bounds the spawn rolls read, copied from a set-up without building anything, so that the
// reference rolls can be drawn before the library draws.
Particles rollBounds(const EmitterSetup& s) {
    Particles bounds;
    bounds.maxLife = s.maxLife;
    bounds.minLife = s.minLife;
    bounds.maxSize = s.maxSize;
    bounds.maxVelocity = s.maxVelocity;
    bounds.minVelocity = s.minVelocity;
    return bounds;
}

// Each test case is its own process, so the library's n-th spawn seeds the generator with n.
// Two particles: their first spawns use seeds 1 and 2. The first respawn draws its life from
// where the generator stands (after the second first spawn), then seeds with 3 for its speeds;
// the second respawn continues after those draws and seeds with 4.
TEST(UpdateParticle, RespawnsAtTheOriginWithTheRollsOfTheNextSeed) {
    EmitterSetup setup = stillWhiteParticle();
    setup.maxLife = 5;
    setup.minLife = 3;
    setup.particleCount = 2;
    setup.maxSize = 5;
    setup.origin = {100, 50, 7, 1};
    setup.red = {0.25f, 1.0f};
    setup.green = {0.5f, 0.0f};
    setup.blue = {0.75f, 0.5f};
    setup.alpha = 0.1f;
    setup.maxVelocity = {10, 20};
    setup.minVelocity = {2, 5};

    // Drawn in the library's order before the library draws anything, so that the library's
    // own draws stay in sequence.
    const Particles bounds = rollBounds(setup);
    const glintkit_test::ExpectedSpawn first[2] = {glintkit_test::expectedFirstSpawn(bounds, 1),
                                                   glintkit_test::expectedFirstSpawn(bounds, 2)};
    const glintkit_test::ExpectedSpawn again[2] = {glintkit_test::expectedRespawn(bounds, 3),
                                                   glintkit_test::expectedRespawn(bounds, 4)};

    Particles emitter;
    ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
    const std::vector<Particle*> nodes = nodesOf(emitter);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "particle " << i);
        Particle* p = nodes[i];
        ASSERT_EQ(p->vx, first[i].vx);
        ASSERT_EQ(p->vy, first[i].vy);
        ASSERT_EQ(p->life, first[i].life);
        ASSERT_EQ(p->width, first[i].width);

        // Alpha 0.1 fades in two frames, the first of them the one on which the life runs out.
        for (int frame = 1; frame <= first[i].life; ++frame)
            updateOnce(&emitter, p);
        EXPECT_EQ(p->life, 0);
        EXPECT_EQ(p->a, 0x1.99999ap-30f) << "not respawned one frame early";
        updateOnce(&emitter, p);

        EXPECT_EQ(p->x, 100.0f);
        EXPECT_EQ(p->y, 50.0f);
        EXPECT_EQ(p->z, 7.0f);
        EXPECT_EQ(p->vx, again[i].vx);
        EXPECT_EQ(p->vy, again[i].vy);
        EXPECT_EQ(p->life, again[i].life);
        EXPECT_EQ(p->lifeSpan, again[i].life);
        EXPECT_EQ(p->r, 0.25f);
        EXPECT_EQ(p->g, 0.5f);
        EXPECT_EQ(p->b, 0.75f);
        EXPECT_EQ(p->a, 0.1f);
        EXPECT_EQ(p->width, first[i].width) << "the size of the first spawn is kept";
        EXPECT_EQ(p->height, first[i].width);
        EXPECT_FALSE(p->active) << "the respawn leaves active as it was";
    }
}

// An opacity that never fades out keeps the life counting down; it stops at the smallest value.
TEST(UpdateParticle, LifeStopsAtTheSmallestValue) {
    Particles emitter;
    ASSERT_EQ(configure(stillWhiteParticle(), &emitter), Motewerk::kResultDone);
    Particle* p = emitter.head;
    p->life = std::numeric_limits<std::int32_t>::min() + 1;
    p->a = 1e30f;
    for (int frame = 0; frame < 3; ++frame)
        updateOnce(&emitter, p);
    EXPECT_EQ(p->life, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(p->a, 1e30f);
}

// ---------------------------------------------------------------------------------------------
// GenerateParticle: emission, drawing per frame, cursor
// ---------------------------------------------------------------------------------------------

constexpr int kNull = -1;

// What one frame should leave: the particles drawn in it (one glBegin/glEnd pair, attribute
// push/pop and texture bind each), how many are active afterwards (always the first ones in
// list order), the counter, and the list index that current is left at.
struct FrameOutcome {
    int drawn;
    int active;
    int counter;
    int current;
};

class GenerateParticleTest : public glintkit_test::GlTest {
  protected:
    unsigned int texture = 0;

    int frame(Particles* emitter) { return Motewerk::GenerateParticle(&texture, emitter); }

    // Runs one frame per outcome and checks each; a frame that draws nothing leaves the
    // framebuffer black.
    void expectFrames(Particles* emitter, const std::vector<FrameOutcome>& outcomes) {
        const std::vector<Particle*> nodes = nodesOf(*emitter);
        int f = 0;
        for (const FrameOutcome& want : outcomes) {
            SCOPED_TRACE(testing::Message() << "frame " << ++f);
            glintkit_test::resetDemoState();
            glintkit_test::resetGlCalls();
            ASSERT_EQ(frame(emitter), Motewerk::kResultDone);
            for (const char* call :
                 {"glBegin", "glEnd", "glPushAttrib", "glPopAttrib", "glBindTexture"}) {
                EXPECT_EQ(glintkit_test::glCalls(call), want.drawn) << call;
            }
            if (want.drawn == 0) {
                EXPECT_EQ(glintkit_test::countLit(glintkit_test::readFramebuffer()), 0);
            }
            for (std::size_t i = 0; i < nodes.size(); ++i) {
                EXPECT_EQ(nodes[i]->active, static_cast<int>(i) < want.active)
                    << "in list order, particle " << i;
            }
            EXPECT_EQ(emitter->emitCounter, want.counter);
            EXPECT_EQ(glintkit_test::indexIn(*emitter, emitter->current), want.current);
        }
    }
};

TEST_F(GenerateParticleTest, EmitterWithoutPoolRefusesWithoutAnyGlCall) {
    Particles fresh;
    glintkit_test::resetGlCalls();
    EXPECT_EQ(frame(&fresh), Motewerk::kResultRefused);
    EXPECT_EQ(glintkit_test::totalGlCalls(), 0);
    EXPECT_EQ(fresh.current, nullptr);
    EXPECT_EQ(fresh.emitCounter, 0);

    Particles emptied;
    ASSERT_EQ(configure(stillWhiteParticle(), &emptied), Motewerk::kResultDone);
    emptied.emitCounter = 2;
    Motewerk::DeleteParticle(&emptied);
    glintkit_test::resetGlCalls();
    EXPECT_EQ(frame(&emptied), Motewerk::kResultRefused);
    EXPECT_EQ(glintkit_test::totalGlCalls(), 0);
    EXPECT_EQ(emptied.emitCounter, 2);
}

struct ScheduleCase {
    const char* name;
    int maxLife;
    int minLife;
    int particleCount;
    float interval;
    std::vector<FrameOutcome> frames;
};

// A particle activated in a frame is first drawn in the next; once all are active the counter
// stays at 0 and current is left null.
const ScheduleCase kScheduleCases[] = {
    {"interval 1: (4 + 1) / 5",
     4,
     2,
     5,
     1.0f,
     {{0, 1, 0, 0},
      {1, 2, 0, 1},
      {2, 3, 0, 2},
      {3, 4, 0, 3},
      {4, 5, 0, 4},
      {5, 5, 0, kNull},
      {5, 5, 0, kNull}}},
    {"interval 3: (10 + 2) / 4",
     10,
     4,
     4,
     3.0f,
     {{0, 0, 1, kNull},
      {0, 0, 2, kNull},
      {0, 1, 0, 0},
      {1, 1, 1, kNull},
      {1, 1, 2, kNull},
      {1, 2, 0, 1},
      {2, 2, 1, kNull},
      {2, 2, 2, kNull},
      {2, 3, 0, 2},
      {3, 3, 1, kNull},
      {3, 3, 2, kNull},
      {3, 4, 0, 3},
      {4, 4, 0, kNull},
      {4, 4, 0, kNull}}},
};

TEST_F(GenerateParticleTest, ActivatesOneParticleEveryIntervalFramesUntilAllAreActive) {
    for (const ScheduleCase& c : kScheduleCases) {
        SCOPED_TRACE(c.name);
        Particles emitter;
        EmitterSetup setup = stillWhiteParticle();
        setup.maxLife = c.maxLife;
        setup.minLife = c.minLife;
        setup.particleCount = c.particleCount;
        ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
        ASSERT_EQ(emitter.emitInterval, c.interval);
        expectFrames(&emitter, c.frames);
    }
}

struct CounterCase {
    const char* name;
    int particleCount;
    float interval;
    std::int32_t counter;
    std::vector<FrameOutcome> frames;
};

constexpr std::int32_t kMaxCounter = std::numeric_limits<std::int32_t>::max();

const CounterCase kCounterCases[] = {
    // 16777219 rounds to the float 16777220: compared as a float, the counter would reach this
    // interval one frame early.
    {"counter compared without rounding to float",
     1,
     16777220.0f,
     16777218,
     {{0, 0, 16777219, kNull}, {0, 1, 0, 0}, {1, 1, 0, kNull}}},
    // An interval above the largest counter value is never reached; the counter does not wrap.
    {"counter stops at the largest value",
     2,
     3e9f,
     kMaxCounter - 1,
     {{0, 0, kMaxCounter, kNull}, {0, 0, kMaxCounter, kNull}, {0, 0, kMaxCounter, kNull}}},
};

TEST_F(GenerateParticleTest, CounterIsComparedAsANumberAndNeverWraps) {
    for (const CounterCase& c : kCounterCases) {
        SCOPED_TRACE(c.name);
        Particles emitter;
        EmitterSetup setup = stillWhiteParticle();
        setup.particleCount = c.particleCount;
        ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
        emitter.emitInterval = c.interval;
        emitter.emitCounter = c.counter;
        expectFrames(&emitter, c.frames);
    }
}

// The counter stands at 5 when a reconfiguration lowers the interval from 12 to 3: the counter
// has already passed the new interval, and the emitter goes on with the next frame and then
// every third frame.
TEST_F(GenerateParticleTest, EmitterWhoseIntervalDropsBelowTheCounterResumesOnTheNextFrame) {
    Particles emitter;
    EmitterSetup setup = stillWhiteParticle();
    setup.maxLife = 100;
    setup.minLife = 50;
    setup.particleCount = 10;
    ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
    ASSERT_EQ(emitter.emitInterval, 12.0f);
    expectFrames(
        &emitter,
        {{0, 0, 1, kNull}, {0, 0, 2, kNull}, {0, 0, 3, kNull}, {0, 0, 4, kNull}, {0, 0, 5, kNull}});

    setup.maxLife = 10;
    setup.minLife = 4;
    setup.particleCount = 4;
    ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultRefused);
    ASSERT_EQ(emitter.emitInterval, 3.0f);
    ASSERT_EQ(emitter.emitCounter, 5);

    expectFrames(&emitter, {{0, 1, 0, 0},
                            {1, 1, 1, kNull},
                            {1, 1, 2, kNull},
                            {1, 2, 0, 1},
                            {2, 2, 1, kNull},
                            {2, 2, 2, kNull},
                            {2, 3, 0, 2}});
}

TEST_F(GenerateParticleTest, DemonstrationEmitterHasAllFiftyActiveAfterFiftyFrames) {
    Particles emitter;
    ASSERT_EQ(Motewerk::InitParticle(50, 40, 50, 0.0, 5, {320, 0, 0, 1}, {1, 0}, {1, 1}, {1, 0},
                                     1.0, {0, 10}, {0, 8}, 1, false, &emitter),
              Motewerk::kResultDone);
    ASSERT_EQ(emitter.emitInterval, 1.0f);
    for (int f = 1; f <= 49; ++f)
        ASSERT_EQ(frame(&emitter), Motewerk::kResultDone);
    EXPECT_EQ(activeCount(emitter), 49);
    frame(&emitter);
    EXPECT_EQ(activeCount(emitter), 50);
    EXPECT_EQ(emitter.emitCounter, 0);

    for (int f = 51; f <= 120; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f);
        glintkit_test::resetDemoState();
        glintkit_test::resetGlCalls();
        ASSERT_EQ(frame(&emitter), Motewerk::kResultDone);
        EXPECT_EQ(glintkit_test::glCalls("glBegin"), 50);
        EXPECT_EQ(glintkit_test::glCalls("glEnd"), 50);
        EXPECT_EQ(emitter.emitCounter, 0);
        EXPECT_EQ(emitter.current, nullptr);
    }

    // A column at x = 320: no horizontal speed, sizes 1 to 5.
    const std::vector<glintkit_test::Rgba> frameBuffer = glintkit_test::readFramebuffer();
    int lit = 0;
    for (int y = 0; y < glintkit_test::kHeight; ++y) {
        for (int x = 0; x < glintkit_test::kWidth; ++x) {
            if (glintkit_test::pixelAt(frameBuffer, x, y) == glintkit_test::Rgba{0, 0, 0, 0})
                continue;
            ++lit;
            EXPECT_GE(x, 317) << "at y " << y;
            EXPECT_LE(x, 322) << "at y " << y;
        }
    }
    EXPECT_GT(lit, 0);
}

// An inactive particle in the middle of the list is neither advanced nor drawn, and, with the
// last particle active, the emission check does not activate it again.
TEST_F(GenerateParticleTest, ParticleMadeInactiveMidListIsNotActivatedAgain) {
    Particles emitter;
    EmitterSetup setup = stillWhiteParticle();
    setup.particleCount = 3;
    setup.maxLife = setup.minLife = 2;
    setup.maxVelocity = setup.minVelocity = {10, 10};
    ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
    ASSERT_EQ(emitter.emitInterval, 1.0f);
    for (int f = 1; f <= 3; ++f)
        frame(&emitter);
    const std::vector<Particle*> nodes = nodesOf(emitter);
    ASSERT_EQ(activeCount(emitter), 3);

    emitter.current = nodes[1];
    Motewerk::initialise(&emitter, Motewerk::kSpawnInactive);
    ASSERT_FALSE(nodes[1]->active);

    for (int f = 1; f <= 5; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f << " after the deactivation");
        glintkit_test::resetGlCalls();
        frame(&emitter);
        EXPECT_FALSE(nodes[1]->active);
        EXPECT_TRUE(nodes[0]->active);
        EXPECT_TRUE(nodes[2]->active);
        EXPECT_EQ(nodes[1]->x, 320.0f) << "an inactive particle is not advanced";
        EXPECT_EQ(glintkit_test::glCalls("glBegin"), 2);
        EXPECT_EQ(emitter.emitCounter, 0);
        EXPECT_EQ(emitter.current, nullptr);
    }
}

// The lit pixels of the frame, as the inclusive rectangle around them, and their number.
struct LitArea {
    int left = glintkit_test::kWidth, right = -1, bottom = glintkit_test::kHeight, top = -1;
    int count = 0;
};

LitArea litArea() {
    const std::vector<glintkit_test::Rgba> frame = glintkit_test::readFramebuffer();
    LitArea area;
    for (int y = 0; y < glintkit_test::kHeight; ++y) {
        for (int x = 0; x < glintkit_test::kWidth; ++x) {
            if (glintkit_test::pixelAt(frame, x, y) == glintkit_test::Rgba{0, 0, 0, 0})
                continue;
            ++area.count;
            area.left = std::min(area.left, x);
            area.right = std::max(area.right, x);
            area.bottom = std::min(area.bottom, y);
            area.top = std::max(area.top, y);
        }
    }
    return area;
}

// A particle is drawn after this frame's update: moved by its speed, or, on the frame its fade
// ends, already respawned at the origin (a size-5 square at (320, 100) lights 317..321 x 97..101).
TEST_F(GenerateParticleTest, DrawsEachParticleAsThisFrameLeftIt) {
    Particles emitter;
    EmitterSetup setup = stillWhiteParticle();
    setup.maxLife = setup.minLife = 30;
    setup.origin = {320, 100, 0, 1};
    setup.maxVelocity = setup.minVelocity = {10, 10};
    ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
    emitter.emitInterval = 1.0f;
    frame(&emitter);
    Particle* p = emitter.head;
    ASSERT_TRUE(p->active);
    p->width = p->height = 5;

    p->x = 200.25f;
    p->y = 200.25f;
    glintkit_test::resetDemoState();
    frame(&emitter);
    LitArea moved = litArea();
    EXPECT_EQ(moved.count, 25);
    EXPECT_EQ(moved.left, 199);
    EXPECT_EQ(moved.right, 203);
    EXPECT_EQ(moved.bottom, 199);
    EXPECT_EQ(moved.top, 203);

    p->life = 0;
    p->a = 0.05f;
    glintkit_test::resetDemoState();
    frame(&emitter);
    ASSERT_EQ(p->a, 1.0f) << "respawned in this frame";
    LitArea respawned = litArea();
    EXPECT_EQ(respawned.count, 25);
    EXPECT_EQ(respawned.left, 317);
    EXPECT_EQ(respawned.right, 321);
    EXPECT_EQ(respawned.bottom, 97);
    EXPECT_EQ(respawned.top, 101);
}

TEST_F(GenerateParticleTest, ReadsTheTextureNameAtEveryDraw) {
    Particles emitter;
    EmitterSetup setup = stillWhiteParticle();
    setup.particleCount = 2;
    setup.maxLife = 2;
    setup.minLife = 1;
    ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
    frame(&emitter);
    frame(&emitter);
    ASSERT_EQ(activeCount(emitter), 2);

    for (const unsigned name : {7u, 9u}) {
        texture = name;
        glintkit_test::resetGlCalls();
        frame(&emitter);
        EXPECT_EQ(glintkit_test::boundTextureNames(), (std::vector<unsigned>{name, name}));
    }
}

}  // namespace
