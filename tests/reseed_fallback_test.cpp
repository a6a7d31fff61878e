// A process whose srand and rand are not the GNU C library's: this test program defines its own
// (a small congruential generator, as some other C libraries have), which the library calls
// in place of the platform's. The first-use check must then find the computed path wrong and
// take the reference path: one srand per spawn, every value from this rand, threads or not.
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "emitter_expectations.h"
#include "emitter_setup.h"

namespace {

unsigned long state = 1;
int reseeds = 0;

// rand() % 10 + 1 until it reaches 8, as the library rolls the demonstration's vertical speed.
float demonstrationSpeed() {
    int roll = 0;
    while (roll < 8)
        roll = std::rand() % 10 + 1;
    return static_cast<float>(roll / 10.0);
}

// The demonstration's emitter with every particle in play.
void buildDemonstration(int count, Motewerk::Particles* e) {
    glintkit_test::EmitterSetup setup;
    setup.particleCount = count;
    testing::internal::CaptureStdout();
    ASSERT_EQ(glintkit_test::configure(setup, e), Motewerk::kResultDone);
    testing::internal::GetCapturedStdout();
    glintkit_test::putAllInPlay(e);
}

}  // namespace

extern "C" {

void srand(unsigned int seed) {
    state = seed;
    ++reseeds;
}

int rand() {
    state = state * 1103515245ul + 12345ul;
    return static_cast<int>((state / 65536ul) % 32768ul);
}

}  // extern "C"

namespace {

TEST(ReseedFallback, AnotherGeneratorTakesTheReferencePath) {
    Motewerk::setReseedPath(Motewerk::ReseedPath::Computed);
    EXPECT_EQ(Motewerk::reseedPathInUse(), Motewerk::ReseedPath::Reference);

    // The first particle's speed comes from this program's generator, seeded with 1.
    Motewerk::setSpawnSeed(0);
    reseeds = 0;
    Motewerk::Particles built;
    buildDemonstration(3, &built);
    EXPECT_EQ(reseeds, 3);
    std::srand(1);
    EXPECT_EQ(built.head->vy, demonstrationSpeed());
}

TEST(ReseedFallback, ThreadedFramesGiveTheSequentialFramesInOrder) {
    constexpr int kCount = 9000;
    Motewerk::FrameThreads threads;
    threads.threads = 4;
    std::vector<Motewerk::ParticleVertex> sequentialQuads(kCount * Motewerk::kVerticesPerQuad);
    std::vector<Motewerk::ParticleVertex> threadedQuads(sequentialQuads.size());

    Motewerk::setSpawnSeed(100);
    Motewerk::Particles sequential;
    buildDemonstration(kCount, &sequential);
    Motewerk::setSpawnSeed(100);
    Motewerk::Particles threaded;
    buildDemonstration(kCount, &threaded);
    std::vector<int> sequentialDraws, threadedDraws;
    for (int frame = 0; frame < 60; ++frame) {
        // Both start every frame from the same generator state and counter.
        const std::int32_t seed = Motewerk::spawnSeed();
        std::srand(static_cast<unsigned int>(frame));
        const int reseedsBefore = reseeds;
        Motewerk::GenerateParticleQuads(sequentialQuads.data(), kCount, &sequential);
        const int sequentialReseeds = reseeds - reseedsBefore;
        sequentialDraws.push_back(std::rand());
        Motewerk::setSpawnSeed(seed);
        std::srand(static_cast<unsigned int>(frame));
        const int threadedBefore = reseeds;
        Motewerk::GenerateParticleQuadsThreaded(threadedQuads.data(), kCount, &threaded, threads);
        threadedDraws.push_back(std::rand());
        // One srand per respawn on both.
        EXPECT_EQ(reseeds - threadedBefore, sequentialReseeds);
        EXPECT_EQ(sequentialReseeds, Motewerk::spawnSeed() - seed);
        ASSERT_EQ(std::memcmp(sequentialQuads.data(), threadedQuads.data(),
                              sequentialQuads.size() * sizeof(Motewerk::ParticleVertex)),
                  0)
            << "frame " << frame;
    }
    EXPECT_EQ(sequentialDraws, threadedDraws);
    glintkit_test::expectSameParticles(sequential, threaded);
}

}  // namespace
