// Effects in a game: several players at once, and a caller drawing rand() between their
// frames, leave each player's frames exactly as when it plays alone.
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "allocation_counter.h"
#include "gl_test_fixture.h"
#include "player_records.h"

using glintkit_test::recordsOf;
using Motewerk::Effect;
using Motewerk::EffectDraw;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::EffectPlayer;
using Motewerk::EffectPlayerOptions;
using Motewerk::Particle;

namespace {

// A column through the core alone, and a spray through the effects layer (a rate, a spread).
Effect columnAndSpray() {
    EffectEmitter column;
    column.origin = {200, 100, 0, 1};
    column.minSpeed = {2, 8};
    column.maxSpeed = {6, 12};
    column.drag = 5;
    EffectEmitter spray;
    spray.particles = 40;
    spray.minLife = 15;
    spray.maxLife = 30;
    spray.origin = {400, 300, 0, 1};
    spray.minSpeed = {1, 5};
    spray.maxSpeed = {9, 15};
    spray.rate = 1.5f;
    spray.spread = 40.0f;
    return Effect{"column and spray", "", {column, spray}};
}

EffectPlayerOptions batched(std::int32_t seed) {
    EffectPlayerOptions options;
    options.draw = EffectDraw::Batched;
    options.loadSprites = false;
    options.seed = seed;
    return options;
}

using Recording = std::vector<std::vector<std::uint32_t>>;

// Frames of the players in turn, `between` called after each frame of each player; the
// records of every player after each of its frames.
std::vector<Recording> playInTurn(const std::vector<EffectPlayer*>& players, int frames,
                                  const std::function<void()>& between) {
    std::vector<Recording> records(players.size());
    for (int f = 0; f < frames; ++f) {
        for (std::size_t i = 0; i < players.size(); ++i) {
            glClear(GL_COLOR_BUFFER_BIT);
            players[i]->frame(EffectDraw::Batched);
            records[i].push_back(recordsOf(*players[i]));
            between();
        }
    }
    return records;
}

class EffectInstancesTest : public glintkit_test::GlTest {};

TEST_F(EffectInstancesTest, PlayersInterleavedAndTheCallersRandChangeNoPlayersFrames) {
    constexpr int kFrames = 150;
    const Effect effect = columnAndSpray();
    const std::int32_t seeds[3] = {0, 0, 4000};  // two alike, one of its own
    EffectError error{};

    std::vector<Recording> alone;
    for (const std::int32_t seed : seeds) {
        EffectPlayer player;
        ASSERT_TRUE(player.load(effect, batched(seed), &error)) << error.text();
        alone.push_back(playInTurn({&player}, kFrames, [] {})[0]);
    }
    ASSERT_EQ(alone[0], alone[1]) << "one seed, one effect: the same frames";
    ASSERT_NE(alone[0], alone[2]);

    struct Case {
        const char* name;
        std::function<void()> between;
    };
    const Case cases[] = {
        {"nothing between", [] {}},
        {"rand() between", [] { static_cast<void>(std::rand() + std::rand()); }},
        {"srand() and rand() between",
         [] {
             std::srand(42);
             static_cast<void>(std::rand());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EffectPlayer players[3];
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(players[i].load(effect, batched(seeds[i]), &error)) << error.text();
        const std::vector<Recording> together =
            playInTurn({&players[0], &players[1], &players[2]}, kFrames, c.between);
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(together[i].size(), alone[i].size());
            for (std::size_t f = 0; f < alone[i].size(); ++f)
                ASSERT_EQ(together[i][f], alone[i][f]) << "player " << i << ", frame " << f + 1;
        }
    }
    // One player with the caller's rand() between its frames.
    EffectPlayer player;
    ASSERT_TRUE(player.load(effect, batched(4000), &error)) << error.text();
    EXPECT_EQ(playInTurn({&player}, kFrames, [] { static_cast<void>(std::rand()); })[0], alone[2]);
}

// A file's "frameRate" is the rate advance runs; every emitter of an effect gives the same.
TEST_F(EffectInstancesTest, TheFilesFrameRateIsTheRateAdvanceRuns) {
    const std::string file =
        R"({"format": "glintkit-effect", "version": 2, "emitters": [)"
        R"({"particles": 10, "frameRate": 30}, {"particles": 10, "frameRate": 30}]})";
    Effect effect;
    EffectError error{};
    ASSERT_TRUE(Motewerk::parseEffect(file, "slow.json", &effect, &error)) << error.text();
    EffectPlayer player;
    EXPECT_EQ(player.frameRate(), Motewerk::kEffectFrameRate) << "nothing loaded";
    ASSERT_TRUE(player.load(effect, batched(0), &error)) << error.text();
    EXPECT_EQ(player.frameRate(), 30.0);
    for (int step = 0; step < 144; ++step)
        player.advance(1.0 / 144, EffectDraw::Batched);
    EXPECT_EQ(player.frameNumber(), 30);

    effect.emitters[1].frameRate = 60.0f;
    EffectPlayer mixed;
    EXPECT_FALSE(mixed.load(effect, batched(0), &error));
    EXPECT_EQ(error.message,
              "emitter 1: \"frameRate\" 60.0 is not the effect's 30.0 (the first emitter's): an "
              "effect runs at one rate");
    EXPECT_FALSE(player.rebuildEmitter(1, effect.emitters[1], &error));
    EXPECT_EQ(player.effect().emitters[1].frameRate, 30.0f);
}

// An explosion: one burst of the whole pool, emission over after a frame, lives of 10 to 20
// frames: every particle lives once and the effect finishes.
Effect explosion() {
    EffectEmitter burst;
    burst.particles = 60;
    burst.minLife = 10;
    burst.maxLife = 20;
    burst.origin = {320, 240, 0, 1};
    burst.minSpeed = {5, 5};
    burst.maxSpeed = {30, 30};
    burst.spread = 180.0f;
    burst.burstCount = 60;
    burst.duration = 1;
    return Effect{"explosion", "", {burst}};
}

// Advances the pool in steps of 1/60 s until nothing plays (at most `limit` steps); the records
// of `watched` after every step.
Recording advanceUntilDone(Motewerk::EffectPool& pool, EffectPlayer* watched, int limit) {
    Recording records;
    for (int step = 0; step < limit && pool.playing() > 0; ++step) {
        pool.advance(1.0 / 60, EffectDraw::Batched);
        if (watched != nullptr)
            records.push_back(recordsOf(*watched));
    }
    return records;
}

// Players loaded from one another share the sprite textures, which live as long as any of them.
TEST_F(EffectInstancesTest, PlayersLoadedFromAnotherShareItsSpritesAndPlayAsLoaded) {
#ifndef GLINTKIT_PRESET_DIR
    GTEST_SKIP() << "the presets are built with the tools";
#else
    Effect effect;
    EffectError error{};
    ASSERT_TRUE(Motewerk::loadEffectFile(GLINTKIT_PRESET_DIR "/sparks.json", &effect, &error))
        << error.text();
    EffectPlayerOptions options = batched(12);
    options.loadSprites = true;
    options.spriteDir = GLINTKIT_PRESET_DIR;
    auto source = std::make_unique<EffectPlayer>();
    ASSERT_TRUE(source->load(effect, options, &error)) << error.text();
    const unsigned int texture = *source->texture(0);
    ASSERT_NE(texture, 0u);

    EffectPlayer alike;
    EXPECT_FALSE(alike.loadFrom(EffectPlayer{}, 3, &error));
    EXPECT_EQ(error.message, "the player to load from has nothing loaded");
    ASSERT_TRUE(alike.loadFrom(*source, 300, &error)) << error.text();
    EXPECT_EQ(*alike.texture(0), texture);
    EXPECT_EQ(&alike.effect(), &source->effect()) << "one description";
    source.reset();
    EXPECT_EQ(glIsTexture(texture), GL_TRUE) << "still played by the other";

    options.seed = 300;
    EffectPlayer loaded;
    ASSERT_TRUE(loaded.load(effect, options, &error)) << error.text();
    EXPECT_EQ(playInTurn({&alike}, 90, [] {})[0], playInTurn({&loaded}, 90, [] {})[0]);

    // An edit copies the description for the player that makes it.
    EffectPlayer other;
    ASSERT_TRUE(other.loadFrom(alike, 5, &error)) << error.text();
    other.moveOrigin(0, 1, 2, 0);
    EXPECT_NE(&other.effect(), &alike.effect());
    EXPECT_EQ(alike.effect().emitters[0].origin.x, effect.emitters[0].origin.x);
#endif
}

// A finished explosion played again is reused in place: the same frames as its first time,
// nothing allocated; the pool makes new instances only while all are playing, up to its
// capacity.
TEST_F(EffectInstancesTest, ThePoolReusesFinishedInstancesWithoutAllocating) {
    Motewerk::EffectPool pool(3);
    EXPECT_EQ(pool.play(), nullptr) << "nothing loaded";
    EffectError error{};
    ASSERT_TRUE(pool.load(explosion(), batched(0), &error)) << error.text();
    EXPECT_EQ(pool.size(), 1u);
    EXPECT_EQ(pool.playing(), 0u);

    EffectPlayer* first = pool.play();
    ASSERT_NE(first, nullptr);
    EffectPlayer* second = pool.play();
    EffectPlayer* third = pool.play();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(pool.play(), nullptr) << "all three playing, at the capacity";
    EXPECT_EQ(pool.size(), 3u);
    const Recording firstTime = advanceUntilDone(pool, second, 200);
    ASSERT_EQ(pool.playing(), 0u) << "explosions finish";
    ASSERT_GT(firstTime.size(), 20u);
    EXPECT_TRUE(second->finished());

    // Warmed up: three more explosions allocate nothing (counted without recording, which
    // allocates), and play as the first time did.
    for (const bool counted : {true, false}) {
        if (counted)
            glintkit_support::startCountingAllocations();
        EXPECT_EQ(pool.play(), first);
        EXPECT_EQ(pool.play(), second);
        EXPECT_EQ(pool.play(), third);
        const Recording again = advanceUntilDone(pool, counted ? nullptr : second, 200);
        if (counted)
            EXPECT_EQ(glintkit_support::stopCountingAllocations().calls, 0);
        else
            EXPECT_EQ(again, firstTime);
        EXPECT_EQ(pool.playing(), 0u);
        EXPECT_EQ(pool.size(), 3u);
    }
    // Instances differ from each other.
    EXPECT_NE(recordsOf(*first), recordsOf(*second));
}

// The pool draws its instances together, with one draw: the picture of players loaded and
// moved alike, each drawn on its own in the same order.
TEST_F(EffectInstancesTest, ThePoolDrawsWhatItsInstancesDrawOneByOne) {
    Motewerk::EffectPool pool(3);
    EffectError error{};
    ASSERT_TRUE(pool.load(explosion(), batched(7), &error)) << error.text();
    EffectPlayer alone[3];
    for (int k = 0; k < 3; ++k) {
        EffectPlayer* instance = pool.play();
        ASSERT_NE(instance, nullptr);
        const Motewerk::EffectTransform place{-100.0f + 120.0f * k, 20.0f * k, 30.0f * k, 1.0f};
        instance->setTransform(place);
        ASSERT_TRUE(alone[k].load(explosion(), batched(7 + k * Motewerk::kPoolSeedStride), &error))
            << error.text();
        alone[k].setTransform(place);
    }
    for (int f = 0; f < 12; ++f) {
        glClear(GL_COLOR_BUFFER_BIT);
        pool.advance(1.0 / 60, EffectDraw::Batched);
        const std::vector<glintkit_test::Rgba> together = glintkit_test::readFramebuffer();
        glClear(GL_COLOR_BUFFER_BIT);
        for (EffectPlayer& player : alone)
            player.advance(1.0 / 60, EffectDraw::Batched);
        ASSERT_TRUE(together == glintkit_test::readFramebuffer()) << "frame " << f + 1;
        if (f == 11) {
            EXPECT_GT(glintkit_test::countLit(together), 100);
        }
    }
}

// A one-shot stopped half-way dies out, finishes and is free for the next play.
TEST_F(EffectInstancesTest, AStoppedInstanceFinishesAndIsPlayedAgain) {
    Motewerk::EffectPool pool(1);
    EffectError error{};
    Effect looping = explosion();
    looping.emitters[0].duration = 0;  // bursts once, then the core respawns for ever
    ASSERT_TRUE(pool.load(looping, batched(0), &error)) << error.text();
    EffectPlayer* instance = pool.play();
    ASSERT_NE(instance, nullptr);
    for (int f = 0; f < 100; ++f)
        pool.advance(1.0 / 60, EffectDraw::Batched);
    EXPECT_EQ(pool.playing(), 1u) << "never ends by itself";
    instance->stop();
    advanceUntilDone(pool, nullptr, 100);
    EXPECT_EQ(pool.playing(), 0u);
    EXPECT_EQ(pool.play(), instance);
    EXPECT_FALSE(instance->stopped());
    EXPECT_EQ(instance->frameNumber(), 0);
}

// A rising column through the effects layer, in the space given.
Effect risingColumn(const char* space) {
    EffectEmitter column;
    column.particles = 40;
    column.minLife = 30;
    column.maxLife = 40;
    column.maxSize = 4;
    column.origin = {100, 100, 0, 1};
    column.minSpeed = {0, 10};
    column.maxSpeed = {0, 20};
    column.rate = 1.0f;
    column.space = space;
    return Effect{"column", "", {column}};
}

std::vector<glintkit_test::Rgba> pictureOfFrame(EffectPlayer& player) {
    glClear(GL_COLOR_BUFFER_BIT);
    player.frame(EffectDraw::Batched);
    return glintkit_test::readFramebuffer();
}

// In the effect's space the particles move, turn and scale with it: the records are those of
// the untransformed effect, and the picture is theirs moved by the transform.
TEST_F(EffectInstancesTest, AnEffectSpaceEmittersParticlesMoveAndTurnWithTheEffect) {
    EffectError error{};
    EffectPlayer still;
    EffectPlayer moved;
    ASSERT_TRUE(still.load(risingColumn("effect"), batched(0), &error)) << error.text();
    ASSERT_TRUE(moved.load(risingColumn("effect"), batched(0), &error)) << error.text();
    moved.setTransform({150.0f, 20.0f, 0.0f, 1.0f});
    EXPECT_EQ(moved.transform().x, 150.0f);
    std::vector<glintkit_test::Rgba> a;
    std::vector<glintkit_test::Rgba> b;
    for (int f = 0; f < 60; ++f) {
        a = pictureOfFrame(still);
        b = pictureOfFrame(moved);
        ASSERT_EQ(recordsOf(still), recordsOf(moved)) << "frame " << f + 1;
    }
    ASSERT_GT(glintkit_test::countLit(a), 50);
    EXPECT_EQ(glintkit_test::countLit(a), glintkit_test::countLit(b));
    for (int y = 0; y + 20 < glintkit_test::kHeight; ++y) {
        for (int x = 0; x + 150 < glintkit_test::kWidth; ++x) {
            ASSERT_EQ(glintkit_test::pixelAt(b, x + 150, y + 20), glintkit_test::pixelAt(a, x, y))
                << x << ", " << y;
        }
    }

    // Turned a quarter about the effect's (0, 0) and moved back into view: the column that
    // rose along y now runs along -x, from (400 - 100, 100).
    moved.setTransform({400.0f, 0.0f, 90.0f, 1.0f});
    b = pictureOfFrame(moved);
    int lowX = glintkit_test::kWidth, highX = -1, lowY = glintkit_test::kHeight, highY = -1;
    for (int y = 0; y < glintkit_test::kHeight; ++y) {
        for (int x = 0; x < glintkit_test::kWidth; ++x) {
            if (glintkit_test::pixelAt(b, x, y) == glintkit_test::Rgba{0, 0, 0, 0})
                continue;
            lowX = std::min(lowX, x);
            highX = std::max(highX, x);
            lowY = std::min(lowY, y);
            highY = std::max(highY, y);
        }
    }
    EXPECT_LE(highX, 303);
    EXPECT_GT(highX - lowX, 4 * (highY - lowY)) << "the column lies along x";
    EXPECT_GE(lowY, 95);
    EXPECT_LE(highY, 105);
}

// In the world the particles are born at the transformed spawn point and left behind: moving
// the effect moves no particle already born, and puts the new ones at the new place, the
// fraction of the point kept.
TEST_F(EffectInstancesTest, AWorldEmittersParticlesStayWhereTheyWereBorn) {
    EffectError error{};
    EffectPlayer rocket;
    ASSERT_TRUE(rocket.load(risingColumn("world"), batched(0), &error)) << error.text();
    EffectPlayer plain;
    ASSERT_TRUE(plain.load(risingColumn("effect"), batched(0), &error)) << error.text();
    for (int f = 0; f < 60; ++f) {
        pictureOfFrame(rocket);
        pictureOfFrame(plain);
    }
    EXPECT_EQ(recordsOf(rocket), recordsOf(plain)) << "untransformed, the spaces agree";

    struct Before {
        float x, y, vx, vy;
    };
    std::vector<Before> before;
    for (const Particle* p = rocket.emitter(0)->head; p != nullptr; p = p->next)
        before.push_back({p->x, p->y, p->vx, p->vy});
    rocket.setTransform({200.25f, 50.5f, 0.0f, 1.0f});
    pictureOfFrame(rocket);
    int born = 0;
    int carried = 0;
    std::size_t i = 0;
    for (const Particle* p = rocket.emitter(0)->head; p != nullptr; p = p->next, ++i) {
        if (!p->active)
            continue;
        if (p->life == p->lifeSpan) {
            ++born;
            EXPECT_EQ(p->x, 300.25f);
            EXPECT_EQ(p->y, 150.5f);
        } else {
            ++carried;
            EXPECT_EQ(p->x, before[i].x + before[i].vx) << "particle " << i;
            EXPECT_LT(p->y, before[i].y + before[i].vy + 0.01f);
        }
    }
    EXPECT_GT(born, 0);
    EXPECT_GT(carried, 10);

    // Turned a quarter: new particles leave along -x, with the speed they rose with.
    rocket.setTransform({200.0f, 50.0f, 90.0f, 2.0f});
    pictureOfFrame(rocket);
    born = 0;
    for (const Particle* p = rocket.emitter(0)->head; p != nullptr; p = p->next) {
        if (!p->active || p->life != p->lifeSpan)
            continue;
        ++born;
        EXPECT_LT(p->vx, -1.9f) << "speed 1 to 2 turned and doubled";
        EXPECT_NEAR(p->vy, 0.0f, 1e-5f);
        EXPECT_NEAR(p->x, 200.0f - 2 * 100.0f, 1e-3f);
        EXPECT_NEAR(p->y, 50.0f + 2 * 100.0f, 1e-3f);
    }
    EXPECT_GT(born, 0);
}

}  // namespace
