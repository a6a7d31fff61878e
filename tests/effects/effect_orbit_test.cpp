// Radial and tangential acceleration and orbits, the effects layer's keys for what imported
// files do, by the particles' records: the speed changes along and across the line from the
// spawn point, an orbiting particle keeps to its radius and turns at its spin, and a restart
// replays them.
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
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

class EffectOrbitTest : public glintkit_test::GlTest {
  protected:
    void load(const EffectEmitter& e) {
        EffectPlayerOptions options;
        options.loadSprites = false;
        options.draw = EffectDraw::Batched;
        EffectError error;
        ASSERT_TRUE(player_.load(Effect{"", "", {e}}, options, &error)) << error.text();
    }

    EffectPlayer player_;
};

// One particle from (320, 240) at 1 unit a frame to the right, living 60 frames.
EffectEmitter oneParticle() {
    EffectEmitter e;
    e.particles = 1;
    e.minLife = 60;
    e.maxLife = 60;
    e.maxSize = 1;
    e.origin = {320, 240, 0, 1};
    e.minSpeed = {10, 0};
    e.maxSpeed = {10, 0};
    return e;
}

// Each frame the speed gains the radial acceleration along the line from the origin it spawned
// at and the tangential one a quarter turn counter-clockwise from it.
TEST_F(EffectOrbitTest, AccelerationsActAlongAndAcrossTheRadius) {
    struct Case {
        float radial;
        float tangential;
        float area;  // a square area around the origin: the centre stays the origin
    };
    for (const Case c :
         {Case{0.05f, 0.0f, 0.0f}, Case{-0.02f, 0.0f, 0.0f}, Case{0.0f, 0.05f, 0.0f},
          Case{0.0f, -0.05f, 0.0f}, Case{0.03f, 0.04f, 0.0f}, Case{0.05f, 0.0f, 100.0f}}) {
        SCOPED_TRACE(std::to_string(c.radial) + " " + std::to_string(c.tangential) + " " +
                     std::to_string(c.area));
        EffectEmitter e = oneParticle();
        if (c.area != 0.0f) {
            e.areaShape = "rectangle";
            e.areaWidth = e.areaHeight = c.area;
        }
        e.radialAccelerationMin = e.radialAccelerationMax = c.radial;
        e.tangentialAccelerationMin = e.tangentialAccelerationMax = c.tangential;
        load(e);
        const Particle* p = nullptr;
        for (int f = 0; f < 200 && (p == nullptr || !p->active); ++f) {
            player_.frame(EffectDraw::Batched);
            p = player_.emitter(0)->head;
        }
        ASSERT_TRUE(p->active);
        double turning = 0.0;
        for (int f = 0; f < 40; ++f) {
            const double vx = p->vx;
            const double vy = p->vy;
            player_.frame(EffectDraw::Batched);
            // The position the layer read: after this frame's move.
            const double dx = p->x - 320.0;
            const double dy = p->y - 240.0;
            const double length = std::hypot(dx, dy);
            ASSERT_GT(length, 0.0);
            const double ux = dx / length;
            const double uy = dy / length;
            ASSERT_NEAR(p->vx - vx, ux * c.radial - uy * c.tangential, 1e-5) << "frame " << f;
            ASSERT_NEAR(p->vy - vy, uy * c.radial + ux * c.tangential, 1e-5) << "frame " << f;
            turning += vx * p->vy - vy * p->vx;
        }
        // A positive tangential acceleration turns the path counter-clockwise (y up).
        if (c.tangential != 0.0f) {
            EXPECT_EQ(turning > 0.0, c.tangential > 0.0f);
        }
    }
}

// Orbiting particles keep to their radius, which moves from the start radius to the end radius
// over the life, and turn by the spin every frame; each starts in its speed's direction.
TEST_F(EffectOrbitTest, OrbitingParticlesKeepToTheirRadiusAndTurnAtTheirSpin) {
    EffectEmitter e = oneParticle();
    e.particles = 40;
    e.spread = 180;
    e.orbit = true;
    e.orbitStartRadiusMin = e.orbitStartRadiusMax = 80;
    e.orbitEndRadiusMin = e.orbitEndRadiusMax = 20;
    e.orbitSpinMin = e.orbitSpinMax = 3;
    e.gravity = 0.5f;  // an orbit ignores the core's motion
    load(e);
    std::vector<double> angles(40, 0.0);
    std::vector<int> lived(40, -1);
    std::vector<std::pair<double, double>> previous(40);
    int checked = 0;
    double lowestStart = 360.0;
    double highestStart = -360.0;
    for (int f = 0; f < 200; ++f) {
        player_.frame(EffectDraw::Batched);
        int i = 0;
        for (const Particle* p = player_.emitter(0)->head; p != nullptr; p = p->next, ++i) {
            if (!p->active)
                continue;
            const double age =
                p->life <= 0 ? 1.0 : 1.0 - static_cast<double>(p->life) / p->lifeSpan;
            const double dx = p->x - 320.0;
            const double dy = p->y - 240.0;
            ASSERT_NEAR(std::hypot(dx, dy), 80.0 - 60.0 * age, 1e-3) << "frame " << f;
            const double angle = std::atan2(dy, dx) * 180.0 / kPi;
            const int frames = p->lifeSpan - p->life;
            if (frames == 0) {
                lowestStart = std::fmin(lowestStart, angle);
                highestStart = std::fmax(highestStart, angle);
            } else if (lived[i] == frames - 1) {
                const double turn = std::remainder(angle - angles[i], 360.0);
                ASSERT_NEAR(turn, 3.0, 1e-3) << "frame " << f;
                // Its speed is the frame's movement, as alignment and stretch read it.
                ASSERT_NEAR(p->vx, p->x - previous[i].first, 1e-3);
                ASSERT_NEAR(p->vy - e.gravity, p->y - previous[i].second, 1e-3);
                ++checked;
            }
            angles[i] = angle;
            lived[i] = frames;
            previous[i] = {p->x, p->y};
        }
    }
    EXPECT_GT(checked, 1000);
    // Speeds spread all round: the orbits start all round.
    EXPECT_LT(lowestStart, -150.0);
    EXPECT_GT(highestStart, 150.0);
}

TEST_F(EffectOrbitTest, ARestartReplaysTheOrbitsAndAccelerations) {
    EffectEmitter e = oneParticle();
    e.particles = 30;
    e.minLife = 20;
    e.spread = 180;
    e.radialAccelerationMin = -0.05f;
    e.radialAccelerationMax = 0.05f;
    e.tangentialAccelerationMin = 0.0f;
    e.tangentialAccelerationMax = 0.1f;
    for (const bool orbit : {false, true}) {
        SCOPED_TRACE(orbit ? "orbit" : "accelerations");
        e.orbit = orbit;
        e.orbitStartRadiusMin = 10;
        e.orbitStartRadiusMax = 60;
        e.orbitSpinMin = -4;
        e.orbitSpinMax = 4;
        load(e);
        const auto play = [&] {
            std::vector<float> records;
            for (int f = 0; f < 90; ++f) {
                player_.frame(EffectDraw::Batched);
                for (const Particle* p = player_.emitter(0)->head; p != nullptr; p = p->next)
                    records.insert(records.end(), {p->x, p->y, p->vx, p->vy});
            }
            return records;
        };
        const std::vector<float> first = play();
        player_.restart();
        EXPECT_TRUE(play() == first);
    }
}

}  // namespace
