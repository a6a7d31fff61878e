// The effects layer's spawn and motion keys, by what a user sees of the particles: the spread
// and mirror give speeds both ways, acceleration bends the paths into parabolas, the spawns lie
// in their area; and what the layer must never do: change the core's rolls, or a replay.
#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "gl_test_fixture.h"

using Motewerk::Effect;
using Motewerk::EffectDraw;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::EffectPlayer;
using Motewerk::EffectPlayerOptions;
using Motewerk::Particle;

namespace {

constexpr double kPi = 3.14159265358979323846;

class EffectLayerTest : public glintkit_test::GlTest {};

// A busy emitter at (320, 240): 200 short lives, so many spawns in a few hundred frames.
EffectEmitter busyEmitter() {
    EffectEmitter e;
    e.particles = 200;
    e.minLife = 5;
    e.maxLife = 12;
    e.origin = {320, 240, 0, 1};
    // Speed keys count in tenths of a unit per frame: these give vx 0.5 to 1.0 and vy 0.2 to 0.8.
    // Both ranges stay above zero, which the mirror and spread test relies on: a negative speed at
    // a spawn can then come only from the layer.
    e.minSpeed = {5, 2};
    e.maxSpeed = {10, 8};
    return e;
}

// Loads e as the sole emitter, with the seed fixed at 7, so two players loaded through here start
// from the same rolls. The tests that compare one run with another depend on that. The text of
// error goes to why on success as well as on failure.
bool loadOne(EffectPlayer* player, const EffectEmitter& e, std::string* why = nullptr) {
    EffectPlayerOptions options;
    options.loadSprites = false;
    options.draw = EffectDraw::Batched;
    options.seed = 7;
    EffectError error;
    const bool loaded = player->load(Effect{"", "", {e}}, options, &error);
    if (why != nullptr)
        *why = error.text();
    return loaded;
}

// Runs frames and hands every spawn (an active particle at its full rolled life) to seen.
void eachSpawn(EffectPlayer* player, int frames, const std::function<void(const Particle&)>& seen) {
    for (int f = 0; f < frames; ++f) {
        player->frame(EffectDraw::Batched);
        for (const Particle* p = player->emitter(0)->head; p != nullptr; p = p->next) {
            // Life still equal to lifeSpan marks the frame of the spawn itself, before ageing,
            // drag or acceleration has changed the record. The test therefore has to run after
            // each frame; looking every second frame would miss spawns.
            if (p->active && p->life == p->lifeSpan)
                seen(*p);
        }
    }
}

// What is expected of each axis: true asks for both signs in near equal numbers, false for no
// negative speed at all, since busyEmitter rolls positive speeds.
struct SpeedCase {
    const char* name;
    std::function<void(EffectEmitter&)> set;
    bool bothSignsX;
    bool bothSignsY;
};

TEST_F(EffectLayerTest, MirrorAndFullSpreadGiveSpeedsBothWaysAroundZero) {
    const std::vector<SpeedCase> cases = {
        {"mirror x", [](EffectEmitter& e) { e.mirror = "x"; }, true, false},
        {"mirror y", [](EffectEmitter& e) { e.mirror = "y"; }, false, true},
        {"mirror both", [](EffectEmitter& e) { e.mirror = "both"; }, true, true},
        {"spread 180", [](EffectEmitter& e) { e.spread = 180.0f; }, true, true},
    };
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EffectEmitter e = busyEmitter();
        c.set(e);
        EffectPlayer player;
        ASSERT_TRUE(loadOne(&player, e));
        int count = 0, positiveX = 0, negativeX = 0, positiveY = 0, negativeY = 0;
        double sumX = 0.0, sumY = 0.0;
        // Each comparison adds 0 or 1, and a speed of exactly zero counts for neither sign. The
        // sums keep their signs, so speeds that go both ways cancel out in the mean.
        eachSpawn(&player, 300, [&](const Particle& p) {
            ++count;
            positiveX += p.vx > 0.0f;
            negativeX += p.vx < 0.0f;
            positiveY += p.vy > 0.0f;
            negativeY += p.vy < 0.0f;
            sumX += p.vx;
            sumY += p.vy;
        });
        // Guards the shares and means below: with too few spawns they would say little. At 1500
        // spawns each sign must exceed 600. The fixed seed keeps the sample the same from run to
        // run, so these bounds do not fail by chance.
        ASSERT_GT(count, 1500);
        // Both signs, in near equal numbers, and a mean near zero against speeds of about 0.5.
        if (c.bothSignsX) {
            EXPECT_GT(positiveX, count * 4 / 10);
            EXPECT_GT(negativeX, count * 4 / 10);
            EXPECT_LT(std::fabs(sumX / count), 0.05);
        } else {
            // An axis the case leaves alone must keep the sign the core rolled: "mirror x" may not
            // turn any vy downwards.
            EXPECT_EQ(negativeX, 0);
        }
        if (c.bothSignsY) {
            EXPECT_GT(positiveY, count * 4 / 10);
            EXPECT_GT(negativeY, count * 4 / 10);
            EXPECT_LT(std::fabs(sumY / count), 0.05);
        } else {
            EXPECT_EQ(negativeY, 0);
        }
    }
}

// Aims the emitter straight up with no sideways speed, so the angle of a spawn from the y axis is
// the turn that the spread gave it. Spread is the limit to either side: 30 allows -30 to 30
// degrees, a cone 60 wide.
TEST_F(EffectLayerTest, AConeOfSpreadKeepsWithinItsAngle) {
    EffectEmitter e = busyEmitter();
    e.minSpeed = {0, 5};
    e.maxSpeed = {0, 10};
    e.spread = 30.0f;
    EffectPlayer player;
    ASSERT_TRUE(loadOne(&player, e));
    double widest = 0.0;
    eachSpawn(&player, 100, [&](const Particle& p) {
        // The arguments are x first, then y, to measure from the y axis: (0, 1) gives 0 degrees
        // and (0.5, 0.866) gives 30. The usual order would measure from the x axis and give 90 for
        // an unturned particle.
        widest = std::fmax(widest, std::fabs(std::atan2(p.vx, p.vy)) * 180.0 / kPi);
    });
    EXPECT_LE(widest, 30.0 + 1e-3);
    // The upper bound alone would also hold for a spread that did nothing; this one asks that the
    // turns come near the limit.
    EXPECT_GT(widest, 25.0);
}

// Between spawns the path under acceleration is a parabola: the second differences of the
// position are the acceleration, frame after frame (gravity, a drift, does not enter them).
TEST_F(EffectLayerTest, AccelerationGivesConstantSecondDifferencesOfPosition) {
    struct Case {
        float ax, ay;
        std::int32_t dragY;
    };
    for (const Case c : {Case{0.02f, -0.05f, 0}, Case{-0.01f, 0.03f, 0}, Case{0.0f, 0.1f, 0}}) {
        SCOPED_TRACE(std::to_string(c.ax) + ", " + std::to_string(c.ay));
        EffectEmitter e = busyEmitter();
        e.particles = 5;
        e.minLife = 60;
        e.maxLife = 60;
        // A constant shift per frame cancels in a second difference: positions 0, 0.3 and 0.6 give
        // 0.6 - 2 * 0.3 + 0 = 0. Gravity is set so that the test would show it if it were added to
        // the speed instead.
        e.gravity = 0.3f;
        e.accelerationX = c.ax;
        e.accelerationY = c.ay;
        EffectPlayer player;
        ASSERT_TRUE(loadOne(&player, e));
        std::vector<float> xs, ys;
        // The samples must come from one life of the particle. A respawn puts it back at the
        // origin, and that jump would break the differences, so the frame count and the lives of
        // 60 have to be changed together.
        for (int f = 0; f < 85; ++f) {
            player.frame(EffectDraw::Batched);
            const Particle* first = player.emitter(0)->head;
            // Leaves out the frames before the release and the spawn frame itself, so that the
            // samples are successive steps of one flight.
            if (first->active && first->life < first->lifeSpan) {
                xs.push_back(first->x);
                ys.push_back(first->y);
            }
        }
        ASSERT_GT(xs.size(), 60u);
        for (std::size_t i = 2; i < xs.size(); ++i) {
            // The tolerance is a tenth of the smallest non-zero acceleration, 0.01, yet well above
            // rounding: neighbouring floats near 320 lie about 0.00003 apart, and the difference
            // combines three such positions.
            EXPECT_NEAR(xs[i] - 2 * xs[i - 1] + xs[i - 2], c.ax, 1e-3) << "frame " << i;
            EXPECT_NEAR(ys[i] - 2 * ys[i - 1] + ys[i - 2], c.ay, 1e-3) << "frame " << i;
        }
    }
}

// Gives the particle the same speed, 1.0, and the same drag on both axes, so the two speeds have
// to stay equal for as long as it is active. A difference would mean that dragY follows another
// rule than drag.
TEST_F(EffectLayerTest, DragOnYTakesFromTheUpwardSpeedAsDragDoesAcross) {
    EffectEmitter e = busyEmitter();
    e.particles = 1;
    e.minLife = 50;
    e.maxLife = 50;
    e.minSpeed = {10, 10};
    e.maxSpeed = {10, 10};
    e.drag = 10;
    e.dragY = 10;
    EffectPlayer player;
    ASSERT_TRUE(loadOne(&player, e));
    // The one particle is released after 75 frames, (50 + 25) / 1.
    for (int f = 0; f < 120; ++f) {
        player.frame(EffectDraw::Batched);
        const Particle* p = player.emitter(0)->head;
        if (p->active) {
            EXPECT_FLOAT_EQ(p->vy, p->vx) << "frame " << f;
        }
    }
    // Equal speeds alone would also pass if neither drag worked. Released after 75 of the 120
    // frames, the particle is about 45 frames into its life of 50, so this reads a slowed first
    // flight and not a fresh spawn at 1.0.
    EXPECT_LT(player.emitter(0)->head->vy, 0.95f);
}

struct AreaCase {
    const char* name;
    std::function<void(EffectEmitter&)> set;
    // Whether (dx, dy) from the origin lies where the shape allows.
    std::function<bool(double dx, double dy)> allowed;
};

// Collects the spawns of 200 frames for each shape and checks their offsets from the origin
// against a predicate. Areas are centred on the origin, so a width of 100 reaches 50 to either
// side.
TEST_F(EffectLayerTest, SpawnsLieInsideTheirAreaOrOnItsEdge) {
    constexpr double kSlack = 1e-3;
    // The slack grows with the expected value b, which must not be negative: 0.031 for a radius of
    // 30, 0.051 for a half width of 50.
    const auto near = [](double a, double b) { return std::fabs(a - b) < 1e-3 * (1 + b); };
    // The predicates capture this function's locals by reference, so the list may not outlive the
    // call.
    const std::vector<AreaCase> cases = {
        {"line",
         [](EffectEmitter& e) {
             e.areaShape = "line";
             e.areaWidth = 100;
             e.areaHeight = 40;
         },
         [&](double dx, double dy) {
             // The line is the diagonal of its box. Multiplying across avoids dividing by dx,
             // which may be 0: the end (50, 20) gives 20 * 100 - 50 * 40 = 0. A product off by 0.1
             // is 0.001 in dy.
             return std::fabs(dx) <= 50 + kSlack && std::fabs(dy * 100 - dx * 40) < 0.1;
         }},
        {"rectangle",
         [](EffectEmitter& e) {
             e.areaShape = "rectangle";
             e.areaWidth = 100;
             e.areaHeight = 40;
         },
         [&](double dx, double dy) {
             return std::fabs(dx) <= 50 + kSlack && std::fabs(dy) <= 20 + kSlack;
         }},
        {"rectangle edge",
         [](EffectEmitter& e) {
             e.areaShape = "rectangle";
             e.areaWidth = 100;
             e.areaHeight = 40;
             e.areaEdge = true;
         },
         [&](double dx, double dy) {
             const bool inside = std::fabs(dx) <= 50 + kSlack && std::fabs(dy) <= 20 + kSlack;
             // Being near one side is not enough without the inside check: (50, 300) lies on the
             // line of the right side but far above the rectangle.
             return inside && (near(std::fabs(dx), 50) || near(std::fabs(dy), 20));
         }},
        {"circle",
         [](EffectEmitter& e) {
             e.areaShape = "circle";
             e.areaRadius = 30;
         },
         [&](double dx, double dy) { return std::hypot(dx, dy) <= 30 + kSlack; }},
        {"circle edge",
         [](EffectEmitter& e) {
             e.areaShape = "circle";
             e.areaRadius = 30;
             e.areaEdge = true;
         },
         [&](double dx, double dy) { return near(std::hypot(dx, dy), 30); }},
        {"ring",
         [](EffectEmitter& e) {
             e.areaShape = "ring";
             e.areaRadius = 40;
             e.areaInnerRadius = 20;
         },
         [&](double dx, double dy) {
             const double r = std::hypot(dx, dy);
             return r >= 20 - kSlack && r <= 40 + kSlack;
         }},
        {"ring edge",
         [](EffectEmitter& e) {
             e.areaShape = "ring";
             e.areaRadius = 40;
             e.areaInnerRadius = 20;
             e.areaEdge = true;
         },
         [&](double dx, double dy) {
             const double r = std::hypot(dx, dy);
             // A ring has two edges, and a spawn may lie on either: r near 20 or near 40, but not
             // between, as the filled ring allows.
             return near(r, 20) || near(r, 40);
         }},
    };
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        EffectEmitter e = busyEmitter();
        c.set(e);
        EffectPlayer player;
        ASSERT_TRUE(loadOne(&player, e));
        int count = 0, outside = 0;
        double farthest = 0.0;
        eachSpawn(&player, 200, [&](const Particle& p) {
            // Offsets from busyEmitter's origin (320, 240); the two have to change together.
            const double dx = p.x - 320.0, dy = p.y - 240.0;
            ++count;
            outside += c.allowed(dx, dy) ? 0 : 1;
            farthest = std::fmax(farthest, std::hypot(dx, dy));
        });
        ASSERT_GT(count, 500);
        EXPECT_EQ(outside, 0);
        EXPECT_GT(farthest, 19.0);  // spread out, not all at the origin
    }
}

// Everything the core rolls, frame by frame: lives, sizes, activity, the spawn counter.
struct CoreRolls {
    std::vector<std::int32_t> values;
    std::vector<double> speeds;  // |v| at each spawn
    // Leaves out speeds, which the modifiers are meant to change. Where a modifier must keep them,
    // the test compares them itself, with a tolerance.
    bool operator==(const CoreRolls& other) const { return values == other.values; }
};

CoreRolls playRolls(const EffectEmitter& e, int frames) {
    EffectPlayer player;
    // ASSERT_TRUE returns without a value and so cannot be used in a function that returns one; a
    // failed load is recorded and the function goes on.
    EXPECT_TRUE(loadOne(&player, e));
    CoreRolls rolls;
    for (int f = 0; f < frames; ++f) {
        player.frame(EffectDraw::Batched);
        for (const Particle* p = player.emitter(0)->head; p != nullptr; p = p->next) {
            // Inactive particles are recorded too, so a release that comes a frame early or late
            // shows up as a difference.
            rolls.values.insert(rolls.values.end(), {p->life, p->lifeSpan, p->width, p->active});
            if (p->active && p->life == p->lifeSpan)
                rolls.speeds.push_back(std::hypot(p->vx, p->vy));
        }
        rolls.values.push_back(Motewerk::spawnSeed());
    }
    // Takes one more number after the last frame: had the layer drawn extra numbers from rand(),
    // the two runs would stand at different places in its sequence here, even if the particles
    // agreed.
    rolls.values.push_back(std::rand());
    return rolls;
}

TEST_F(EffectLayerTest, TheCoresRollsAreThoseOfTheSameEmitterWithoutTheModifiers) {
    const EffectEmitter plain = busyEmitter();
    const CoreRolls expected = playRolls(plain, 150);
    EffectEmitter modified = plain;
    modified.areaShape = "ring";
    modified.areaRadius = 30;
    modified.areaInnerRadius = 10;
    modified.spread = 90;
    modified.mirror = "both";
    modified.speedScaleMin = 0.5f;
    modified.speedScaleMax = 2.0f;
    modified.accelerationX = 0.01f;
    modified.accelerationY = -0.02f;
    modified.dragY = 3;
    modified.radialAccelerationMax = 0.05f;
    modified.tangentialAccelerationMin = -0.05f;
    // Sets many modifiers at once and compares the rolls alone. Places and speeds differ from the
    // plain emitter's, while lives, sizes, activity and the spawn counter must match on each
    // frame.
    EXPECT_TRUE(playRolls(modified, 150) == expected);
    EffectEmitter orbiting = plain;
    orbiting.orbit = true;
    orbiting.orbitStartRadiusMax = 40;
    orbiting.orbitSpinMin = 2;
    EXPECT_TRUE(playRolls(orbiting, 150) == expected);

    // Turned and flipped, a spawn's speed keeps the size the core rolled.
    EffectEmitter turned = plain;
    // Turning and flipping keep a vector's length: (0.6, 0.8) mirrored to (-0.6, 0.8) still
    // measures 1. The emitter starts from plain, not modified, because a speed scale of 0.5 to 2
    // would change the length.
    turned.spread = 120;
    turned.mirror = "x";
    const CoreRolls turnedRolls = playRolls(turned, 150);
    EXPECT_TRUE(turnedRolls == expected);
    // The loop reads both lists by the same index, so it may run only if they are equally long.
    // Equal rolls also put the spawns in the same order.
    ASSERT_EQ(turnedRolls.speeds.size(), expected.speeds.size());
    for (std::size_t i = 0; i < expected.speeds.size(); ++i)
        ASSERT_NEAR(turnedRolls.speeds[i], expected.speeds[i], 1e-5) << "spawn " << i;
}

TEST_F(EffectLayerTest, ARestartReplaysEveryRecordAndPixel) {
    EffectEmitter e = busyEmitter();
    e.areaShape = "circle";
    e.areaRadius = 50;
    e.spread = 180;
    e.accelerationY = -0.01f;
    e.maxSize = 9;
    EffectPlayer player;
    ASSERT_TRUE(loadOne(&player, e));
    // Plays on from wherever the player stands and returns the records of all 80 frames, but the
    // picture of the last frame alone, since each frame clears the buffer first.
    const auto play = [&] {
        std::vector<float> records;
        for (int f = 0; f < 80; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            player.frame(EffectDraw::Batched);
            for (const Particle* p = player.emitter(0)->head; p != nullptr; p = p->next)
                records.insert(records.end(), {p->x, p->y, p->vx, p->vy, p->a});
        }
        return std::make_pair(records, glintkit_test::readFramebuffer());
    };
    const auto first = play();
    player.restart();
    const auto second = play();
    // Floats are compared exactly, without a tolerance: a replay repeats the same arithmetic, so
    // even a last-bit difference means that some state survived the restart.
    EXPECT_TRUE(first.first == second.first);
    // memcmp reads the first picture's byte count from both buffers, so a size mismatch has to end
    // the test before it.
    ASSERT_EQ(first.second.size(), second.second.size());
    EXPECT_EQ(std::memcmp(first.second.data(), second.second.data(),
                          first.second.size() * sizeof(first.second[0])),
              0);
    // Two black pictures would also compare equal, so the picture must show something: more than
    // 100 pixels with some red.
    int lit = 0;
    for (const glintkit_test::Rgba& p : second.second)
        lit += p.r > 0;
    EXPECT_GT(lit, 100);
}

// Leaves options.draw at its default, which load refuses here because of the mirror. The plain
// emitter comes first so that the message has to name the right index, 1.
TEST_F(EffectLayerTest, PerParticleDrawingIsRefusedForAnEffectThatUsesTheLayer) {
    EffectEmitter e = busyEmitter();
    e.name = "sparks";
    e.mirror = "x";
    EffectPlayer player;
    EffectPlayerOptions options;
    options.loadSprites = false;
    EffectError error;
    EXPECT_FALSE(player.load(Effect{"", "", {EffectEmitter(), e}}, options, &error));
    EXPECT_EQ(error.text(),
              "error: emitter 1 \"sparks\": \"mirror\" cannot be drawn per particle, which draws "
              "in the core; draw batched (the effects layer draws the particles with vertex "
              "arrays)");
    // A refused load keeps nothing, not even emitter 0, which uses no layer key.
    EXPECT_EQ(player.emitterCount(), 0u);
    // The same player and effect load once the draw mode alone is changed, so the refusal leaves
    // nothing behind that blocks a later load.
    options.draw = EffectDraw::Batched;
    EXPECT_TRUE(player.load(Effect{"", "", {EffectEmitter(), e}}, options, &error));
}

}  // namespace

namespace {

// An emitter whose particles outlive the test: active counts show the releases alone.
EffectEmitter longLived() {
    EffectEmitter e;
    e.particles = 100;
    // Must stay well above the frames a test plays, 60 or 70 here; a death in between would lower
    // the counts. The pool of 100 is the cap that the expected counts use.
    e.minLife = 1000;
    e.maxLife = 1000;
    e.origin = {320, 240, 0, 1};
    return e;
}

struct CountCase {
    const char* name;
    std::function<void(EffectEmitter&)> set;
    std::function<int(int frame)> active;  // after frame 1, 2, ...
};

// Each case pairs emission keys with a formula for the active count after frame f. As no particle
// dies in the 60 frames, that count is the total released so far.
TEST_F(EffectLayerTest, RateBurstsDelayAndDurationGiveTheActiveCountsFrameByFrame) {
    // A rate's fraction carries over from frame to frame: 2.5 gives 2, 5, 7 and 10 after frames 1
    // to 4, and fills the pool of 100 at frame 40.
    const std::vector<CountCase> cases = {
        {"rate 0.5", [](EffectEmitter& e) { e.rate = 0.5f; }, [](int f) { return f / 2; }},
        {"rate 2.5", [](EffectEmitter& e) { e.rate = 2.5f; },
         [](int f) { return std::min(100, f * 5 / 2); }},
        {"delay 5, rate 1",
         [](EffectEmitter& e) {
             // Five frames pass without a release, so the first particle appears after frame 6: 6
             // - 5 = 1.
             e.delay = 5;
             e.rate = 1.0f;
         },
         [](int f) { return std::max(0, f - 5); }},
        {"duration 10, rate 3",
         [](EffectEmitter& e) {
             e.duration = 10;
             e.rate = 3.0f;
         },
         [](int f) { return std::min(f, 10) * 3; }},
        // Frames count from 0: bursts at the 4th, 9th and 14th frame, then no more.
        {"3 bursts of 10 every 5 frames from frame 3",
         [](EffectEmitter& e) {
             // Counts 10 after frame 4, 20 after frame 9 and 30 from frame 14 on. The formula
             // tests f >= 4 first because integer division truncates towards zero: at f = 3, (3 -
             // 4) / 5 + 1 would already give one burst.
             e.burstFrame = 3;
             e.burstCount = 10;
             e.burstEvery = 5;
             e.burstTimes = 3;
         },
         [](int f) { return 10 * std::min(3, f >= 4 ? (f - 4) / 5 + 1 : 0); }},
        {"bursts for ever, capped by the pool",
         [](EffectEmitter& e) {
             // A burstTimes of 0 sets no limit. The counts are 40 after frame 1, 80 after frame 3
             // and 100 after frame 5, where the third burst finds just 20 free particles and the
             // rest of it is dropped.
             e.burstCount = 40;
             e.burstEvery = 2;
             e.burstTimes = 0;
         },
         [](int f) { return std::min(100, 40 * ((f + 1) / 2)); }},
        {"one burst after a delay",
         [](EffectEmitter& e) {
             // The burst frame counts from the end of the delay: two frames of waiting, then the
             // burst in the third.
             e.delay = 2;
             e.burstCount = 7;
         },
         [](int f) { return f >= 3 ? 7 : 0; }},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        EffectEmitter e = longLived();
        c.set(e);
        EffectPlayer player;
        ASSERT_TRUE(loadOne(&player, e));
        std::vector<int> seen, expected;
        for (int f = 1; f <= 60; ++f) {
            player.frame(EffectDraw::Batched);
            seen.push_back(player.activeParticles(0));
            expected.push_back(c.active(f));
        }
        EXPECT_EQ(seen, expected);
    }
}

TEST_F(EffectLayerTest, AfterItsDurationAnEmitterDiesOutUnlessItLoops) {
    for (const bool loop : {false, true}) {
        SCOPED_TRACE(loop ? "looping" : "once");
        EffectEmitter e = busyEmitter();
        e.rate = 2.0f;
        e.duration = 30;
        e.loop = loop;
        EffectPlayer player;
        ASSERT_TRUE(loadOne(&player, e));
        std::vector<int> active;
        for (int f = 0; f < 150; ++f) {
            player.frame(EffectDraw::Batched);
            active.push_back(player.activeParticles(0));
        }
        // Index 29 is the 30th frame, the last that emits. Two spawns a frame, each held for about
        // 8.5 frames of life and 9 of fading, make about 35 in play.
        EXPECT_GT(active[29], 30);
        // Lives of at most 12 frames and 10 of fading: gone 23 frames after the end.
        for (int f = 55; f < 150; ++f) {
            if (loop)
                EXPECT_GT(active[f], 0) << "frame " << f;
            else
                ASSERT_EQ(active[f], 0) << "frame " << f;
        }
    }
}

// The effect's own duration stops every emitter, the core's alone included: from then on the
// count of the same effect without a duration at that frame holds (the lives are long). Looping
// starts each emitter's timeline over, its delay and bursts with it, while the particles live on.
TEST_F(EffectLayerTest, TheEffectsOwnDurationStopsItOrStartsItsEmittersOver) {
    struct Case {
        const char* name;
        std::function<void(EffectEmitter&)> set;
        bool loop;
    };
    const std::vector<Case> cases = {
        {"rate 1", [](EffectEmitter& e) { e.rate = 1.0f; }, false},
        {"the core's own release", [](EffectEmitter&) {}, false},
        {"a burst of 7 after a delay of 3, looping",
         [](EffectEmitter& e) {
             e.delay = 3;
             e.burstCount = 7;
         },
         true},
    };
    // Plays a fresh player for 70 frames and returns its counts, so seen[0] belongs to frame 1. It
    // also checks stopped(): a duration without a loop stops the effect, while a looping one or
    // one without a duration does not count as stopped.
    const auto counts = [](const Effect& effect) {
        EffectPlayer player;
        EffectPlayerOptions options;
        options.loadSprites = false;
        options.draw = EffectDraw::Batched;
        EffectError error;
        EXPECT_TRUE(player.load(effect, options, &error)) << error.text();
        std::vector<int> seen;
        for (int f = 1; f <= 70; ++f) {
            player.frame(EffectDraw::Batched);
            seen.push_back(player.activeParticles(0));
        }
        EXPECT_EQ(player.stopped(), effect.duration > 0 && !effect.loop);
        return seen;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectEmitter e = longLived();
        c.set(e);
        Effect effect{"", "", {e}};
        // Has to run before the duration is set below, because the same effect object is then
        // changed in place.
        const std::vector<int> endless = counts(effect);
        effect.duration = 20;
        effect.loop = c.loop;
        // Without a loop the count freezes at frame 20, index 19. The looping formula fits the one
        // looping case alone: its burst of 7 falls on the 4th frame of each 20, so f = 4 gives 7 *
        // (20 / 20) = 7 and f = 24 gives 14. Another looping case would need its own formula.
        std::vector<int> expected;
        for (int f = 1; f <= 70; ++f)
            expected.push_back(c.loop ? 7 * ((f + 16) / 20) : endless[std::min(f, 20) - 1]);
        // Something must be out by frame 20, or an emitter that releases nothing would pass.
        EXPECT_GT(expected[19], 0);
        EXPECT_EQ(counts(effect), expected);
    }
}

TEST_F(EffectLayerTest, PrewarmEqualsRunningThoseFrames) {
    EffectEmitter e = busyEmitter();
    e.rate = 1.5f;
    e.spread = 40;
    const auto records = [](EffectPlayer& player) {
        std::vector<float> out;
        for (const Particle* p = player.emitter(0)->head; p != nullptr; p = p->next)
            out.insert(out.end(),
                       {p->x, p->y, p->vx, p->vy, p->a, float(p->life), float(p->active)});
        return out;
    };
    // One after the other: the players share the core's spawn counter.
    EffectPlayer played;
    ASSERT_TRUE(loadOne(&played, e));
    for (int f = 0; f < 40; ++f)
        played.frame(EffectDraw::Batched);
    const std::vector<float> after40 = records(played);
    for (int f = 0; f < 30; ++f)
        played.frame(EffectDraw::Batched);
    const std::vector<float> after70 = records(played);
    EffectEmitter warmed = e;
    warmed.prewarm = 40;
    EffectPlayer prewarmed;
    ASSERT_TRUE(loadOne(&prewarmed, warmed));
    // The 40 warming frames run inside load and are not counted, so the caller still starts at
    // frame 0.
    EXPECT_EQ(prewarmed.frameNumber(), 0);
    EXPECT_TRUE(records(prewarmed) == after40);
    for (int f = 0; f < 30; ++f)
        prewarmed.frame(EffectDraw::Batched);
    // Equal records after 40 frames do not show that the state behind them agrees. Thirty more
    // frames do: a generator or a carried rate fraction left at another point would make the later
    // spawns differ.
    EXPECT_TRUE(records(prewarmed) == after70);
    prewarmed.restart();
    // No frame is played after the restart, so these particles can come only from the prewarm
    // running again.
    EXPECT_GT(prewarmed.activeParticles(0), 20);
}

// Combines delay, rate, repeated bursts and a looping duration, and plays 120 frames to pass
// through several loops. The restart then has to reset the emission timeline as well as the
// particles. The second emitter sets no emission keys and must replay alongside the first.
TEST_F(EffectLayerTest, ARestartReplaysTheEmissionKeysByteForByte) {
    EffectEmitter e = busyEmitter();
    e.rate = 2.5f;
    e.delay = 3;
    e.duration = 25;
    e.loop = true;
    e.burstFrame = 5;
    e.burstCount = 30;
    e.burstEvery = 12;
    e.burstTimes = 0;
    EffectEmitter second = busyEmitter();
    second.origin = {100, 100, 0, 1};
    EffectPlayer player;
    EffectPlayerOptions options;
    options.loadSprites = false;
    options.draw = EffectDraw::Batched;
    EffectError error;
    ASSERT_TRUE(player.load(Effect{"", "", {e, second}}, options, &error)) << error.text();
    const auto play = [&] {
        std::vector<float> records;
        for (int f = 0; f < 120; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            player.frame(EffectDraw::Batched);
            for (std::size_t i = 0; i < 2; ++i) {
                for (const Particle* p = player.emitter(i)->head; p != nullptr; p = p->next)
                    records.insert(records.end(),
                                   {p->x, p->y, p->vx, p->vy, p->a, float(p->active)});
            }
        }
        return std::make_pair(records, glintkit_test::readFramebuffer());
    };
    const auto first = play();
    player.restart();
    const auto second_ = play();
    EXPECT_TRUE(first.first == second_.first);
    EXPECT_EQ(std::memcmp(first.second.data(), second_.second.data(),
                          first.second.size() * sizeof(first.second[0])),
              0);
}

TEST_F(EffectLayerTest, ARateThePoolCannotSustainIsWarnedOf) {
    // Keeps the default lives, whose mean of 45 enters the figures below: 2 * (45 + 9) = 108.
    // Other defaults would change the message and both limits.
    EffectEmitter e;
    e.particles = 30;
    e.rate = 2.0f;
    const std::vector<std::string> warnings = Motewerk::listEmitterWarnings(e);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "\"emission.rate\" 2 needs about 108 particles in play, more than the pool's 30: "
              "spawns beyond the free particles are skipped");
    // A particle holds its place for its mean life of 45 frames and 9 of its 10 fade frames
    // (it respawns in the last): 108 particles keep up exactly.
    e.particles = 108;
    EXPECT_TRUE(Motewerk::listEmitterWarnings(e).empty());
    e.particles = 107;
    // One particle short of the 108 needed brings the warning back, so a pool that exactly equals
    // the need still counts as enough.
    EXPECT_EQ(Motewerk::listEmitterWarnings(e).size(), 1u);
}

}  // namespace
