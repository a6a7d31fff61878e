// Effects that react, by what a user sees of the particles: a floor kills or bounces them, walls
// wrap them; a death starts its child where the dying particle was, triggers keep their counts
// and caps frame by frame; a trail's points are its particle's past positions and it fades after
// the particle dies; a restart replays it all byte for byte; the memory is known at load.
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gl_test_fixture.h"

using glintkit_test::countLit;
using glintkit_test::readFramebuffer;
using Motewerk::Effect;
using Motewerk::EffectDraw;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::EffectErrorKind;
using Motewerk::EffectPlayer;
using Motewerk::EffectPlayerOptions;
using Motewerk::EffectTrailPoint;
using Motewerk::Particle;
using Motewerk::Particles;

namespace {

class EffectReactTest : public glintkit_test::GlTest {};

// One particle at (320, 240), alive for a long time, moving by (vx, vy) tenths per frame.
EffectEmitter oneParticle(int vx, int vy) {
    EffectEmitter e;
    e.name = "one";
    e.particles = 1;
    e.minLife = 400;
    e.maxLife = 400;
    e.origin = {320, 240, 0, 1};
    e.minSpeed = {vx, vy};
    e.maxSpeed = {vx, vy};
    return e;
}

bool load(EffectPlayer* player, const Effect& effect, std::string* why = nullptr,
          std::int64_t budget = Motewerk::kDefaultMaxParticles) {
    EffectPlayerOptions options;
    options.loadSprites = false;
    options.draw = EffectDraw::Batched;
    options.seed = 3;
    options.maxParticles = budget;
    EffectError error;
    const bool loaded = player->load(effect, options, &error);
    if (why != nullptr)
        *why = error.text();
    return loaded;
}

// The first particle of emitter i.
const Particle& first(EffectPlayer* player, std::size_t i = 0) {
    return *player->emitter(i)->head;
}

// A long life makes the core wait long before its first release: the particle is released
// by hand, as the core would, before the first frame.
void release(EffectPlayer* player, std::size_t i = 0) {
    player->emitter(i)->head->active = true;
}

TEST_F(EffectReactTest, AFloorKillsAParticleAtOnceAndRespawnsItAtTheOrigin) {
    EffectEmitter e = oneParticle(0, -20);  // 2 units down a frame
    e.boundsShape = "floor";
    e.boundsBottom = -15.0f;  // y = 225
    EffectPlayer player;
    ASSERT_TRUE(load(&player, Effect{"", "", {e}}));
    release(&player);
    int respawns = 0;
    float before = first(&player).y;
    for (int f = 0; f < 40; ++f) {
        player.frame(EffectDraw::Batched);
        const Particle& p = first(&player);
        EXPECT_GE(p.y, 225.0f) << "frame " << f;
        if (before - 2.0f < 225.0f) {
            // The frame that crossed: respawned through the core at the origin, full life.
            EXPECT_EQ(p.y, 240.0f);
            EXPECT_EQ(p.life, p.lifeSpan);
            ++respawns;
        } else {
            EXPECT_FLOAT_EQ(p.y, before - 2.0f);
        }
        before = p.y;
    }
    EXPECT_EQ(respawns, 5);  // every 8 frames: 240 down to 226, then across
}

struct BounceCase {
    const char* name;
    float restitution;
    float friction;
    float gravity;
};

TEST_F(EffectReactTest, AFloorBouncesTheMovementPerFrameReflectedAndScaledByTheRestitution) {
    const std::vector<BounceCase> cases = {
        {"elastic", 1.0f, 0.0f, 0.0f},
        {"half", 0.5f, 0.0f, 0.0f},
        {"half with friction", 0.5f, 0.5f, 0.0f},
        {"under gravity's drift", 0.8f, 0.25f, 0.5f},
    };
    for (const BounceCase& c : cases) {
        SCOPED_TRACE(c.name);
        EffectEmitter e = oneParticle(10, -20);
        e.gravity = c.gravity;
        e.boundsShape = "floor";
        e.boundsAction = "bounce";
        e.boundsBottom = -15.0f;
        e.boundsRestitution = c.restitution;
        e.boundsFriction = c.friction;
        EffectPlayer player;
        ASSERT_TRUE(load(&player, Effect{"", "", {e}}));
        release(&player);
        const float movementY = -2.0f - c.gravity;  // per frame, the drift included
        bool bounced = false;
        for (int f = 0; f < 40 && !bounced; ++f) {
            const Particle before = first(&player);
            player.frame(EffectDraw::Batched);
            const Particle& p = first(&player);
            const float unbouncedY = before.y + movementY;
            if (unbouncedY >= 225.0f) {
                EXPECT_FLOAT_EQ(p.y, unbouncedY);
                continue;
            }
            bounced = true;
            EXPECT_FLOAT_EQ(p.y, 225.0f + (225.0f - unbouncedY));  // mirrored above the floor
            EXPECT_FLOAT_EQ(p.vy - c.gravity, -movementY * c.restitution);
            EXPECT_FLOAT_EQ(p.vx, 1.0f * c.restitution * (1.0f - c.friction));
            // The next frame rises against the drift by the reflected movement.
            const float y = p.y;
            player.frame(EffectDraw::Batched);
            EXPECT_NEAR(first(&player).y - y, -movementY * c.restitution, 1e-4);
        }
        EXPECT_TRUE(bounced);
    }
}

TEST_F(EffectReactTest, WallsWrapAParticleRoundToTheOtherSide) {
    EffectEmitter e = oneParticle(30, 0);
    e.boundsShape = "walls";
    e.boundsAction = "wrap";
    e.boundsLeft = -10.0f;
    e.boundsRight = 10.0f;
    EffectPlayer player;
    ASSERT_TRUE(load(&player, Effect{"", "", {e}}));
    release(&player);
    float x = first(&player).x;
    for (int f = 0; f < 30; ++f) {
        player.frame(EffectDraw::Batched);
        const float expected = x + 3.0f > 330.0f ? x + 3.0f - 20.0f : x + 3.0f;
        EXPECT_NEAR(first(&player).x, expected, 1e-4);
        EXPECT_EQ(first(&player).life, first(&player).lifeSpan - f - 1);  // no respawn
        x = first(&player).x;
    }
}

// A shell of one particle that lives 10 frames and dies, bursting into 6 still sparks.
Effect shellAndSparks() {
    EffectEmitter shell = oneParticle(10, 30);
    shell.name = "shell";
    shell.minLife = 10;
    shell.maxLife = 10;
    shell.gravity = 0.5f;
    shell.onDeathEmitter = "sparks";
    shell.onDeathCount = 6;
    shell.onDeathCap = 2;
    shell.onDeathInherit = 1.0f;
    EffectEmitter sparks;
    sparks.name = "sparks";
    sparks.particles = 8;
    sparks.minLife = 30;
    sparks.maxLife = 30;
    sparks.gravity = 0.25f;
    return Effect{"", "", {shell, sparks}};
}

TEST_F(EffectReactTest, ADeathStartsItsChildWhereTheDyingParticleWasWithItsMovement) {
    EffectPlayer player;
    std::string why;
    ASSERT_TRUE(load(&player, shellAndSparks(), &why)) << why;
    release(&player);
    bool burst = false;
    for (int f = 0; f < 60 && !burst; ++f) {
        const Particle before = first(&player);
        player.frame(EffectDraw::Batched);
        if (player.liveChildInstances(1) == 0)
            continue;
        burst = true;
        // The shell respawned this frame; its sparks start where it was before the frame.
        EXPECT_EQ(first(&player).life, first(&player).lifeSpan);
        EXPECT_EQ(player.activeParticles(1), 6);
        const Particles* sparks = player.childInstance(1, 0);
        ASSERT_NE(sparks, nullptr);
        for (const Particle* p = sparks->head; p != nullptr; p = p->next) {
            if (!p->active)
                continue;
            EXPECT_FLOAT_EQ(p->x, before.x);
            EXPECT_FLOAT_EQ(p->y, before.y);
            // Still sparks inherit the whole movement per frame: (vx, vy - gravity).
            EXPECT_FLOAT_EQ(p->vx, before.vx);
            EXPECT_FLOAT_EQ(p->vy, before.vy - 0.5f);
        }
    }
    EXPECT_TRUE(burst);
}

TEST_F(EffectReactTest, ADropKilledByAFloorSplashesWhereItsPathCrossedTheFloor) {
    EffectEmitter drop = oneParticle(10, -30);  // 1 across and 3 down a frame
    drop.name = "drop";
    drop.boundsShape = "floor";
    drop.boundsBottom = -16.0f;  // y = 224: crossed a third of the way through the sixth frame
    drop.onDeathEmitter = "splash";
    drop.onDeathCount = 4;
    EffectEmitter splash;
    splash.name = "splash";
    splash.particles = 4;
    splash.minLife = 20;
    splash.maxLife = 20;
    EffectPlayer player;
    std::string why;
    ASSERT_TRUE(load(&player, Effect{"", "", {drop, splash}}, &why)) << why;
    release(&player);
    for (int f = 0; f < 6; ++f)
        player.frame(EffectDraw::Batched);
    ASSERT_EQ(player.activeParticles(1), 4);
    for (const Particle* p = player.childInstance(1, 0)->head; p != nullptr; p = p->next) {
        EXPECT_NEAR(p->x, 320.0f + 5.0f + 1.0f / 3.0f, 1e-4);
        EXPECT_NEAR(p->y, 224.0f, 1e-4);
    }
    EXPECT_EQ(first(&player).y, 240.0f);  // the drop itself respawned at once
}

TEST_F(EffectReactTest, TriggersKeepTheirCountsAndCapsFrameByFrameRecyclingTheOldest) {
    EffectEmitter walker = oneParticle(10, 0);
    walker.name = "walker";
    walker.onIntervalEmitter = "puff";
    walker.onIntervalEvery = 2;
    walker.onIntervalCount = 3;
    walker.onIntervalCap = 4;
    EffectEmitter puff;
    puff.name = "puff";
    puff.particles = 5;
    puff.minLife = 100;
    puff.maxLife = 100;
    EffectPlayer player;
    std::string why;
    ASSERT_TRUE(load(&player, Effect{"", "", {walker, puff}}, &why)) << why;
    EXPECT_EQ(player.particleCapacity(), 1 + 5 + 4 * 5);
    release(&player);
    std::vector<float> places;  // where each puff began
    for (int f = 1; f <= 20; ++f) {
        player.frame(EffectDraw::Batched);
        // Every second frame of the walker's life a puff of 3, at most 4 of them live.
        if (f % 2 == 0)
            places.push_back(first(&player).x);
        const int started = static_cast<int>(places.size());
        const int live = started < 4 ? started : 4;
        ASSERT_EQ(player.liveChildInstances(1), live) << "frame " << f;
        ASSERT_EQ(player.activeParticles(1), 3 * live) << "frame " << f;
    }
    // The live puffs are the last four started: the oldest were recycled.
    std::vector<float> seen;
    for (std::size_t k = 0; k < 4; ++k) {
        const Particles* instance = player.childInstance(1, k);
        ASSERT_NE(instance, nullptr);
        seen.push_back(static_cast<float>(instance->origin.x));
    }
    std::sort(seen.begin(), seen.end());
    for (std::size_t k = 0; k < 4; ++k)
        EXPECT_EQ(seen[k], std::round(places[places.size() - 4 + k]));
}

TEST_F(EffectReactTest, AStoppedEffectFinishesOnlyOnceItsChildInstancesAreGone) {
    Effect effect = shellAndSparks();
    effect.emitters[1].trailLength = 5;
    EffectPlayer player;
    ASSERT_TRUE(load(&player, effect));
    release(&player);
    int f = 0;
    while (player.liveChildInstances(1) == 0 && f++ < 100)
        player.frame(EffectDraw::Batched);
    ASSERT_GT(player.liveChildInstances(1), 0);
    player.stop();
    // A shell still in flight bursts when it dies; the sparks live 30 frames, fade for 10 and
    // their trails for 5 more.
    bool finished = false;
    for (f = 0; f < 300 && !finished; ++f) {
        player.frame(EffectDraw::Batched);
        finished = player.finished();
        ASSERT_EQ(finished, player.liveChildInstances(1) == 0 && player.activeParticles(0) == 0)
            << "frame " << f;
    }
    EXPECT_TRUE(finished);
    EXPECT_GE(f, 45);
}

TEST_F(EffectReactTest, RebuildingAParentOrAChildMakesTheInstancesAgainWithinTheBudget) {
    Effect effect = shellAndSparks();
    EffectPlayer player;
    ASSERT_TRUE(load(&player, effect, nullptr, 28));
    EffectEmitter sparks = effect.emitters[1];
    sparks.particles = 10;
    sparks.minLife = sparks.maxLife = 50;
    EffectError error;
    // 1 + 10 + 2 x 10 passes the budget of the load, 28; 1 + 9 + 2 x 9 does not.
    EXPECT_FALSE(player.rebuildEmitter(1, sparks, &error));
    EXPECT_EQ(error.kind, EffectErrorKind::ParticleBudget);
    sparks.particles = 9;
    ASSERT_TRUE(player.rebuildEmitter(1, sparks, &error)) << error.text();
    EXPECT_EQ(player.particleCapacity(), 1 + 9 + 2 * 9);
    EffectEmitter shell = effect.emitters[0];
    shell.onDeathCap = 1;
    ASSERT_TRUE(player.rebuildEmitter(0, shell, &error)) << error.text();
    EXPECT_EQ(player.particleCapacity(), 1 + 9 + 9);
    release(&player);
    int f = 0;
    while (player.liveChildInstances(1) == 0 && f++ < 100)
        player.frame(EffectDraw::Batched);
    EXPECT_EQ(player.activeParticles(1), 6);
    EXPECT_EQ(player.childInstance(1, 1), nullptr);  // one instance only now
    EXPECT_EQ(player.childInstance(1, 0)->head->lifeSpan, 50);
}

TEST_F(EffectReactTest, AChildPlaysOnlyThroughItsTriggers) {
    Effect effect = shellAndSparks();
    effect.emitters[0].minLife = effect.emitters[0].maxLife = 1000;  // never dies here
    EffectPlayer player;
    ASSERT_TRUE(load(&player, effect));
    for (int f = 0; f < 100; ++f)
        player.frame(EffectDraw::Batched);
    EXPECT_EQ(player.activeParticles(1), 0);
    EXPECT_EQ(player.liveChildInstances(1), 0);
    for (const Particle* p = player.emitter(1)->head; p != nullptr; p = p->next)
        EXPECT_FALSE(p->active);
}

// Every record of every pool, instances included, and the picture.
std::vector<std::uint8_t> everything(EffectPlayer* player) {
    std::vector<std::uint8_t> bytes;
    const auto add = [&](const Particles* pool) {
        for (const Particle* p = pool->head; p != nullptr; p = p->next) {
            const std::size_t at = bytes.size();
            bytes.resize(at + offsetof(Particle, next));
            std::memcpy(bytes.data() + at, p, offsetof(Particle, next));
        }
    };
    for (std::size_t i = 0; i < player->emitterCount(); ++i) {
        add(player->emitter(i));
        for (std::size_t k = 0; player->childInstance(i, k) != nullptr; ++k)
            add(player->childInstance(i, k));
    }
    for (const glintkit_test::Rgba& pixel : readFramebuffer())
        bytes.insert(bytes.end(), {pixel.r, pixel.g, pixel.b, pixel.a});
    return bytes;
}

TEST_F(EffectReactTest, ARestartReplaysParentsChildrenBoundsAndTrailsByteForByte) {
    Effect effect = shellAndSparks();
    EffectEmitter& shell = effect.emitters[0];
    shell.particles = 4;
    shell.minLife = 8;
    shell.maxLife = 20;
    shell.spread = 40.0f;
    shell.trailLength = 6;
    EffectEmitter& sparks = effect.emitters[1];
    sparks.spread = 180.0f;
    sparks.minSpeed = {5, 5};
    sparks.maxSpeed = {15, 15};
    sparks.boundsShape = "floor";
    sparks.boundsAction = "bounce";
    sparks.boundsBottom = -20.0f;
    sparks.trailLength = 4;
    sparks.onDeathEmitter = "smoke";
    EffectEmitter smoke;
    smoke.name = "smoke";
    smoke.particles = 3;
    smoke.spread = 90.0f;
    effect.emitters.push_back(smoke);
    EffectPlayer player;
    std::string why;
    ASSERT_TRUE(load(&player, effect, &why)) << why;
    const auto run = [&] {
        std::vector<std::vector<std::uint8_t>> frames;
        for (int f = 0; f < 120; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            player.frame(EffectDraw::Batched);
            if (f % 10 == 9)
                frames.push_back(everything(&player));
        }
        return frames;
    };
    const auto once = run();
    EXPECT_GT(player.activeParticles(1) + player.activeParticles(2), 0);
    player.restart();
    const auto again = run();
    ASSERT_EQ(again.size(), once.size());
    for (std::size_t f = 0; f < once.size(); ++f) {
        ASSERT_EQ(again[f].size(), once[f].size()) << "frame " << f;
        const auto diff = std::mismatch(once[f].begin(), once[f].end(), again[f].begin());
        ASSERT_TRUE(diff.first == once[f].end())
            << "frame " << f << " byte " << (diff.first - once[f].begin()) << " of "
            << once[f].size();
    }
}

// The firework preset, its shells bursting into sparks with trails, played by two players in
// turn with the caller's rand() between their frames: each player's records, instances and
// pictures are those it gives alone (the children's seeds are drawn within its own frames).
TEST_F(EffectReactTest, AFireworkPlayedByTwoInterleavedPlayersIsEachPlayedAlone) {
#ifndef GLINTKIT_PRESET_DIR
    GTEST_SKIP() << "the presets are built with the tools";
#else
    Effect effect;
    EffectError error;
    ASSERT_TRUE(Motewerk::loadEffectFile(GLINTKIT_PRESET_DIR "/firework.json", &effect, &error))
        << error.text();
    constexpr int kFrames = 200;
    const std::int32_t seeds[2] = {0, 900};
    const auto loaded = [&](EffectPlayer* player, std::int32_t seed) {
        EffectPlayerOptions options;
        options.loadSprites = false;
        options.draw = EffectDraw::Batched;
        options.seed = seed;
        return player->load(effect, options, &error);
    };
    // Every 8th frame of each player, its frames run in turn with rand() after each.
    const auto playInTurn = [](std::vector<EffectPlayer*> players) {
        std::vector<std::vector<std::vector<std::uint8_t>>> frames(players.size());
        std::size_t mostInstances = 0;
        for (int f = 0; f < kFrames; ++f) {
            for (std::size_t i = 0; i < players.size(); ++i) {
                glClear(GL_COLOR_BUFFER_BIT);
                players[i]->frame(EffectDraw::Batched);
                std::size_t instances = 0;
                for (std::size_t e = 0; e < players[i]->emitterCount(); ++e)
                    instances += players[i]->liveChildInstances(e);
                mostInstances = std::max(mostInstances, instances);
                if (f % 8 == 7)
                    frames[i].push_back(everything(players[i]));
                static_cast<void>(std::rand());
            }
        }
        EXPECT_GT(mostInstances, 0U) << "the shells burst within the frames";
        return frames;
    };
    std::vector<std::vector<std::vector<std::uint8_t>>> alone;
    for (const std::int32_t seed : seeds) {
        EffectPlayer player;
        ASSERT_TRUE(loaded(&player, seed)) << error.text();
        alone.push_back(playInTurn({&player})[0]);
    }
    ASSERT_NE(alone[0], alone[1]) << "two seeds, two fireworks";
    EffectPlayer first;
    EffectPlayer second;
    ASSERT_TRUE(loaded(&first, seeds[0])) << error.text();
    ASSERT_TRUE(loaded(&second, seeds[1])) << error.text();
    const auto together = playInTurn({&first, &second});
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(together[i].size(), alone[i].size());
        for (std::size_t f = 0; f < alone[i].size(); ++f)
            ASSERT_TRUE(together[i][f] == alone[i][f]) << "player " << i << ", frame " << 8 * f + 8;
    }
#endif
}

// An EffectPool's one batched draw of firework instances, turned and moved apart, is the
// picture of players loaded and moved alike drawn one by one: the sparks' instances and every
// trail go into the pool's batch.
TEST_F(EffectReactTest, ThePoolDrawsTheFireworksSparksAndTrailsAsItsPlayersOneByOne) {
#ifndef GLINTKIT_PRESET_DIR
    GTEST_SKIP() << "the presets are built with the tools";
#else
    Effect effect;
    EffectError error;
    ASSERT_TRUE(Motewerk::loadEffectFile(GLINTKIT_PRESET_DIR "/firework.json", &effect, &error))
        << error.text();
    const auto options = [](std::int32_t seed) {
        EffectPlayerOptions o;
        o.loadSprites = false;
        o.draw = EffectDraw::Batched;
        o.seed = seed;
        return o;
    };
    Motewerk::EffectPool pool(2);
    ASSERT_TRUE(pool.load(effect, options(5), &error)) << error.text();
    EffectPlayer alone[2];
    EffectPlayer* instances[2] = {};
    for (int k = 0; k < 2; ++k) {
        instances[k] = pool.play();
        ASSERT_NE(instances[k], nullptr);
        const Motewerk::EffectTransform place{-120.0f + 200.0f * k, 10.0f, 25.0f * k, 0.8f};
        instances[k]->setTransform(place);
        ASSERT_TRUE(alone[k].load(effect, options(5 + k * Motewerk::kPoolSeedStride), &error))
            << error.text();
        alone[k].setTransform(place);
    }
    int mostInstances = 0;
    for (int f = 0; f < 100; ++f) {
        glClear(GL_COLOR_BUFFER_BIT);
        pool.advance(1.0 / 60, EffectDraw::Batched);
        const std::vector<glintkit_test::Rgba> together = readFramebuffer();
        glClear(GL_COLOR_BUFFER_BIT);
        for (EffectPlayer& player : alone)
            player.advance(1.0 / 60, EffectDraw::Batched);
        ASSERT_TRUE(together == readFramebuffer()) << "frame " << f + 1;
        for (std::size_t e = 0; e < instances[0]->emitterCount(); ++e)
            mostInstances = std::max(mostInstances, instances[0]->liveChildInstances(e));
    }
    EXPECT_GT(mostInstances, 0) << "the shells burst within the frames";
#endif
}

// A child instance lives in the space of the emitter that started it: moving the effect after
// the burst carries an effect-space shell's sparks along and leaves a world-space shell's where
// they burst, whatever the sparks' own space.
TEST_F(EffectReactTest, ChildInstancesMoveWithTheEffectOrStayInTheWorldAsTheirParent) {
    constexpr int kMove = 60;
    for (const char* space : {"effect", "world"}) {
        SCOPED_TRACE(space);
        Effect effect = shellAndSparks();
        // The sparks give the other space: the shell's is the one their instances live in.
        effect.emitters[0].space = space;
        effect.emitters[1].space = std::string(space) == "effect" ? "world" : "effect";
        EffectPlayer still;
        EffectPlayer moved;
        std::string why;
        ASSERT_TRUE(load(&still, effect, &why)) << why;
        ASSERT_TRUE(load(&moved, effect, &why)) << why;
        release(&still);
        release(&moved);
        const auto picture = [](EffectPlayer* player) {
            glClear(GL_COLOR_BUFFER_BIT);
            player->frame(EffectDraw::Batched);
            return readFramebuffer();
        };
        int f = 0;
        while (still.liveChildInstances(1) == 0 && f++ < 60) {
            picture(&still);
            picture(&moved);
        }
        ASSERT_GT(still.liveChildInstances(1), 0);
        // No more shells: what is drawn from here on is the sparks (and the shell's last frames).
        still.stop();
        moved.stop();
        moved.setTransform({static_cast<float>(kMove), 0.0f, 0.0f, 1.0f});
        for (int k = 0; k < 3; ++k) {
            const std::vector<glintkit_test::Rgba> expected = picture(&still);
            const std::vector<glintkit_test::Rgba> got = picture(&moved);
            ASSERT_GT(countLit(expected), 0);
            const int shift = std::string(space) == "effect" ? kMove : 0;
            int differing = 0;
            for (int y = 0; y < glintkit_test::kHeight; ++y) {
                for (int x = 0; x + shift < glintkit_test::kWidth; ++x)
                    differing += glintkit_test::pixelAt(got, x + shift, y) !=
                                         glintkit_test::pixelAt(expected, x, y)
                                     ? 1
                                     : 0;
            }
            EXPECT_EQ(differing, 0) << "frame " << k << " after the move";
        }
    }
}

TEST_F(EffectReactTest, ATrailsPointsAreItsParticlesPastPositionsNewestFirst) {
    EffectEmitter e = oneParticle(15, 5);
    e.trailLength = 5;
    e.accelerationY = -0.05f;
    EffectPlayer player;
    ASSERT_TRUE(load(&player, Effect{"", "", {e}}));
    release(&player);
    std::vector<EffectTrailPoint> past;
    for (int f = 0; f < 12; ++f) {
        player.frame(EffectDraw::Batched);
        past.insert(past.begin(), EffectTrailPoint{first(&player).x, first(&player).y});
        const std::vector<EffectTrailPoint> trail = player.trailPoints(0, 0);
        ASSERT_EQ(trail.size(), std::min<std::size_t>(past.size(), 5));
        for (std::size_t k = 0; k < trail.size(); ++k) {
            EXPECT_EQ(trail[k].x, past[k].x);
            EXPECT_EQ(trail[k].y, past[k].y);
        }
    }
}

// Lit pixels of a still trail well behind a particle moving right at 4 units a frame.
int litBehind() {
    const std::vector<glintkit_test::Rgba> frame = readFramebuffer();
    int lit = 0;
    for (int x = 100; x < 290; ++x) {
        for (int y = 230; y < 250; ++y)
            lit += glintkit_test::pixelAt(frame, x, y).r > 0 ? 1 : 0;
    }
    return lit;
}

TEST_F(EffectReactTest, ATrailIsDrawnBehindItsParticleAndFadesOutAfterItDies) {
    EffectEmitter e = oneParticle(40, 0);
    e.origin = {100, 240, 0, 1};
    e.minLife = 50;
    e.maxLife = 50;
    e.trailLength = 30;
    e.trailAlphaEnd = 1.0f;
    e.boundsShape = "walls";
    e.boundsLeft = -1000.0f;
    e.boundsRight = 220.0f;  // killed at x = 320, then the emitter stops
    EffectEmitter without = e;
    without.trailLength = 0;
    for (const EffectEmitter& emitter : {without, e}) {
        EffectPlayer player;
        ASSERT_TRUE(load(&player, Effect{"", "", {emitter}}));
        release(&player);
        player.emitter(0)->head->width = player.emitter(0)->head->height = 8;
        for (int f = 0; f < 50; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            player.frame(EffectDraw::Batched);
        }
        const int lit = litBehind();
        if (emitter.trailLength == 0) {
            EXPECT_EQ(lit, 0);
            continue;
        }
        // A ribbon 120 units long from 8 units wide to nothing. Stopped, the particle goes on
        // to the wall at x 320 and dies there; its trail stays, shrinking, for its length.
        EXPECT_GT(lit, 300);
        player.stop();
        int last = lit;
        bool shrank = false;
        for (int f = 0; f < 40; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            player.frame(EffectDraw::Batched);
            const int now = litBehind();
            shrank = shrank || now < last;
            last = now;
        }
        EXPECT_TRUE(shrank);
        EXPECT_EQ(last, 0);
    }
}

TEST_F(EffectReactTest, ATrailsWidthAndColourFollowTheLookAlongIt) {
    EffectEmitter e = oneParticle(40, 0);
    e.origin = {100, 240, 0, 1};
    e.minLife = e.maxLife = 40;
    e.trailLength = 30;
    e.trailAlphaEnd = 1.0f;
    e.trailWidthEnd = 1.0f;
    // Red to blue over the life, and from 2 units across to 12.
    e.colourOverLife = {{0.0f, {1.0f, 0.0f, 0.0f}}, {1.0f, {0.0f, 0.0f, 1.0f}}};
    e.sizeOverLife = {{0.0f, {2.0f, 0.0f, 0.0f}}, {1.0f, {12.0f, 0.0f, 0.0f}}};
    EffectPlayer player;
    ASSERT_TRUE(load(&player, Effect{"", "", {e}}));
    release(&player);
    for (int f = 0; f < 36; ++f) {
        glClear(GL_COLOR_BUFFER_BIT);
        player.frame(EffectDraw::Batched);
    }
    // The particle is at x 244; its trail reaches back to x 128, where it was young.
    const std::vector<glintkit_test::Rgba> frame = readFramebuffer();
    const auto column = [&](int x, int* lit, int* red, int* blue) {
        *lit = *red = *blue = 0;
        for (int y = 225; y < 255; ++y) {
            const glintkit_test::Rgba pixel = glintkit_test::pixelAt(frame, x, y);
            *lit += pixel.r > 0 || pixel.b > 0 ? 1 : 0;
            *red += pixel.r;
            *blue += pixel.b;
        }
    };
    int litOld = 0, redOld = 0, blueOld = 0, litNew = 0, redNew = 0, blueNew = 0;
    column(140, &litOld, &redOld, &blueOld);
    column(230, &litNew, &redNew, &blueNew);
    EXPECT_GT(redOld, blueOld);
    EXPECT_GT(blueNew, redNew);
    EXPECT_GE(litOld, 2);
    EXPECT_LE(litOld, 5);
    EXPECT_GE(litNew, 9);
}

TEST_F(EffectReactTest, TheBudgetAppliesToInstancesAndTrailPointsAtLoad) {
    Effect effect = shellAndSparks();
    effect.emitters[1].trailLength = 10;
    // 1 + 8 particles, 2 instances of 8 sparks; each spark's trails 2 x 10 points of 32 bytes.
    const std::int64_t trailParticles =
        (3 * 8 * 2 * 10 * 32 + Motewerk::kBytesPerParticle - 1) / Motewerk::kBytesPerParticle;
    const std::int64_t capacity = 1 + 8 + 2 * 8 + trailParticles;
    EXPECT_EQ(Motewerk::measureParticleCapacity(effect), capacity);
    EffectPlayer player;
    std::string why;
    ASSERT_TRUE(load(&player, effect, &why, capacity)) << why;
    EXPECT_EQ(player.particleCapacity(), capacity);
    EffectPlayer refused;
    EXPECT_FALSE(load(&refused, effect, &why, capacity - 1));
    EXPECT_NE(why.find("more than the budget of " + std::to_string(capacity - 1)),
              std::string::npos)
        << why;
}

}  // namespace

namespace {

struct FileCase {
    const char* name;
    const char* emitters;
    const char* expected;
};

TEST(EffectReactFileTest, NamesCyclesDepthAndBoundsAreErrorsAtTheirPlace) {
    const std::vector<FileCase> cases = {
        {"missing child", R"([{"name": "a", "particles": 1, "onDeath": {"emitter": "b"}}])",
         "t.json:3:67: error: \"onDeath.emitter\" names no emitter: there is no \"b\" in this "
         "effect"},
        {"duplicate name",
         R"([{"name": "a", "particles": 1, "onBirth": {"emitter": "b"}},
  {"name": "b", "particles": 1}, {"name": "a", "particles": 1}])",
         "t.json:4:43: error: \"name\" \"a\" is already the name of emitter 0: an effect with "
         "sub-emitters needs a name for each emitter once"},
        {"cycle",
         R"([{"name": "a", "particles": 1, "onDeath": {"emitter": "b"}},
  {"name": "b", "particles": 1, "onInterval": {"emitter": "a"}}])",
         "t.json:4:59: error: \"onInterval.emitter\" makes a cycle of sub-emitters: \"a\" -> "
         "\"b\" -> \"a\""},
        {"itself", R"([{"name": "a", "particles": 1, "onBirth": {"emitter": "a"}}])",
         "t.json:3:67: error: \"onBirth.emitter\" makes a cycle of sub-emitters: \"a\" -> \"a\""},
        {"too deep",
         R"([{"name": "a", "particles": 1, "onDeath": {"emitter": "b"}},
  {"name": "b", "particles": 1, "onDeath": {"emitter": "c"}},
  {"name": "c", "particles": 1, "onDeath": {"emitter": "d"}},
  {"name": "d", "particles": 1, "onDeath": {"emitter": "e"}},
  {"name": "e", "particles": 1, "onDeath": {"emitter": "f"}}, {"name": "f", "particles": 1}])",
         "t.json:7:56: error: \"onDeath.emitter\" makes a chain of 5 sub-emitters below a top "
         "emitter, more than 4: \"a\" -> \"b\" -> \"c\" -> \"d\" -> \"e\" -> \"f\""},
        {"wrap on a floor", R"([{"particles": 1, "bounds": {"shape": "floor", "action": "wrap"}}])",
         "t.json:3:70: error: \"bounds.action\" \"wrap\" needs an opposite line: walls or a "
         "rectangle, not a floor"},
        {"walls the wrong way",
         R"([{"particles": 1, "bounds": {"shape": "walls", "left": 5, "right": -5}}])",
         "t.json:3:80: error: \"bounds.right\" must be more than \"bounds.left\" for walls"},
        {"unknown action", R"([{"particles": 1, "bounds": {"action": "stick"}}])",
         "t.json:3:52: error: \"bounds.action\" must be one of kill, bounce, wrap, not \"stick\""},
        {"a cap over the budget",
         R"([{"name": "a", "particles": 1, "onDeath": {"emitter": "b", "cap": 10000}},
  {"name": "b", "particles": 1000}])",
         "t.json:3:79: error: \"onDeath.cap\" brings the effect's sub-emitters and trails to "
         "10001001 particles (about 763.0 MiB), more than the budget of 1000000 (about 76.3 "
         "MiB)"},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text =
            std::string("{\"format\": \"glintkit-effect\", \"version\": 2,\n") +
            "\"name\": \"t\",\n\"emitters\": " + c.emitters + "}\n";
        Effect effect;
        EffectError error;
        ASSERT_FALSE(Motewerk::parseEffect(text, "t.json", &effect, &error)) << text;
        EXPECT_EQ(error.text(), c.expected) << text;
    }
}

}  // namespace
