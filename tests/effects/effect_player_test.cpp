// The effect player in the headless GL context: exact restarts, the same frames as the
// InitParticle and GenerateParticle calls it stands for, sprites and their failures.
#include <glintkit/effects.h>
#include <glintkit_support/stdout_capture.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gl_test_fixture.h"
#include "player_records.h"
#include "scratch_folder.h"

using glintkit_test::readFramebuffer;
using glintkit_test::recordsOf;
using glintkit_test::Rgba;
using Motewerk::Effect;
using Motewerk::EffectDraw;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::EffectPlayer;
using Motewerk::EffectPlayerOptions;
using Motewerk::Particle;
using Motewerk::Particles;

namespace {

// An 8 x 8 uncompressed 32-bit TGA: an opaque white square inside a transparent border.
std::string spriteFile() {
    // The braced list builds the 18-byte header with its zero bytes kept; a string literal handed
    // to the constructor would end at the first zero.
    std::string file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 8, 0, 32, 8};
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Columns and rows 1 to 6 count as inside, a 6 x 6 square. Only the fourth byte of a
            // pixel changes, so the border is white too and differs by its alpha alone.
            const bool inside = x > 0 && x < 7 && y > 0 && y < 7;
            file += std::string{'\xff', '\xff', '\xff', inside ? '\xff' : '\0'};
        }
    }
    return file;
}

// Two emitters: a rising column with the sprite and a falling, drifting spray without one.
Effect twoEmitters(const std::string& sprite) {
    // Fields not set here keep the defaults of EffectEmitter, such as 50 particles and lives of 40
    // to 50 frames. Several tests count on them, so a changed default changes their expected
    // numbers.
    EffectEmitter column = EffectEmitter{};
    column.name = "column";
    column.origin = {200, 100, 0, 1};
    column.red = {1.0f, 0.0f};
    column.minSpeed = {2, 8};
    column.maxSpeed = {6, 12};
    column.drag = 5;
    column.sprite = sprite;
    EffectEmitter spray = EffectEmitter{};
    spray.name = "spray";
    spray.particles = 30;
    spray.minLife = 20;
    spray.maxLife = 35;
    spray.maxSize = 8;
    spray.gravity = 0.1f;
    spray.origin = {400, 380, 0, 1};
    spray.blue = {1.0f, 0.2f};
    spray.alpha = 0.75f;
    // The spray moves to negative x and y, so its max pair is the numerically smaller one: min and
    // max go by distance from zero here.
    spray.minSpeed = {-1, -10};
    spray.maxSpeed = {-9, -20};
    // The order fixes the indexes the tests use: emitter 0 is the column with 50 particles,
    // emitter 1 the spray with 30.
    return Effect{"test", "", {column, spray}};
}

// What a run of play() leaves for comparison. records and lit have one entry per frame, entry 0
// being the first frame played; pictures has one entry per 25 frames, so its entry 0 is frame 25.
struct Frames {
    std::vector<std::vector<std::uint32_t>> records;
    std::vector<std::vector<Rgba>> pictures;  // every 25th frame
    // The number of lit pixels of each frame, a small check on the drawing of the frames whose
    // pictures are not kept.
    std::vector<int> lit;
};

// Continues from wherever the player stands: it neither loads nor restarts, so two calls in a row
// play one after the other. Frames are counted from 1 within the call, not by the player's own
// frame number.
Frames play(EffectPlayer& player, EffectDraw draw, int count) {
    Frames frames;
    for (int i = 1; i <= count; ++i) {
        // Without the clear, the drawing of earlier frames would stay in the framebuffer and each
        // picture would show a sum of frames.
        glClear(GL_COLOR_BUFFER_BIT);
        // Starts each frame from the identity matrix, so that nothing the frame before left in the
        // current matrix can shift the picture.
        glLoadIdentity();
        player.frame(draw);
        frames.records.push_back(recordsOf(player));
        const std::vector<Rgba> picture = readFramebuffer();
        frames.lit.push_back(glintkit_test::countLit(picture));
        // A run of 200 frames keeps 8 pictures, the last of them frame 200; a run shorter than 25
        // frames keeps none.
        if (i % 25 == 0)
            frames.pictures.push_back(picture);
    }
    return frames;
}

// Stops at the first difference, so one early divergence does not report every later frame. A
// failed ASSERT leaves only this helper: the calling test is marked failed but goes on.
void expectSameFrames(const Frames& a, const Frames& b) {
    // The sizes are settled first because the loops index b with the length of a.
    ASSERT_EQ(a.records.size(), b.records.size());
    for (std::size_t i = 0; i < a.records.size(); ++i) {
        // Records come before lit pixels, so a failure here points at the simulation, and one on
        // the next line at the drawing of equal records.
        ASSERT_EQ(a.records[i], b.records[i]) << "frame " << i + 1;
        ASSERT_EQ(a.lit[i], b.lit[i]) << "frame " << i + 1;
    }
    ASSERT_EQ(a.pictures.size(), b.pictures.size());
    // Compares with == inside ASSERT_TRUE, since ASSERT_EQ would try to print whole pictures on a
    // failure. Index 0 is reported as frame 25, index 1 as frame 50.
    for (std::size_t i = 0; i < a.pictures.size(); ++i)
        ASSERT_TRUE(a.pictures[i] == b.pictures[i]) << "frame " << (i + 1) * 25;
}

// Gives each test a folder that already holds dot.tga, and options that look for sprites there.
class EffectPlayerTest : public glintkit_test::GlTest {
  protected:
    void SetUp() override {
        // The override hides the base SetUp, so it has to be called for the fixture's own
        // preparation to happen.
        glintkit_test::GlTest::SetUp();
        folder_ = glintkit_test::scratchFolder();
        glintkit_test::writeFile(folder_ + "/dot.tga", spriteFile());
    }

    // Two players given the same seed and effect are expected to play the same frames, so tests
    // that compare runs pass the same number to both.
    EffectPlayerOptions options(std::int32_t seed = 0) const {
        EffectPlayerOptions o;
        o.spriteDir = folder_;
        o.seed = seed;
        return o;
    }

    std::string folder_;
};

// The core prints a line for every emitter it builds; a player asked for quiet keeps them off
// standard output through the load and every restart, and a player not asked leaves them
// there as the core's contract says.
TEST_F(EffectPlayerTest, QuietStdoutKeepsTheCoresLinesOffStandardOutput) {
    // One line for each of the two emitters. A restart builds both again, so the same text is
    // expected from the load and from the restart.
    const std::string twoBuilds = "Memory allocation finished.\nMemory allocation finished.\n";
    for (const bool quiet : {true, false}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        EffectPlayerOptions o = options();
        o.quietStdout = quiet;
        EffectPlayer player;
        EffectError error{};
        glintkit_support::StdoutCapture seen;
        ASSERT_TRUE(player.load(twoEmitters("dot.tga"), o, &error)) << error.text();
        const std::string atLoad = seen.finish();
        // A second capture, begun once the first is finished, keeps the restart's lines apart from
        // the load's; a single one could not tell which step printed.
        glintkit_support::StdoutCapture seenAtRestart;
        player.restart();
        const std::string atRestart = seenAtRestart.finish();
        EXPECT_EQ(atLoad, quiet ? "" : twoBuilds);
        EXPECT_EQ(atRestart, quiet ? "" : twoBuilds);
    }
}

TEST_F(EffectPlayerTest, RestartReplaysRecordsAndPixels) {
    for (EffectDraw draw : {EffectDraw::PerParticle, EffectDraw::Batched}) {
        SCOPED_TRACE(draw == EffectDraw::Batched ? "batched" : "per particle");
        EffectPlayer player;
        EffectError error{};
        ASSERT_TRUE(player.load(twoEmitters("dot.tga"), options(1000), &error)) << error.text();
        // A texture name of 0 would mean the column is drawn without its sprite, and the pixel
        // comparison below would not cover textured drawing.
        ASSERT_NE(*player.texture(0), 0u);
        const Frames first = play(player, draw, 200);
        EXPECT_EQ(player.frameNumber(), 200);
        // After 200 frames both pools are full, so the replay covers the filling phase as well as
        // respawns.
        EXPECT_EQ(player.activeParticles(0), 50);
        EXPECT_EQ(player.activeParticles(1), 30);
        // Two blank runs would also compare equal, so the last frame must show something.
        EXPECT_GT(first.lit.back(), 0);

        player.restart();
        EXPECT_EQ(player.frameNumber(), 0);
        EXPECT_EQ(player.activeParticles(0), 0);
        expectSameFrames(first, play(player, draw, 200));
    }
}

TEST_F(EffectPlayerTest, ThreadedBatchedFramesAreTheBatchedFrames) {
    EffectPlayer sequential;
    EffectError error{};
    ASSERT_TRUE(sequential.load(twoEmitters("dot.tga"), options(55), &error)) << error.text();
    const Frames expected = play(sequential, EffectDraw::Batched, 120);
    // Read before the threaded player loads and plays. The check at the end then shows that the
    // threaded run left the spawn counter at the same value, which equal records alone would not
    // prove.
    const std::int32_t counterAfter = Motewerk::spawnSeed();

    EffectPlayerOptions threaded = options(55);
    threaded.threads.threads = 3;
    EffectPlayer player;
    ASSERT_TRUE(player.load(twoEmitters("dot.tga"), threaded, &error)) << error.text();
    expectSameFrames(expected, play(player, EffectDraw::Batched, 120));
    EXPECT_EQ(Motewerk::spawnSeed(), counterAfter);
}

// A restart in the middle of an interval, before the pool has filled, must count the next
// activation from zero as a freshly loaded player does, not from where the counter stood.
TEST_F(EffectPlayerTest, RestartInTheMiddleOfAnIntervalCountsItAgain) {
    EffectEmitter slow;
    slow.particles = 10;
    slow.minLife = 50;
    slow.maxLife = 100;  // an activation every (100 + 25) / 10 = 12 frames
    slow.minSpeed = {1, 4};
    slow.maxSpeed = {3, 6};
    const Effect effect{"slow", "", {slow}};
    EffectError error{};

    EffectPlayer restarted;
    ASSERT_TRUE(restarted.load(effect, options(3), &error)) << error.text();
    // (100 + 25) / 10 is 12.5, and the interval is its whole part, 12. The frame counts below are
    // chosen for this value.
    ASSERT_EQ(restarted.emitter(0)->emitInterval, 12.0f);
    play(restarted, EffectDraw::PerParticle, 17);
    // 17 frames are one interval of 12 and 5 more. After a multiple of 12 the counter would stand
    // at its start anyway, and a restart that forgot to reset it would go unnoticed.
    ASSERT_EQ(restarted.emitter(0)->emitCounter, 5) << "not in the middle of an interval";
    ASSERT_LT(restarted.activeParticles(0), 10) << "the pool has already filled";
    restarted.restart();
    // 60 frames span five intervals of 12, so an activation shifted by the old counter would show
    // in the records.
    const Frames replayed = play(restarted, EffectDraw::PerParticle, 60);

    EffectPlayer fresh;
    ASSERT_TRUE(fresh.load(effect, options(3), &error)) << error.text();
    expectSameFrames(play(fresh, EffectDraw::PerParticle, 60), replayed);
}

TEST_F(EffectPlayerTest, PlaysWhatTheInitParticleCallsPlay) {
    const Effect effect = twoEmitters("");
    EffectPlayer player;
    EffectError error{};
    ASSERT_TRUE(player.load(effect, options(7), &error)) << error.text();
    const Frames played = play(player, EffectDraw::PerParticle, 100);

    // The same emitters built by hand from the same counter, drawn the same way.
    Motewerk::setSpawnSeed(7);
    // The column is built before the spray, as in the effect. Both take their seeds from the one
    // counter, so the other order would give each emitter different particles.
    Particles column;
    Particles spray;
    // The call takes each maximum before its minimum: lives 50 and 40, then 50 particles, gravity
    // and size, and later the speeds {6, 12} before {2, 8}. Values twoEmitters does not set are
    // the defaults of EffectEmitter written out.
    ASSERT_EQ(
        Motewerk::InitParticle(50, 40, 50, 0.0f, 5, {200, 100, 0, 1}, {1.0f, 0.0f}, {1.0f, 1.0f},
                               {1.0f, 1.0f}, 1.0f, {6, 12}, {2, 8}, 5, false, &column),
        Motewerk::kResultDone);
    ASSERT_EQ(
        Motewerk::InitParticle(35, 20, 30, 0.1f, 8, {400, 380, 0, 1}, {1.0f, 1.0f}, {1.0f, 1.0f},
                               {1.0f, 0.2f}, 0.75f, {-9, -20}, {-1, -10}, 0, false, &spray),
        Motewerk::kResultDone);
    unsigned int noTexture = 0;
    std::vector<Rgba> picture;
    // As many frames as play() ran above, with the same clear and identity before each and the
    // emitters drawn in the same order, since blending can depend on it.
    for (int i = 1; i <= 100; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        Motewerk::GenerateParticle(&noTexture, &column);
        Motewerk::GenerateParticle(&noTexture, &spray);
    }
    // Read once after the loop, so it is the picture of frame 100, which is also the last one
    // play() kept.
    picture = readFramebuffer();
    EXPECT_TRUE(picture == played.pictures.back());
    EXPECT_EQ(column.head->x, player.emitter(0)->head->x);
    EXPECT_EQ(spray.head->y, player.emitter(1)->head->y);
}

TEST_F(EffectPlayerTest, MovedOriginsServeRespawnsAndRestarts) {
    EffectPlayer player;
    EffectError error{};
    ASSERT_TRUE(player.load(twoEmitters(""), options(), &error)) << error.text();
    // Moves the origin of an effect already in play, not of one just loaded.
    play(player, EffectDraw::PerParticle, 5);
    player.moveOrigin(0, 50, 60, 2);
    EXPECT_EQ(player.emitter(0)->origin.x, 50);
    EXPECT_EQ(player.emitter(0)->origin.y, 60);
    EXPECT_EQ(player.emitter(0)->origin.z, 2);
    // The change must reach the player's own effect as well as the live pool, and leave emitter 1
    // where it was.
    EXPECT_EQ(player.effect().emitters[0].origin.x, 50);
    EXPECT_EQ(player.effect().emitters[1].origin.x, 400);
    player.moveOrigin(9, 1, 1, 1);  // out of range: nothing

    // Nothing has been played since the restart, so every record of the pool must sit exactly at
    // the new origin, active or not.
    player.restart();
    for (const Particle* p = player.emitter(0)->head; p != nullptr; p = p->next) {
        ASSERT_EQ(p->x, 50.0f);
        ASSERT_EQ(p->y, 60.0f);
        ASSERT_EQ(p->z, 2.0f);
    }
    EXPECT_EQ(player.emitter(1)->head->x, 400.0f);
    // Index 2 is one past the last emitter; both accessors answer with null there, so callers must
    // test the pointer before they read through it.
    EXPECT_EQ(player.emitter(2), nullptr);
    EXPECT_EQ(player.texture(2), nullptr);
}

TEST_F(EffectPlayerTest, SpritesLoadQuietlyOncePerFileAndAreDeletedWithThePlayer) {
    glintkit_test::writeFile(folder_ + "/other.tga", spriteFile());
    Effect effect = twoEmitters("");
    // The sprite of the effect is the fallback for emitters 0 and 1; the third emitter names its
    // own file, which takes precedence.
    effect.sprite = "dot.tga";
    EffectEmitter third = effect.emitters[1];
    third.sprite = "other.tga";
    effect.emitters.push_back(third);
    // Stands for a texture the caller has bound before the load, so that the check on the binding
    // has a known name other than 0 to find.
    unsigned int before = 0;
    glGenTextures(1, &before);
    glBindTexture(GL_TEXTURE_2D, before);

    unsigned int dot = 0;
    unsigned int other = 0;
    {
        EffectPlayer player;
        EffectError error{};
        ::testing::internal::CaptureStdout();
        // The result is kept and asserted only after the capture has ended, because a failed
        // ASSERT would leave the test with standard output still captured.
        const bool loaded = player.load(effect, options(), &error);
        const std::string printed = ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << error.text();
        // Exactly the three lines of the three emitters: anything printed while the two sprites
        // load would make the text differ.
        EXPECT_EQ(printed,
                  "Memory allocation finished.\nMemory allocation finished.\n"
                  "Memory allocation finished.\n");
        // The names are copied because the player is destroyed at the end of this block and they
        // are tested after it.
        dot = *player.texture(0);
        other = *player.texture(2);
        EXPECT_NE(dot, 0u);
        EXPECT_EQ(*player.texture(1), dot) << "the effect's sprite serves every emitter";
        EXPECT_NE(other, dot);
        // Shows the name is a live texture now, which gives the opposite result after the block
        // its meaning.
        EXPECT_TRUE(glIsTexture(dot));
        GLint binding = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        EXPECT_EQ(static_cast<unsigned int>(binding), before) << "the caller's binding is kept";
    }
    EXPECT_FALSE(glIsTexture(dot));
    EXPECT_FALSE(glIsTexture(other));
    glDeleteTextures(1, &before);
}

TEST_F(EffectPlayerTest, ASpriteThatDoesNotLoadNamesItsPathAndLoadTgasLine) {
    // 12 bytes end inside the 18-byte header, so the file exists and opens but cannot be read in
    // full.
    glintkit_test::writeFile(folder_ + "/short.tga", spriteFile().substr(0, 12));
    struct Row {
        const char* sprite;
        const char* line;
    };
    for (const Row& row :
         {Row{"missing.tga", "File does not exist."}, Row{"short.tga", "Could not read file."}}) {
        SCOPED_TRACE(row.sprite);
        EffectPlayer player;
        EffectError error{};
        ASSERT_TRUE(player.load(twoEmitters(""), options(), &error)) << error.text();
        // Three frames give the player a state that a failed load could disturb: the frame number
        // must still be 3 afterwards.
        play(player, EffectDraw::PerParticle, 3);

        ::testing::internal::CaptureStdout();
        EXPECT_FALSE(player.load(twoEmitters(row.sprite), options(), &error));
        const std::string printed = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(error.text(),
                  folder_ + "/" + row.sprite + ": error: cannot load the sprite: " + row.line);
        // The reason belongs in the error alone. The search is for that line only, so other output
        // does not fail the test.
        EXPECT_EQ(printed.find(row.line), std::string::npos) << printed;
        // The player still holds the effect it had.
        EXPECT_EQ(player.frameNumber(), 3);
        EXPECT_EQ(player.emitterCount(), 2u);
        EXPECT_EQ(player.effect().emitters[0].sprite, "");
    }
}

TEST_F(EffectPlayerTest, AnEmitterInitParticleRefusesIsReportedWithItsCause) {
    EffectPlayer player;
    EffectError error{};
    ASSERT_TRUE(player.load(twoEmitters(""), options(), &error)) << error.text();
    Effect bad = twoEmitters("");
    // The fault is in the second emitter, after a valid first one, so the message must carry index
    // 1 and the load must leave the old emitters in place even though it fails late.
    bad.emitters[1].maxSize = 0;
    EXPECT_FALSE(player.load(bad, options(), &error));
    EXPECT_EQ(error.text(), "error: emitter 1 \"spray\": \"maxSize\" must be at least 1, not 0");
    // 8 is the size from the first load: the refused value 0 never reached the emitter in play.
    EXPECT_EQ(player.emitter(1)->maxSize, 8);
}

TEST_F(EffectPlayerTest, WithoutSpritesItNeedsNoTextures) {
    EffectPlayer empty;
    empty.frame(EffectDraw::PerParticle);  // nothing loaded: nothing happens
    empty.restart();
    EXPECT_EQ(empty.frameNumber(), 0);
    EXPECT_EQ(empty.emitterCount(), 0u);
    EXPECT_TRUE(empty.effect().emitters.empty());

    EffectPlayerOptions o = options();
    // With loading off, the missing file is no error and the texture name stays 0.
    o.loadSprites = false;
    EffectPlayer player;
    EffectError error{};
    ASSERT_TRUE(player.load(twoEmitters("missing.tga"), o, &error)) << error.text();
    EXPECT_EQ(*player.texture(0), 0u);
}

}  // namespace

namespace {

// The records and the picture after advancing by steps of 1/hz seconds up to each whole
// second; the picture is cleared before every call, so it holds the last call's drawing.
struct Seconds {
    // In all three lists entry 0 belongs to the end of the first second and entry 1 to the end of
    // the next.
    std::vector<std::int64_t> frameNumbers;
    std::vector<std::vector<std::uint32_t>> records;
    std::vector<std::vector<Rgba>> pictures;
};

Seconds advanceBySteps(EffectPlayer& player, int hz, int seconds) {
    Seconds result;
    for (int s = 0; s < seconds; ++s) {
        for (int step = 0; step < hz; ++step) {
            glClear(GL_COLOR_BUFFER_BIT);
            glLoadIdentity();
            // At 144 Hz a frame takes 2.4 calls, so many calls run none and leave the cleared
            // picture blank. Frame 60 falls due at call 60 x 2.4 = 144, the last of the second, so
            // the picture read below still holds a frame. Rounding in the sum of the steps must
            // not delay it.
            player.advance(1.0 / hz, EffectDraw::Batched);
        }
        result.frameNumbers.push_back(player.frameNumber());
        result.records.push_back(recordsOf(player));
        result.pictures.push_back(readFramebuffer());
    }
    return result;
}

}  // namespace

TEST_F(EffectPlayerTest, AdvanceBySteps30_60And144HzReachesTheSameFramesAtTheSameTimes) {
    // Frames counted by hand, the picture cleared before every framesPerCall frames: at 30 Hz
    // each call runs two frames, so its picture holds both.
    const auto counted = [this](int framesPerCall) {
        EffectPlayer player;
        EffectError error{};
        // EXPECT, not ASSERT: a failed ASSERT returns without a value, which does not compile in a
        // lambda that returns Seconds.
        EXPECT_TRUE(player.load(twoEmitters("dot.tga"), options(7), &error)) << error.text();
        Seconds result;
        for (int s = 1; s <= 2; ++s) {
            for (int f = 0; f < 60; ++f) {
                // With 2 frames per call the clear comes at f = 0, 2, up to 58, so the picture
                // read after the loop holds frames 59 and 60 of that second together.
                if (f % framesPerCall == 0) {
                    glClear(GL_COLOR_BUFFER_BIT);
                    glLoadIdentity();
                }
                player.frame(EffectDraw::Batched);
            }
            result.frameNumbers.push_back(player.frameNumber());
            result.records.push_back(recordsOf(player));
            result.pictures.push_back(readFramebuffer());
        }
        return result;
    };
    const Seconds one = counted(1);
    const Seconds two = counted(2);
    ASSERT_GT(glintkit_test::countLit(one.pictures[1]), 0);
    // If one frame and two frames looked alike, the 30 Hz comparison could not show that both
    // frames of a call were drawn.
    ASSERT_FALSE(one.pictures[1] == two.pictures[1]) << "the pictures tell the two apart";

    EffectError error{};
    for (int hz : {30, 60, 144}) {
        SCOPED_TRACE(std::to_string(hz) + " Hz");
        // 60 frames a second over 30 calls is two per call; at 60 and 144 Hz no call runs more
        // than one.
        const Seconds& expected = hz == 30 ? two : one;
        EffectPlayer player;
        ASSERT_TRUE(player.load(twoEmitters("dot.tga"), options(7), &error)) << error.text();
        const Seconds stepped = advanceBySteps(player, hz, 2);
        EXPECT_EQ(stepped.frameNumbers, (std::vector<std::int64_t>{60, 120}));
        for (std::size_t s = 0; s < 2; ++s) {
            EXPECT_EQ(stepped.records[s], expected.records[s]) << "second " << s + 1;
            EXPECT_TRUE(stepped.pictures[s] == expected.pictures[s]) << "second " << s + 1;
        }
    }
}

TEST_F(EffectPlayerTest, AdvanceRunsAtMostTheCapAndKeepsOnlyTheFraction) {
    EffectPlayer player;
    EXPECT_EQ(player.advance(1.0, EffectDraw::Batched), 0) << "nothing loaded";
    EffectError error{};
    ASSERT_TRUE(player.load(twoEmitters(""), options(), &error)) << error.text();

    // A call that runs no frame draws nothing.
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(player.advance(0.5 / 60, EffectDraw::Batched), 0);
    EXPECT_EQ(glintkit_test::countLit(readFramebuffer()), 0);
    // The two halves make one whole frame and leave nothing over, so the pause below starts from
    // zero.
    EXPECT_EQ(player.advance(0.5 / 60, EffectDraw::Batched), 1);

    // Five seconds of pause: the cap, the whole frames beyond dropped, the half frame kept.
    EXPECT_EQ(player.advance(5.0 + 0.5 / 60, EffectDraw::Batched), Motewerk::kMaxAdvanceFrames);
    // The 5 seconds are 300 frames, yet the number rises only by the cap: dropped frames are not
    // counted as played.
    EXPECT_EQ(player.frameNumber(), 1 + Motewerk::kMaxAdvanceFrames);
    // The half kept from the pause and this quarter make 0.75 of a frame, too little; the next
    // quarter completes it. Together the two calls pin the kept remainder at one half.
    EXPECT_EQ(player.advance(0.25 / 60, EffectDraw::Batched), 0);
    EXPECT_EQ(player.advance(0.25 / 60, EffectDraw::Batched), 1);

    // Time that is not a positive number passes nothing; time without end keeps nothing.
    for (double none : {0.0, -1.0, std::nan("")})
        EXPECT_EQ(player.advance(none, EffectDraw::Batched), 0) << none;
    EXPECT_EQ(player.advance(HUGE_VAL, EffectDraw::Batched), Motewerk::kMaxAdvanceFrames);
    // 0.99 of a frame runs nothing only if almost no remainder is held, so infinite time must have
    // left none behind.
    EXPECT_EQ(player.advance(0.99 / 60, EffectDraw::Batched), 0);
    // The two capped calls and the two single frames; the calls that returned 0 added nothing.
    EXPECT_EQ(player.frameNumber(), 2 + 2 * Motewerk::kMaxAdvanceFrames);
}

// After a stop no particle is born again and the live ones die out: the longest life is 50
// frames and the fade at most 10, so 61 frames after the stop nothing is left to draw.
TEST_F(EffectPlayerTest, AStoppedEffectDiesOutAndFinishes) {
    for (EffectDraw draw : {EffectDraw::PerParticle, EffectDraw::Batched}) {
        SCOPED_TRACE(draw == EffectDraw::Batched ? "batched" : "per particle");
        EffectPlayer player;
        EffectError error{};
        ASSERT_TRUE(player.load(twoEmitters("dot.tga"), options(2), &error)) << error.text();
        play(player, draw, 120);
        EXPECT_FALSE(player.finished()) << "an emitter without a duration plays for ever";
        // All 50 and 30 particles are active before the stop, so the countdown below starts from
        // full pools.
        ASSERT_EQ(player.activeParticles(0) + player.activeParticles(1), 80);
        player.stop();
        EXPECT_TRUE(player.stopped());
        EXPECT_FALSE(player.finished());
        int previous = 80;
        int finishedAt = -1;
        for (int f = 1; f <= 61; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            glLoadIdentity();
            player.frame(draw);
            const int active = player.activeParticles(0) + player.activeParticles(1);
            // With emission off the count can only fall or stay; a rise would mean a particle was
            // activated after the stop.
            ASSERT_LE(active, previous) << "frame " << f << " after the stop";
            previous = active;
            // An active particle whose life still equals its full span has just been born. Looking
            // for one also catches a respawn that takes the place of a death and leaves the count
            // unchanged.
            for (std::size_t i = 0; i < 2; ++i) {
                for (const Particle* p = player.emitter(i)->head; p != nullptr; p = p->next)
                    ASSERT_FALSE(p->active && p->life == p->lifeSpan) << "a spawn after the stop";
            }
            if (finishedAt < 0 && player.finished())
                finishedAt = f;
            // Checked on every frame in both directions: finished neither early, with particles
            // still active, nor late, once they are gone.
            EXPECT_EQ(player.finished(), active == 0) << "frame " << f;
        }
        EXPECT_GT(finishedAt, 1);
        EXPECT_TRUE(player.finished());
        glClear(GL_COLOR_BUFFER_BIT);
        player.frame(draw);
        EXPECT_EQ(glintkit_test::countLit(readFramebuffer()), 0);
    }
}

TEST_F(EffectPlayerTest, AnEffectWhoseEmittersEndFinishesWithoutAStop) {
    EffectEmitter once;
    once.minLife = 10;
    once.maxLife = 12;
    once.rate = 2.0f;
    once.duration = 20;
    Effect effect{"once", "", {once}};
    EffectPlayer player;
    EffectError error{};
    EffectPlayerOptions batched = options();
    batched.draw = EffectDraw::Batched;
    ASSERT_TRUE(player.load(effect, batched, &error)) << error.text();
    // Emission ends after 20 frames, but lives last at least 10, so recent particles are still
    // there and the effect is not finished.
    play(player, EffectDraw::Batched, 20);
    EXPECT_FALSE(player.finished());
    // The last particle needs at most 12 + 10 = 22 frames to vanish, so 30 are enough.
    play(player, EffectDraw::Batched, 30);  // lives of 12 frames, fades of 10
    EXPECT_TRUE(player.finished());
    // An effect that ends by itself is finished but not stopped; the two states are separate.
    EXPECT_FALSE(player.stopped());

    // The same emitter with only loop changed, loaded into the same player, so the load also has
    // to clear the finished state.
    once.loop = true;
    effect.emitters[0] = once;
    ASSERT_TRUE(player.load(effect, batched, &error)) << error.text();
    // 100 frames are five times the duration of 20, well past the point where the emitter without
    // loop had finished.
    play(player, EffectDraw::Batched, 100);
    EXPECT_FALSE(player.finished()) << "a looping emitter never ends";
}

// A restart after a stop replays as a fresh load: emission on again, the layers the stop gave
// the core's emitters gone, the time advance kept dropped.
TEST_F(EffectPlayerTest, ARestartAfterAStopReplaysAsAFreshLoad) {
    for (EffectDraw draw : {EffectDraw::PerParticle, EffectDraw::Batched}) {
        SCOPED_TRACE(draw == EffectDraw::Batched ? "batched" : "per particle");
        EffectError error{};
        EffectPlayer fresh;
        ASSERT_TRUE(fresh.load(twoEmitters("dot.tga"), options(4), &error)) << error.text();
        const Frames expected = play(fresh, draw, 150);

        EffectPlayer player;
        ASSERT_TRUE(player.load(twoEmitters("dot.tga"), options(4), &error)) << error.text();
        // 70 frames, a stop and 30 more leave the effect half died out, a state far from that of a
        // fresh load.
        play(player, draw, 70);
        player.stop();
        play(player, draw, 30);
        EXPECT_EQ(player.advance(0.5 / 60, draw), 0);
        player.restart();
        EXPECT_FALSE(player.stopped());
        // A half frame kept across the restart would join this one into a whole frame, and the
        // call would return 1.
        EXPECT_EQ(player.advance(0.5 / 60, draw), 0) << "the half frame before the restart";
        expectSameFrames(expected, play(player, draw, 150));
    }
}
