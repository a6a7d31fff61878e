// The frame step: emission schedule, motion, drift, drag, colour change, fade and respawn, with
// the float arithmetic checked to the bit; the frames that draw run on the headless GL context.
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "emitter_list.h"
#include "emitter_setup.h"
#include "gl_call_counter.h"
#include "gl_test_fixture.h"

namespace {

using Motewerk::Particle;
using Motewerk::Particles;

using glintkit_test::configure;
using glintkit_test::EmitterSetup;
using glintkit_test::nodesOf;

// One still, white, opaque particle.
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

// One draw of the spawn rolls for positive bounds, from the process's own generator.
int rollAtLeast(int lower, int upper) {
    int roll = 0;
    while (roll < lower)
        roll = std::rand() % upper + 1;
    return roll;
}

float speedRoll(int upper, int lower) {
    return static_cast<float>(rollAtLeast(lower, upper) / 10.0);
}

// ---------------------------------------------------------------------------------------------
// UpdateParticle: motion, drift and drag
// ---------------------------------------------------------------------------------------------

struct MotionCase {
    const char* name;
    float vx;
    float vy;
    float gravity;
    int drag;                 // thousandths, as InitParticle takes it
    float vxAfterFirstFrame;  // the value the frame should come near
    float yStepPerFrame;
};

const MotionCase kMotionCases[] = {
    {"still", 0.0f, 0.0f, 0.0f, 1, 0.0f, 0.0f},
    {"gravity drift 0.05 on vy 1.0", 0.0f, 1.0f, 0.05f, 0, 0.0f, 0.95f},
    {"drag on vx 0.5", 0.5f, 0.0f, 0.0f, 1, 0.499f, 0.0f},
    {"drag on vx -0.5", -0.5f, 0.0f, 0.0f, 1, -0.499f, 0.0f},
    {"vx 0.0005 dips below zero and comes back", 0.0005f, 0.0f, 0.0f, 1, 0.0005f, 0.0f},
    {"vx -0.0005 flips to +0.0005", -0.0005f, 0.0f, 0.0f, 1, 0.0005f, 0.0f},
    {"falling sideways with drift and drag", 0.3f, -0.7f, 0.05f, 1, 0.299f, -0.75f},
};

// Every step is a single float operation; the speed used to move is the one before the drag.
TEST(UpdateParticle, MovesDriftsAndDragsWithSingleFloatOperations) {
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
        p->vx = c.vx;
        p->vy = c.vy;
        const float drag = emitter.drag;
        float x = p->x;
        float y = p->y;
        float vx = c.vx;
        for (int frame = 1; frame <= 20; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            const float yBefore = p->y;
            updateOnce(&emitter, p);
            x += vx;
            y += c.vy;
            y -= c.gravity;
            if (vx > 0)
                vx -= drag;
            if (vx < 0)
                vx += drag;
            EXPECT_EQ(p->x, x);
            EXPECT_EQ(p->y, y);
            EXPECT_EQ(p->vx, vx);
            EXPECT_EQ(p->vy, c.vy) << "gravity and drag leave the vertical speed alone";
            EXPECT_NEAR(p->y - yBefore, c.yStepPerFrame, 1e-4);
            if (frame == 1) {
                EXPECT_NEAR(p->vx, c.vxAfterFirstFrame, 1e-7);
            }
        }
    }
}

TEST(UpdateParticle, TinySpeedsSettleOnPlusHalfTheDrag) {
    for (const float start : {0.0005f, -0.0005f}) {
        SCOPED_TRACE(testing::Message() << "vx " << start);
        Particles emitter;
        EmitterSetup setup = stillWhiteParticle();
        setup.drag = 1;
        ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
        emitter.head->vx = start;
        for (int frame = 1; frame <= 5; ++frame) {
            updateOnce(&emitter, emitter.head);
            EXPECT_GT(emitter.head->vx, 0.0f);
            EXPECT_NEAR(emitter.head->vx, 0.0005f, 1e-9);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// UpdateParticle: colour, fade, respawn
// ---------------------------------------------------------------------------------------------

struct ColourCase {
    const char* name;
    Motewerk::particleColor red;
    Motewerk::particleColor green;
    Motewerk::particleColor blue;
    int lifeSpan;
};

// The second row tells a float difference from a double one: 0.3f - 0.1f rounds.
const ColourCase kColourCases[] = {
    {"white to green over 40 frames", {1.0f, 0.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, 40},
    {"0.1 to 0.3 over 4 frames", {0.1f, 0.3f}, {0.3f, 0.1f}, {0.7f, 0.9f}, 4},
};

float colourStep(float channel, Motewerk::particleColor range, int lifeSpan) {
    const float difference = range.end - range.start;
    return static_cast<float>(channel + static_cast<double>(difference) / lifeSpan);
}

TEST(UpdateParticle, StepsTheColourInLifeSpanEqualStepsThenFades) {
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
        float r = c.red.start;
        float g = c.green.start;
        float b = c.blue.start;
        for (int frame = 1; frame <= c.lifeSpan; ++frame) {
            SCOPED_TRACE(testing::Message() << "frame " << frame);
            updateOnce(&emitter, p);
            r = colourStep(r, c.red, c.lifeSpan);
            g = colourStep(g, c.green, c.lifeSpan);
            b = colourStep(b, c.blue, c.lifeSpan);
            EXPECT_EQ(p->r, r);
            EXPECT_EQ(p->g, g);
            EXPECT_EQ(p->b, b);
            EXPECT_EQ(p->life, c.lifeSpan - frame);
            // The frame on which life reaches 0 is the last colour step and the first fade step.
            EXPECT_EQ(p->a, frame < c.lifeSpan ? 1.0f : static_cast<float>(1.0f - 0.1));
        }
        EXPECT_NEAR(p->r, c.red.end, 1e-6);
        EXPECT_NEAR(p->g, c.green.end, 1e-6);
        EXPECT_NEAR(p->b, c.blue.end, 1e-6);

        updateOnce(&emitter, p);
        EXPECT_EQ(p->r, r) << "no colour step once the life has run out";
        EXPECT_EQ(p->g, g);
        EXPECT_EQ(p->b, b);
        EXPECT_EQ(p->life, -1);
    }
}

TEST(UpdateParticle, WhiteToGreenLosesRedAndBlueAndKeepsGreen) {
    Particles emitter;
    EmitterSetup setup = stillWhiteParticle();
    setup.maxLife = setup.minLife = 40;
    setup.red = {1.0f, 0.0f};
    setup.blue = {1.0f, 0.0f};
    ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
    Particle* p = emitter.head;
    for (int frame = 1; frame <= 40; ++frame) {
        const float redBefore = p->r;
        updateOnce(&emitter, p);
        EXPECT_NEAR(redBefore - p->r, 0.025f, 1e-6);
        EXPECT_EQ(p->b, p->r);
        EXPECT_EQ(p->g, 1.0f);
    }
}

struct FadeCase {
    float alpha;
    int frames;
};

// The step is the double 0.1, a little smaller than 0.1f, so 0.2 and 0.1 take one frame more
// than a float step would.
const FadeCase kFadeCases[] = {{1.0f, 10}, {0.5f, 6}, {0.2f, 3}, {0.1f, 2}};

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
        float a = c.alpha;
        for (int frame = 1; frame < c.frames; ++frame) {
            SCOPED_TRACE(testing::Message() << "fade frame " << frame);
            updateOnce(&emitter, p);
            a = static_cast<float>(a - 0.1);
            EXPECT_EQ(p->a, a);
            EXPECT_GT(p->a, 0.0f);
            EXPECT_EQ(p->life, 1 - frame);
            EXPECT_EQ(p->x, 320.0f + frame) << "still moving while it fades";
        }
        if (c.alpha == 0.5f) {
            EXPECT_LT(p->a, 1e-6f) << "five steps leave a tiny positive remainder";
        }

        updateOnce(&emitter, p);
        EXPECT_EQ(p->a, c.alpha) << "respawned in the frame the opacity reached zero";
        EXPECT_EQ(p->life, 1);
        EXPECT_EQ(p->lifeSpan, 1);
        EXPECT_EQ(p->x, 320.0f);
        EXPECT_EQ(p->y, 0.0f);
    }
}

// Each test case is its own process, so the library's n-th spawn seeds the generator with n.
// Two particles: their first spawns use seeds 1 and 2. The first respawn draws its life from
// where the generator stands (after the second first spawn), then seeds with 3 for its speeds;
// the second respawn continues after those draws and seeds with 4.
TEST(UpdateParticle, RespawnsWithTheRollsOfTheNextSeed) {
    EmitterSetup setup = stillWhiteParticle();
    setup.maxLife = 5;
    setup.minLife = 3;
    setup.particleCount = 2;
    setup.maxSize = 5;
    setup.origin = {100, 50, 0, 1};
    setup.red = {0.25f, 1.0f};
    setup.alpha = 0.1f;
    setup.maxVelocity = {10, 20};
    setup.minVelocity = {2, 5};

    struct Rolls {
        float vx, vy;
        int life, size;
    };
    // Drawn before the library draws anything, so that the library's draws stay in sequence.
    Rolls first[2];
    for (unsigned seed = 1; seed <= 2; ++seed) {
        std::srand(seed);
        Rolls& r = first[seed - 1];
        r.vx = speedRoll(10, 2);
        r.vy = speedRoll(20, 5);
        r.life = rollAtLeast(3, 5);
        r.size = std::rand() % 5 + 1;
    }
    Rolls again[2];
    for (unsigned seed = 3; seed <= 4; ++seed) {
        Rolls& r = again[seed - 3];
        r.life = rollAtLeast(3, 5);
        std::srand(seed);
        r.vx = speedRoll(10, 2);
        r.vy = speedRoll(20, 5);
    }

    Particles emitter;
    ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
    const std::vector<Particle*> nodes = nodesOf(emitter);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "particle " << i);
        Particle* p = nodes[i];
        ASSERT_EQ(p->vx, first[i].vx);
        ASSERT_EQ(p->vy, first[i].vy);
        ASSERT_EQ(p->life, first[i].life);
        ASSERT_EQ(p->width, first[i].size);

        // Alpha 0.1 fades in two frames, the first of them the one on which the life runs out.
        const int frames = first[i].life + 1;
        for (int frame = 1; frame < frames; ++frame)
            updateOnce(&emitter, p);
        EXPECT_NE(p->a, setup.alpha) << "not respawned one frame early";
        updateOnce(&emitter, p);

        EXPECT_EQ(p->x, 100.0f);
        EXPECT_EQ(p->y, 50.0f);
        EXPECT_EQ(p->z, 0.0f);
        EXPECT_EQ(p->vx, again[i].vx);
        EXPECT_EQ(p->vy, again[i].vy);
        EXPECT_EQ(p->life, again[i].life);
        EXPECT_EQ(p->lifeSpan, again[i].life);
        EXPECT_EQ(p->r, 0.25f);
        EXPECT_EQ(p->a, 0.1f);
        EXPECT_EQ(p->width, first[i].size) << "the size of the first spawn is kept";
        EXPECT_EQ(p->height, first[i].size);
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

class GenerateParticleTest : public glintkit_test::GlTest {
  protected:
    unsigned int texture = 0;

    int frame(Particles* emitter) { return Motewerk::GenerateParticle(&texture, emitter); }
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
};

const ScheduleCase kScheduleCases[] = {
    {"interval 1: (4 + 1) / 5", 4, 2, 5, 1.0f},
    {"interval 3: (10 + 2) / 4", 10, 4, 4, 3.0f},
};

// Frame by frame: which particles are active, the counter, where current is left, and one
// glBegin/glEnd pair, one attribute push/pop and one texture bind per particle active when the
// frame began (a particle activated in a frame is first drawn in the next).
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
        const int interval = static_cast<int>(c.interval);
        const std::vector<Particle*> nodes = nodesOf(emitter);

        for (int f = 1; f <= c.particleCount * interval + 3; ++f) {
            SCOPED_TRACE(testing::Message() << "frame " << f);
            const int activeBefore = std::min(c.particleCount, (f - 1) / interval);
            glintkit_test::resetDemoState();
            glintkit_test::resetGlCalls();
            ASSERT_EQ(frame(&emitter), Motewerk::kResultDone);
            for (const char* call :
                 {"glBegin", "glEnd", "glPushAttrib", "glPopAttrib", "glBindTexture"}) {
                EXPECT_EQ(glintkit_test::glCalls(call), activeBefore) << call;
            }
            if (activeBefore == 0) {
                EXPECT_EQ(glintkit_test::countLit(glintkit_test::readFramebuffer()), 0);
            }

            const bool activates = f % interval == 0 && f / interval <= c.particleCount;
            const int activeAfter = std::min(c.particleCount, f / interval);
            EXPECT_EQ(activeCount(emitter), activeAfter);
            for (int i = 0; i < c.particleCount; ++i)
                EXPECT_EQ(nodes[i]->active, i < activeAfter) << "in list order, particle " << i;
            EXPECT_EQ(emitter.emitCounter, activeAfter == c.particleCount ? 0 : f % interval);
            EXPECT_EQ(emitter.current, activates ? nodes[f / interval - 1] : nullptr);
        }
    }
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

// The counter stands at 5 when a reconfiguration lowers the interval from 12 to 3: the counter
// has already passed the new interval, and the emitter goes on with the next frame.
TEST_F(GenerateParticleTest, EmitterWhoseIntervalDropsBelowTheCounterResumesOnTheNextFrame) {
    Particles emitter;
    EmitterSetup setup = stillWhiteParticle();
    setup.maxLife = 100;
    setup.minLife = 50;
    setup.particleCount = 10;
    ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
    ASSERT_EQ(emitter.emitInterval, 12.0f);
    for (int f = 1; f <= 5; ++f)
        frame(&emitter);
    ASSERT_EQ(emitter.emitCounter, 5);
    ASSERT_EQ(activeCount(emitter), 0);

    setup.maxLife = 10;
    setup.minLife = 4;
    setup.particleCount = 4;
    ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultRefused);
    ASSERT_EQ(emitter.emitInterval, 3.0f);
    ASSERT_EQ(emitter.emitCounter, 5);

    frame(&emitter);
    EXPECT_EQ(activeCount(emitter), 1);
    EXPECT_EQ(emitter.current, emitter.head);
    EXPECT_EQ(emitter.emitCounter, 0);

    // From there on, every third frame.
    for (int f = 1; f <= 6; ++f) {
        SCOPED_TRACE(testing::Message() << "frame " << f << " after resuming");
        frame(&emitter);
        EXPECT_EQ(activeCount(emitter), 1 + f / 3);
        EXPECT_EQ(emitter.emitCounter, f % 3);
    }
}

// 16777219 rounds to the float 16777220: compared as a float, the counter would reach this
// interval one frame early.
TEST_F(GenerateParticleTest, CounterIsComparedWithTheIntervalWithoutRoundingToFloat) {
    Particles emitter;
    ASSERT_EQ(configure(stillWhiteParticle(), &emitter), Motewerk::kResultDone);
    emitter.emitInterval = 16777220.0f;
    emitter.emitCounter = 16777218;
    frame(&emitter);
    EXPECT_EQ(emitter.emitCounter, 16777219);
    EXPECT_FALSE(emitter.head->active);
    frame(&emitter);
    EXPECT_TRUE(emitter.head->active);
    EXPECT_EQ(emitter.emitCounter, 0);
}

TEST_F(GenerateParticleTest, CounterStopsAtTheLargestValue) {
    Particles emitter;
    EmitterSetup setup = stillWhiteParticle();
    setup.particleCount = 2;
    ASSERT_EQ(configure(setup, &emitter), Motewerk::kResultDone);
    emitter.emitInterval = 3e9f;
    emitter.emitCounter = std::numeric_limits<std::int32_t>::max() - 1;
    for (int f = 0; f < 3; ++f)
        frame(&emitter);
    EXPECT_EQ(emitter.emitCounter, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(activeCount(emitter), 0);
}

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
