// What no effect file may do to the machine: hold more particles than the budget, be larger
// than an effect file may be or never end, name a sprite that is not a regular file, or run
// memory out; and the warning for speeds that cancel out.
#include <glintkit/effects.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "address_limit.h"
#include "scratch_folder.h"

using Motewerk::Effect;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::EffectErrorKind;
using Motewerk::EffectLimits;
using Motewerk::EffectPlayer;
using Motewerk::EffectPlayerOptions;
using Motewerk::parseEffect;

namespace {

std::string withEmitters(const std::string& emitters) {
    return "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": [\n" + emitters +
           "\n]}\n";
}

Effect effectOf(std::vector<std::int32_t> counts) {
    Effect effect;
    for (const std::int32_t count : counts) {
        EffectEmitter e;
        e.particles = count;
        effect.emitters.push_back(e);
    }
    return effect;
}

TEST(EffectLimitsTest, TheCountThatPassesTheBudgetIsTheError) {
    const std::string text = withEmitters(
        "  {\"particles\": 600000},\n  {\"particles\": 2000000000},\n  {\"particles\": 1}");
    Effect effect;
    EffectError error;
    ASSERT_FALSE(parseEffect(text, "t.json", &effect, &error));
    EXPECT_EQ(error.text(),
              "t.json:3:17: error: \"particles\" brings the effect to 2000600000 particles (about "
              "149.1 GiB), more than the budget of 1000000 (about 76.3 MiB)");
    EXPECT_EQ(error.kind, EffectErrorKind::ParticleBudget);

    // Exactly the budget loads; a raised budget takes more.
    EffectLimits limits;
    limits.maxParticles = 2000600001;
    EXPECT_TRUE(parseEffect(text, "t.json", &effect, &error, limits)) << error.text();
    limits.maxParticles = 600001;
    EXPECT_TRUE(parseEffect(withEmitters("{\"particles\": 600000}, {\"particles\": 1}"), "t.json",
                            &effect, &error, limits))
        << error.text();
    limits.maxParticles = 600000;
    EXPECT_FALSE(parseEffect(withEmitters("{\"particles\": 600000}, {\"particles\": 1}"), "t.json",
                             &effect, &error, limits));
    EXPECT_EQ(error.text(),
              "t.json:2:38: error: \"particles\" brings the effect to 600001 particles (about "
              "45.8 MiB), more than the budget of 600000 (about 45.8 MiB)");
}

TEST(EffectLimitsTest, ThePlayerKeepsToTheBudgetForEffectsBuiltInCode) {
    EffectPlayer player;
    EffectPlayerOptions options;
    options.loadSprites = false;
    options.maxParticles = 100;
    EffectError error;
    ASSERT_TRUE(player.load(effectOf({60, 40}), options, &error)) << error.text();
    EXPECT_FALSE(player.load(effectOf({60, 41}), options, &error));
    EXPECT_EQ(error.text(),
              "error: the effect's emitters hold 101 particles (about 7.9 KiB), more than the "
              "budget of 100 (about 7.8 KiB)");
    EXPECT_EQ(error.kind, EffectErrorKind::ParticleBudget);
    EXPECT_EQ(player.effect().emitters[1].particles, 40);

    // A rebuild counts the other emitters too, and a refused one leaves the emitter playing.
    EffectEmitter larger;
    larger.particles = 41;
    EXPECT_FALSE(player.rebuildEmitter(1, larger, &error));
    EXPECT_EQ(error.kind, EffectErrorKind::ParticleBudget);
    EXPECT_EQ(player.emitter(1)->particleCount, 40);
    larger.particles = 39;
    ASSERT_TRUE(player.rebuildEmitter(1, larger, &error)) << error.text();
    EXPECT_EQ(player.emitter(1)->particleCount, 39);
    EXPECT_EQ(player.effect().emitters[1].particles, 39);
}

TEST(EffectLimitsTest, FilesLargerThanTheLimitOrEndlessAreRefused) {
    const std::string folder = glintkit_test::scratchFolder();
    // Blank space after a good effect, one byte past the limit.
    const std::string good = withEmitters("{\"particles\": 5}");
    const std::string large = folder + "/large.json";
    glintkit_test::writeFile(
        large, good + std::string(Motewerk::kMaxEffectFileBytes + 1 - good.size(), ' '));
    const std::string atLimit = folder + "/at-limit.json";
    glintkit_test::writeFile(atLimit,
                             good + std::string(Motewerk::kMaxEffectFileBytes - good.size(), ' '));
    const std::string pipe = folder + "/pipe.json";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // An endless writer on the pipe: the reader must stop at the limit.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        FILE* out = std::fopen(pipe.c_str(), "w");
        const std::string chunk(65536, ' ');
        while (out != nullptr && std::fwrite(chunk.data(), 1, chunk.size(), out) == chunk.size()) {
        }
        ::_exit(0);
    }
    const std::string limit =
        "the file is larger than an effect file may be (4194304 bytes, "
        "about 4.0 MiB)";
    for (const std::string& path : {large, std::string("/dev/zero"), pipe}) {
        SCOPED_TRACE(path);
        Effect effect;
        EffectError error;
        ASSERT_FALSE(Motewerk::loadEffectFile(path, &effect, &error));
        EXPECT_EQ(error.text(), path + ": error: " + limit);
        EXPECT_EQ(error.kind, EffectErrorKind::Unreadable);
    }
    int status = 0;
    ::waitpid(writer, &status, 0);
    Effect effect;
    EffectError error;
    EXPECT_TRUE(Motewerk::loadEffectFile(atLimit, &effect, &error)) << error.text();
}

TEST(EffectLimitsTest, SpeedBoundsOnBothSidesOfZeroAreWarnedOfAtTheLowerBound) {
    const std::string text = withEmitters(
        "{\"particles\": 5, \"speed\": {\"min\": {\"x\": -8, \"y\": 3}, \"max\": {\"x\": 8, "
        "\"y\": -20}}},\n{\"particles\": 5, \"speed\": {\"min\": {\"x\": -1, \"y\": 0}, "
        "\"max\": {\"x\": -9, \"y\": 9}}}");
    Effect effect;
    EffectError error;
    std::vector<EffectError> warnings;
    ASSERT_TRUE(parseEffect(text, "t.json", &effect, &error, EffectLimits(), &warnings))
        << error.text();
    std::vector<std::string> texts;
    for (const EffectError& w : warnings)
        texts.push_back(w.text());
    const std::vector<std::string> expected{
        "t.json:2:41: warning: \"speed.min.x\" -8 and \"speed.max.x\" 8 lie on both sides of "
        "zero, which gives every particle speed 0 on x; for speeds both ways use two mirrored "
        "emitters, one with \"min\" 1 and \"max\" 8, the other with \"min\" -1 and \"max\" -8",
        "t.json:2:50: warning: \"speed.min.y\" 3 and \"speed.max.y\" -20 lie on both sides of "
        "zero, which gives every particle speed 0 on y; for speeds both ways use two mirrored "
        "emitters, one with \"min\" 1 and \"max\" 3, the other with \"min\" -1 and \"max\" -20"};
    EXPECT_EQ(texts, expected);
    // The same for an effect built in code, named by emitter.
    const std::vector<EffectError> inCode = Motewerk::listEffectWarnings(effect);
    ASSERT_EQ(inCode.size(), 2u);
    EXPECT_EQ(inCode[0].text(), "warning: emitter 0: " + expected[0].substr(expected[0].find('"')));
    // A file without such bounds has no warnings (and clears the list it is given).
    ASSERT_TRUE(parseEffect(withEmitters("{\"particles\": 5}"), "t.json", &effect, &error,
                            EffectLimits(), &warnings));
    EXPECT_TRUE(warnings.empty());
}

#if !defined(GLINTKIT_NO_ADDRESS_LIMIT)
// The process's address space in bytes, from /proc.
std::uint64_t addressSpace() {
    unsigned long long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm != nullptr) {
        if (std::fscanf(statm, "%llu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}
#endif

// Memory running out under a limit on the address space: the library reports it and the
// player keeps what it had. In a child process, which the limit must not outlive.
TEST(EffectLimitsTest, RunningOutOfMemoryIsAnErrorAndThePlayerKeepsItsEffect) {
#if defined(GLINTKIT_NO_ADDRESS_LIMIT)
    GTEST_SKIP() << "an address-space limit does not work under the address sanitizer";
#else
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        EffectPlayer player;
        EffectPlayerOptions options;
        options.loadSprites = false;
        options.maxParticles = std::int64_t{1} << 40;
        EffectError error;
        if (!player.load(effectOf({50}), options, &error))
            ::_exit(10);
        // 64 MiB more than the child uses now: a few hundred thousand particles.
        const rlimit limit{addressSpace() + (std::uint64_t{64} << 20),
                           addressSpace() + (std::uint64_t{64} << 20)};
        if (::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(11);
        // 2^31 - 1 particles are about 160 GiB.
        if (player.load(effectOf({2147483647}), options, &error) ||
            error.kind != EffectErrorKind::OutOfMemory ||
            error.text() != "error: not enough memory to build the effect's 2147483647 particles")
            ::_exit(12);
        EffectEmitter huge;
        huge.particles = 2147483647;
        if (player.rebuildEmitter(0, huge, &error) || error.kind != EffectErrorKind::OutOfMemory)
            ::_exit(13);
        if (player.emitterCount() != 1 || player.emitter(0)->particleCount != 50 ||
            player.effect().emitters[0].particles != 50)
            ::_exit(14);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

}  // namespace
