// The spawn counter read and set from outside: setting it back and building the same emitter
// again replays the same frames, record for record and pixel for pixel.
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "gl_test_fixture.h"
#include "sprite_texture.h"

using Motewerk::DeleteParticle;
using Motewerk::GenerateParticle;
using Motewerk::InitParticle;
using Motewerk::Particle;
using Motewerk::Particles;
using Motewerk::setSpawnSeed;
using Motewerk::spawnSeed;

namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

// The demonstration's emitter, with gravity and sideways speed so that every roll shows.
int buildColumn(Particles* emitter) {
    return InitParticle(50, 40, 50, 0.05f, 5, {320, 100, 0, 1}, {1.0f, 0.0f}, {1.0f, 1.0f},
                        {1.0f, 0.0f}, 1.0f, {6, 10}, {2, 8}, 1, false, emitter);
}

// One particle's members, floats as bits, so that equal means identical.
std::vector<std::uint32_t> recordsOf(const Particles& emitter) {
    std::vector<std::uint32_t> words;
    auto bits = [&words](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, sizeof u);
        words.push_back(u);
    };
    for (const Particle* p = emitter.head; p != nullptr; p = p->next) {
        for (float f : {p->x, p->y, p->z, p->vx, p->vy, p->r, p->g, p->b, p->a})
            bits(f);
        for (std::int32_t i : {p->life, p->lifeSpan, p->width, p->height})
            words.push_back(static_cast<std::uint32_t>(i));
        words.push_back(p->active ? 1 : 0);
    }
    words.push_back(static_cast<std::uint32_t>(emitter.emitCounter));
    return words;
}

struct Recording {
    std::vector<std::vector<std::uint32_t>> records;         // after every frame
    std::vector<std::vector<glintkit_test::Rgba>> pictures;  // every 20th frame
    std::vector<int> litPixels;                              // after every frame
};

Recording runFrames(unsigned int* texture, Particles* emitter, int frames) {
    Recording run;
    for (int frame = 1; frame <= frames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        GenerateParticle(texture, emitter);
        run.records.push_back(recordsOf(*emitter));
        const std::vector<glintkit_test::Rgba> picture = glintkit_test::readFramebuffer();
        run.litPixels.push_back(glintkit_test::countLit(picture));
        if (frame % 20 == 0)
            run.pictures.push_back(picture);
    }
    return run;
}

class ReplayTest : public glintkit_test::GlTest {};

TEST_F(ReplayTest, SettingTheCounterBackReplaysRecordsAndPixels) {
    unsigned int texture = glintkit_support::makeSpriteTexture();
    glBindTexture(GL_TEXTURE_2D, 0);
    // Spawns before the recording, so the counter being set back is not simply 0.
    Particles earlier;
    ASSERT_EQ(buildColumn(&earlier), Motewerk::kResultDone);

    const std::int32_t start = spawnSeed();
    ASSERT_EQ(start, 50);
    Particles emitter;
    ASSERT_EQ(buildColumn(&emitter), Motewerk::kResultDone);
    const Recording first = runFrames(&texture, &emitter, 200);
    ASSERT_NE(spawnSeed(), start + 50) << "the frames respawned particles";
    EXPECT_GT(first.litPixels.back(), 0);

    setSpawnSeed(start);
    DeleteParticle(&emitter);
    emitter.emitCounter = 0;
    ASSERT_EQ(buildColumn(&emitter), Motewerk::kResultDone);
    const Recording second = runFrames(&texture, &emitter, 200);

    ASSERT_EQ(first.records.size(), second.records.size());
    for (std::size_t frame = 0; frame < first.records.size(); ++frame) {
        ASSERT_EQ(first.records[frame], second.records[frame]) << "frame " << frame + 1;
        ASSERT_EQ(first.litPixels[frame], second.litPixels[frame]) << "frame " << frame + 1;
    }
    for (std::size_t i = 0; i < first.pictures.size(); ++i)
        ASSERT_TRUE(first.pictures[i] == second.pictures[i]) << "frame " << (i + 1) * 20;
    glDeleteTextures(1, &texture);
}

// The counter keeps emitCounter's rule in view: a rebuild that keeps the count shifts the
// emission, so the same seed alone does not replay.
TEST_F(ReplayTest, KeepingTheEmissionCountDoesNotReplay) {
    unsigned int texture = 0;
    Particles emitter;
    ASSERT_EQ(InitParticle(50, 40, 14, 0.0f, 5, {320, 0, 0, 1}, {1.0f, 0.0f}, {1.0f, 1.0f},
                           {1.0f, 0.0f}, 1.0f, {0, 10}, {0, 8}, 1, false, &emitter),
              Motewerk::kResultDone);
    ASSERT_EQ(emitter.emitInterval, 5.0f);
    const Recording first = runFrames(&texture, &emitter, 7);
    ASSERT_EQ(emitter.emitCounter, 2);
    setSpawnSeed(0);
    DeleteParticle(&emitter);
    Motewerk::ReInitParticle(&emitter);
    const Recording second = runFrames(&texture, &emitter, 7);
    EXPECT_NE(first.records, second.records);
}

// Records after each of a few frames, without drawing (the counter and the generator are what
// matters here): frames of the batched call, which take the computed reseed path by default.
std::vector<std::vector<std::uint32_t>> batchedFrames(Particles* emitter, int frames) {
    std::vector<std::vector<std::uint32_t>> records;
    for (int frame = 0; frame < frames; ++frame) {
        Motewerk::GenerateParticleQuads(nullptr, 0, emitter);
        records.push_back(recordsOf(*emitter));
    }
    return records;
}

// What a player of effects does with the position: read it after its own frames, let others
// spawn and the caller draw rand() values, put it back, and its next frames are the frames it
// would have run had nothing happened in between; rand() itself continues as it would have.
// Two emitters built alike from one counter stand for the same emitter played twice.
TEST(SpawnPositionTest, RestoringUndoesOtherSpawnsAndTheCallersDraws) {
    for (const Motewerk::ReseedPath path :
         {Motewerk::ReseedPath::Computed, Motewerk::ReseedPath::Reference}) {
        SCOPED_TRACE(path == Motewerk::ReseedPath::Computed ? "computed" : "reference");
        Motewerk::setReseedPath(path);
        Particles alone;
        Particles disturbed;
        Motewerk::SpawnPosition read[2];
        Particles* emitters[2] = {&alone, &disturbed};
        for (int i = 0; i < 2; ++i) {
            setSpawnSeed(9000);
            ASSERT_EQ(buildColumn(emitters[i]), Motewerk::kResultDone);
            batchedFrames(emitters[i], 120);  // the pool full, particles respawning every frame
            read[i] = Motewerk::spawnPosition();
        }
        EXPECT_EQ(read[0].counter, spawnSeed());
        EXPECT_EQ(read[0].seed, static_cast<std::uint32_t>(spawnSeed())) << "the last spawn's";
        EXPECT_EQ(read[1].counter, read[0].counter);
        EXPECT_EQ(read[1].seed, read[0].seed);
        EXPECT_EQ(read[1].drawn, read[0].drawn);

        const auto undisturbed = batchedFrames(&alone, 40);
        const int callersNext = std::rand();

        for (int i = 0; i < 5; ++i)
            static_cast<void>(std::rand());
        Particles other;
        ASSERT_EQ(buildColumn(&other), Motewerk::kResultDone);
        batchedFrames(&other, 80);
        static_cast<void>(std::rand());
        Motewerk::restoreSpawnPosition(read[1]);
        EXPECT_EQ(spawnSeed(), read[1].counter);
        EXPECT_EQ(batchedFrames(&disturbed, 40), undisturbed);
        EXPECT_EQ(std::rand(), callersNext);
    }
}

// Before the library's first srand the position is the one rand() starts a process with.
TEST(SpawnPositionTest, BeforeAnySpawnIsTheStartOfRandsSequence) {
    const Motewerk::SpawnPosition start = Motewerk::spawnPosition();
    EXPECT_EQ(start.counter, 0);
    EXPECT_EQ(start.seed, 1u);
    EXPECT_EQ(start.drawn, 0u);
    const int first = std::rand();
    Motewerk::restoreSpawnPosition(start);
    EXPECT_EQ(std::rand(), first);
}

TEST(SpawnSeedTest, NextSpawnSeedsWithTheValuePlusOne) {
    // A table of counters set before one spawn: the seed used and the counter after it.
    struct Row {
        std::int32_t set;
        std::int32_t after;
    };
    for (const Row& row :
         {Row{0, 1}, Row{41, 42}, Row{-5, -4}, Row{kMaxInt, kMinInt}, Row{kMinInt, kMinInt + 1}}) {
        SCOPED_TRACE(row.set);
        setSpawnSeed(row.set);
        EXPECT_EQ(spawnSeed(), row.set);
        Particles emitter;
        ASSERT_EQ(InitParticle(50, 1, 1, 0.0f, 1000, {0, 0, 0, 1}, {1.0f, 1.0f}, {1.0f, 1.0f},
                               {1.0f, 1.0f}, 1.0f, {1000, 1000}, {1, 1}, 0, false, &emitter),
                  Motewerk::kResultDone);
        EXPECT_EQ(spawnSeed(), row.after);
        // The rolls come from srand(after): x speed, y speed, life, size, one draw each.
        std::srand(static_cast<unsigned int>(row.after));
        const int vx = std::rand() % 1000 + 1;
        const int vy = std::rand() % 1000 + 1;
        const int life = std::rand() % 50 + 1;
        const int size = std::rand() % 1000 + 1;
        EXPECT_EQ(emitter.head->vx, static_cast<float>(vx / 10.0));
        EXPECT_EQ(emitter.head->vy, static_cast<float>(vy / 10.0));
        EXPECT_EQ(emitter.head->life, life);
        EXPECT_EQ(emitter.head->width, size);
    }
}

}  // namespace
