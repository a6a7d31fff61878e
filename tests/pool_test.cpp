// Configuring an emitter and building, refusing, releasing and rebuilding its pool.
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "emitter_expectations.h"
#include "emitter_setup.h"
#include "reference_rolls.h"

using glintkit_test::captureState;
using glintkit_test::configure;
using glintkit_test::EmitterSetup;
using glintkit_test::EmitterState;
using glintkit_test::expectedFirstSpawn;
using glintkit_test::ExpectedSpawn;
using glintkit_test::expectUnchanged;
using glintkit_test::listOf;
using glintkit_test::nth;
using Motewerk::DeleteParticle;
using Motewerk::kResultDone;
using Motewerk::kResultInvalid;
using Motewerk::kResultRefused;
using Motewerk::Particle;
using Motewerk::particleColor;
using Motewerk::particleOrigin;
using Motewerk::Particles;
using Motewerk::particleVelocity;
using Motewerk::ReInitParticle;

namespace {

// Runs emitters through build, refusal, release and rebuild, and checks the result code, the
// printed output and the emitter's state at each stage. A setup goes through configure into a
// Particles; expectStored then checks the configuration, expectFreshPool the new nodes, and
// captureState with expectUnchanged that nothing moved. Three outcomes are kept apart: done builds
// a pool and prints the allocation line, refused stores the configuration but keeps the existing
// pool, invalid leaves everything as it was. Spawn seeds run on from one build to the next, so the
// expected first seed depends on how many particles were spawned before.
constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
const std::string kAllocationLine = "Memory allocation finished.\n";

// Runs f with standard output captured and returns what it printed.
template <typename F>
std::string printedBy(F&& f) {
    // GoogleTest allows one stdout capture at a time, so f must not call printedBy itself. Results
    // leave f through variables it captures by reference.
    testing::internal::CaptureStdout();
    f();
    return testing::internal::GetCapturedStdout();
}

// Compares the members that are copied over unscaled. Drag is stored in another unit and the
// emission interval is derived, so the tests check those two separately.
void expectStored(const EmitterSetup& c, const Particles& e) {
    EXPECT_EQ(c.maxLife, e.maxLife);
    EXPECT_EQ(c.minLife, e.minLife);
    EXPECT_EQ(c.particleCount, e.particleCount);
    EXPECT_EQ(c.gravity, e.gravity);
    EXPECT_EQ(c.maxSize, e.maxSize);
    EXPECT_EQ(c.origin.x, e.origin.x);
    EXPECT_EQ(c.origin.y, e.origin.y);
    EXPECT_EQ(c.origin.z, e.origin.z);
    // The fourth origin component is expected to be 0 whatever the setup holds; one test passes 40
    // there.
    EXPECT_EQ(0, e.origin.w);
    EXPECT_EQ(c.red.start, e.red.start);
    EXPECT_EQ(c.red.end, e.red.end);
    EXPECT_EQ(c.green.start, e.green.start);
    EXPECT_EQ(c.green.end, e.green.end);
    EXPECT_EQ(c.blue.start, e.blue.start);
    EXPECT_EQ(c.blue.end, e.blue.end);
    EXPECT_EQ(c.alpha, e.alpha);
    EXPECT_EQ(c.maxVelocity.x, e.maxVelocity.x);
    EXPECT_EQ(c.maxVelocity.y, e.maxVelocity.y);
    EXPECT_EQ(c.minVelocity.x, e.minVelocity.x);
    EXPECT_EQ(c.minVelocity.y, e.minVelocity.y);
    EXPECT_EQ(c.userFlag, e.userFlag);
}

// The pool holds count inactive particles, each spawned once from the emitter's configuration
// with the seeds firstSeed, firstSeed + 1, ... in list order, and newest at the last one.
void expectFreshPool(const Particles& e, int count, unsigned firstSeed) {
    const std::vector<const Particle*> nodes = listOf(e);
    // The loop below indexes nodes up to count, so a wrong length has to stop this helper here.
    ASSERT_EQ(static_cast<std::size_t>(count), nodes.size());
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::Message() << "particle " << i);
        const Particle& p = *nodes[i];
        // With firstSeed 51 and count 20, the first node is expected to match seed 51 and the last
        // one seed 70. Building the list in another order, or drawing extra spawns, breaks the
        // match.
        const ExpectedSpawn want = expectedFirstSpawn(e, firstSeed + i);
        EXPECT_FALSE(p.active);
        EXPECT_EQ(static_cast<float>(e.origin.x), p.x);
        EXPECT_EQ(static_cast<float>(e.origin.y), p.y);
        EXPECT_EQ(static_cast<float>(e.origin.z), p.z);
        EXPECT_EQ(want.vx, p.vx);
        EXPECT_EQ(want.vy, p.vy);
        EXPECT_EQ(want.life, p.life);
        // A new particle has its whole span ahead of it, so life and lifeSpan hold the same roll.
        // Width and height likewise share one roll.
        EXPECT_EQ(want.life, p.lifeSpan);
        EXPECT_EQ(want.width, p.width);
        EXPECT_EQ(want.width, p.height);
        EXPECT_EQ(e.red.start, p.r);
        EXPECT_EQ(e.green.start, p.g);
        EXPECT_EQ(e.blue.start, p.b);
        EXPECT_EQ(e.alpha, p.a);
    }
    // back() on an empty vector is undefined, so an empty pool skips this check.
    if (count > 0) {
        EXPECT_EQ(nodes.back(), e.newest);
    }
}

TEST(InitParticle, BuildsTheExamplePoolAndStoresTheConfiguration) {
    const EmitterSetup c;
    Particles e;
    // A nonzero counter set beforehand shows that InitParticle does not reset it.
    e.emitCounter = 4;
    int result = -1;
    EXPECT_EQ(kAllocationLine, printedBy([&] { result = configure(c, &e); }));
    EXPECT_EQ(kResultDone, result);

    expectStored(c, e);
    EXPECT_EQ(0.001f, e.drag);
    EXPECT_EQ(1.0f, e.emitInterval);
    EXPECT_EQ(4, e.emitCounter);
    expectFreshPool(e, 50, 1);
    // InitParticle leaves current on the last node built. ReInitParticle does not set it, which is
    // why the rebuild tests expect null there.
    EXPECT_EQ(e.newest, e.current);
    EXPECT_EQ(nullptr, e.newest->next);
}

TEST(InitParticle, OnAPopulatedEmitterStoresTheConfigurationAndKeepsThePool) {
    Particles e;
    ASSERT_EQ(kResultDone, configure(EmitterSetup{}, &e));
    // The state a few frames leave behind.
    e.emitCounter = 3;
    // These marks make a silent rebuild visible: fresh nodes would be inactive, sit at the origin
    // and have current at the end of the list.
    nth(e, 0)->active = nth(e, 1)->active = true;
    nth(e, 1)->y = 12.5f;
    e.current = nth(e, 10);
    EmitterState before;
    captureState(e, &before);

    EmitterSetup second;
    second.gravity = 0.5f;
    second.particleCount = 20;
    second.maxLife = 100;
    second.minLife = 50;
    second.drag = 250;
    second.origin = {10, 20, 30, 40};
    int result = -1;
    // No allocation line may appear, because nothing is built while the emitter has a pool.
    EXPECT_EQ("", printedBy([&] { result = configure(second, &e); }));
    EXPECT_EQ(kResultRefused, result);

    // Refused applies to the build alone; the new configuration has been stored by then.
    expectStored(second, e);
    EXPECT_EQ(0.25f, e.drag);
    EXPECT_EQ(6.0f, e.emitInterval);  // (100 + 25) / 20
    EXPECT_EQ(3, e.emitCounter);
    EXPECT_EQ(before.head, e.head);
    EXPECT_EQ(before.current, e.current);
    EXPECT_EQ(before.newest, e.newest);
    // The same node addresses in the same order mean the pool was kept. This has to hold before
    // the loop reads the nodes through the saved pointers, and the comparison has to come before
    // DeleteParticle frees them.
    ASSERT_EQ(before.nodes, listOf(e));
    for (std::size_t i = 0; i < before.nodes.size(); ++i) {
        glintkit_test::expectSameParticle(before.values[i], *before.nodes[i]);
    }

    // The stored count takes effect at the next build.
    EXPECT_EQ(kResultDone, DeleteParticle(&e));
    std::string printed = printedBy([&] { result = ReInitParticle(&e); });
    EXPECT_EQ(kResultDone, result);
    EXPECT_EQ(kAllocationLine, printed);
    // The first build used seeds 1 to 50 and the refused one used none, so the rebuild starts at
    // 51. Its length of 20 comes from the refused setup.
    expectFreshPool(e, 20, 51);
    EXPECT_EQ(nullptr, e.current);
}

// The interval is (maxLife + minLife / 2) / particleCount in integer division that truncates
// toward zero, raised to at least 1 and then stored as a float. For maxLife 2147483647, minLife
// 1073741825 and 1000 particles the sum is 2147483647 + 536870912 = 2684354559, which needs 64
// bits, and the quotient is 2684354.
struct IntervalCase {
    int maxLife;
    int minLife;
    int particleCount;
    float interval;
};

TEST(InitParticle, ComputesTheEmissionInterval) {
    const IntervalCase cases[] = {
        {50, 40, 50, 1.0f},    // (50 + 20) / 50
        {10, 4, 20, 1.0f},     // 12 / 20 is 0, raised to 1
        {100, 50, 10, 12.0f},  // 125 / 10 truncated
        {10, -3, 1, 9.0f},     // -3 / 2 contributes -1
        {7, -3, 2, 3.0f},      // (7 - 1) / 2
        {-20, 0, 3, 1.0f},     // negative, raised to 1
        {kMaxInt, 2, 1, 2147483648.0f},
        // The sum passes the 32-bit range; the life roll takes about two draws.
        {kMaxInt, (1 << 30) + 1, 1, static_cast<float>(2684354559LL)},
        {kMaxInt, (1 << 30) + 1, 1000, 2684354.0f},
        {kMinInt, 0, 1, 1.0f},
    };
    for (const IntervalCase& row : cases) {
        SCOPED_TRACE(testing::Message() << "maxLife " << row.maxLife << ", minLife " << row.minLife
                                        << ", particleCount " << row.particleCount);
        EmitterSetup c;
        c.maxLife = row.maxLife;
        c.minLife = row.minLife;
        c.particleCount = row.particleCount;

        // The interval is checked on both paths. Here the build is refused, yet the interval must
        // already follow the new configuration.
        Particles populated;
        EmitterSetup small;
        small.particleCount = 2;
        ASSERT_EQ(kResultDone, configure(small, &populated));
        EXPECT_EQ(kResultRefused, configure(c, &populated));
        EXPECT_EQ(row.interval, populated.emitInterval);

        // On an empty emitter the same row also builds its pool, so its life range has to be one
        // that can be rolled in reasonable time.
        Particles empty;
        int result = -1;
        printedBy([&] { result = configure(c, &empty); });
        EXPECT_EQ(kResultDone, result);
        EXPECT_EQ(row.interval, empty.emitInterval);
    }
}

TEST(InitParticle, StoresDragInThousandths) {
    // Drag has no range check here: zero, negative values and values above 1000 are stored as they
    // come, divided by 1000. The comparison is exact, so the result must be the very float the
    // literal gives.
    const struct {
        int drag;
        float stored;
    } cases[] = {{1, 0.001f}, {0, 0.0f}, {3, 0.003f}, {1500, 1.5f}, {-250, -0.25f}};
    for (const auto& row : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << row.drag);
        EmitterSetup c;
        c.drag = row.drag;
        c.particleCount = 1;
        Particles e;
        printedBy([&] { configure(c, &e); });
        EXPECT_EQ(row.stored, e.drag);
    }
}

TEST(ReInitParticle, FromAStoredCountBelowOneBuildsNothingButReports) {
    Particles e;
    printedBy([&] { configure(EmitterSetup{}, &e); });
    // Without the release ReInitParticle would refuse, and the stored count would not be reached.
    DeleteParticle(&e);
    int result = -1;
    for (int count : {-5, 0}) {
        SCOPED_TRACE(testing::Message() << "stored count " << count);
        // Written straight into the emitter, since InitParticle rejects a count below 1 as
        // invalid. ReInitParticle does not repeat that check: it builds an empty list, prints the
        // line and returns done.
        e.particleCount = count;
        EXPECT_EQ(kAllocationLine, printedBy([&] { result = ReInitParticle(&e); }));
        EXPECT_EQ(kResultDone, result);
        EXPECT_EQ(nullptr, e.head);
        EXPECT_EQ(nullptr, e.newest);
    }
}

TEST(ReInitParticle, OnAPopulatedEmitterIsRefusedSilently) {
    Particles e;
    ASSERT_EQ(kResultDone, configure(EmitterSetup{}, &e));
    // An active head differs from a fresh node, so a rebuild or reset would show in the
    // comparison.
    e.head->active = true;
    EmitterState before;
    captureState(e, &before);
    int result = -1;
    EXPECT_EQ("", printedBy([&] { result = ReInitParticle(&e); }));
    EXPECT_EQ(kResultRefused, result);
    expectUnchanged(before, e);
}

TEST(DeleteParticle, OnAnEmptyEmitterChangesNothing) {
    Particles e;
    EmitterSetup c;
    // A count of -1 makes InitParticle reject the setup, so the emitter is still without a pool
    // when DeleteParticle gets it.
    c.particleCount = -1;
    printedBy([&] { configure(c, &e); });
    EmitterState before;
    captureState(e, &before);
    EXPECT_EQ(kResultDone, DeleteParticle(&e));
    expectUnchanged(before, e);
}

TEST(DeleteParticle, ReleasesThePoolAndKeepsTheConfiguration) {
    Particles e;
    EmitterSetup c;
    c.maxLife = 100;
    c.particleCount = 10;
    ASSERT_EQ(kResultDone, configure(c, &e));
    e.emitCounter = 7;
    EmitterState before;
    captureState(e, &before);

    EXPECT_EQ(kResultDone, DeleteParticle(&e));
    EXPECT_EQ(nullptr, e.head);
    EXPECT_EQ(nullptr, e.current);
    EXPECT_EQ(nullptr, e.newest);
    // The node pointers saved in before dangle once the pool is released, so only its
    // configuration may be read from here on.
    glintkit_test::expectSameConfiguration(before.configuration, e);
    // The interval stays as computed at the build: 100 plus half the default minLife, divided by
    // 10 and truncated.
    EXPECT_EQ(12.0f, e.emitInterval);
    EXPECT_EQ(7, e.emitCounter);
}

TEST(ReInitParticle, AfterDeleteBuildsAnInactivePoolFromTheStoredConfiguration) {
    Particles e;
    EmitterSetup c;
    c.particleCount = 8;
    ASSERT_EQ(kResultDone, configure(c, &e));
    // The allocator may hand the freed blocks out again with old contents. Setting every node
    // active first would expose a rebuild that forgets to clear the flag.
    for (Particle* p = e.head; p != nullptr; p = p->next)
        p->active = true;
    e.emitCounter = 2;
    ASSERT_EQ(kResultDone, DeleteParticle(&e));

    int result = -1;
    EXPECT_EQ(kAllocationLine, printedBy([&] { result = ReInitParticle(&e); }));
    EXPECT_EQ(kResultDone, result);
    // The first pool took seeds 1 to 8, so the second begins at 9; releasing a pool does not
    // restart the numbering.
    expectFreshPool(e, 8, 9);
    EXPECT_EQ(nullptr, e.current);
    EXPECT_EQ(nullptr, e.newest->next);
    EXPECT_EQ(2, e.emitCounter);
    expectStored(c, e);
}

// A base that passes the checks and whose every roll has one outcome: speeds 0.4 and -0.6,
// life 30, width 1.
EmitterSetup fixedRolls() {
    EmitterSetup c;
    // Equal bounds leave a roll a single outcome, so expected values can be written down without
    // knowing the seed. Speeds are given in tenths: 4 becomes 0.4 and -6 becomes -0.6.
    c.maxLife = c.minLife = 30;
    c.maxSize = 1;
    c.maxVelocity = {4, -6};
    c.minVelocity = {4, -6};
    c.particleCount = 3;
    return c;
}

template <typename Change>
EmitterSetup fixedRollsWith(Change change) {
    // The change works on a copy of a valid base, so a rejected row can be put down to the members
    // its lambda touches.
    EmitterSetup c = fixedRolls();
    change(c);
    return c;
}

TEST(InitParticle, RejectsConfigurationsThatCannotRun) {
    constexpr int kTwoTo20 = 1 << 20;
    // A speed's upper bound carries the sign, and a nonzero lower bound of the same sign must not
    // be further from zero: upper -4 with lower -5 is rejected. INT32_MIN is refused as an upper
    // bound, and its magnitude does not fit in 32 bits. The bounds on life are compared when
    // minLife is above 0.
    const std::vector<std::pair<const char*, EmitterSetup>> cases = {
        {"particleCount 0", fixedRollsWith([](EmitterSetup& c) { c.particleCount = 0; })},
        {"particleCount -1", fixedRollsWith([](EmitterSetup& c) { c.particleCount = -1; })},
        {"particleCount INT32_MIN",
         fixedRollsWith([](EmitterSetup& c) { c.particleCount = kMinInt; })},
        {"maxLife below minLife", fixedRollsWith([](EmitterSetup& c) { c.maxLife = 29; })},
        {"maxLife 0, minLife 1",
         fixedRollsWith([](EmitterSetup& c) { c.maxLife = 0, c.minLife = 1; })},
        {"maxLife negative, minLife 1",
         fixedRollsWith([](EmitterSetup& c) { c.maxLife = -5, c.minLife = 1; })},
        {"maxSize 0", fixedRollsWith([](EmitterSetup& c) { c.maxSize = 0; })},
        {"maxSize negative", fixedRollsWith([](EmitterSetup& c) { c.maxSize = -1; })},
        {"x lower above upper", fixedRollsWith([](EmitterSetup& c) { c.minVelocity.x = 5; })},
        {"y lower above upper",
         fixedRollsWith([](EmitterSetup& c) { c.maxVelocity.y = 6, c.minVelocity.y = 7; })},
        {"x lower below negative upper",
         fixedRollsWith([](EmitterSetup& c) { c.maxVelocity.x = -4, c.minVelocity.x = -5; })},
        {"y lower below negative upper",
         fixedRollsWith([](EmitterSetup& c) { c.minVelocity.y = -7; })},
        {"x upper INT32_MIN",
         fixedRollsWith([](EmitterSetup& c) { c.maxVelocity.x = c.minVelocity.x = kMinInt; })},
        {"y upper INT32_MIN",
         fixedRollsWith([](EmitterSetup& c) { c.maxVelocity.y = kMinInt, c.minVelocity.y = 0; })},
        // Rolls that need on average more than 2^20 draws: upper / (upper - lower + 1).
        {"fixed life INT32_MAX",
         fixedRollsWith([](EmitterSetup& c) { c.maxLife = c.minLife = kMaxInt; })},
        {"fixed life 2^20 + 1",
         fixedRollsWith([](EmitterSetup& c) { c.maxLife = c.minLife = kTwoTo20 + 1; })},
        {"life 2^21 + 2 wide 2 (2^20 + 1 draws)", fixedRollsWith([](EmitterSetup& c) {
             // Two possible values, 2^21 + 1 and 2^21 + 2, give (2^21 + 2) / 2 = 2^20 + 1 draws,
             // one over the limit.
             c.maxLife = 2 * kTwoTo20 + 2, c.minLife = 2 * kTwoTo20 + 1;
         })},
        {"fixed x speed INT32_MAX",
         fixedRollsWith([](EmitterSetup& c) { c.maxVelocity.x = c.minVelocity.x = kMaxInt; })},
        {"fixed x speed 2^20 + 1",
         fixedRollsWith([](EmitterSetup& c) { c.maxVelocity.x = c.minVelocity.x = kTwoTo20 + 1; })},
        {"fixed y speed -(2^20 + 1)", fixedRollsWith([](EmitterSetup& c) {
             // The draw count goes by magnitude: a fixed speed of -(2^20 + 1) needs as many draws
             // as the positive one.
             c.maxVelocity.y = c.minVelocity.y = -(kTwoTo20 + 1);
         })},
        {"y speed -INT32_MAX, lower -INT32_MAX + 1 (2^30 draws)",
         fixedRollsWith(
             [](EmitterSetup& c) { c.maxVelocity.y = -kMaxInt, c.minVelocity.y = -kMaxInt + 1; })},
    };
    // An empty emitter that already holds a stored configuration, and a populated one.
    Particles empty;
    // Building and then releasing leaves null list pointers beside a stored configuration, so a
    // rejected setup that overwrites it is noticed.
    printedBy([&] {
        configure(fixedRolls(), &empty);
        DeleteParticle(&empty);
    });
    Particles populated;
    printedBy([&] { configure(fixedRolls(), &populated); });
    // A build leaves current at the newest node; moving it to the head makes an unwanted reset
    // visible.
    populated.current = populated.head;

    for (const auto& row : cases) {
        for (Particles* e : {&empty, &populated}) {
            SCOPED_TRACE(testing::Message()
                         << row.first << (e == &empty ? ", empty" : ", populated"));
            EmitterState before;
            captureState(*e, &before);
            int result = -1;
            EXPECT_EQ("", printedBy([&] { result = configure(row.second, e); }));
            EXPECT_EQ(kResultInvalid, result);
            // Unlike a refusal, an invalid setup must not even be stored, with or without a pool.
            expectUnchanged(before, *e);
        }
    }
}

// The expected speeds and life hold for all three particles of a row, because its setup leaves the
// rolls one outcome.
struct SoundCase {
    const char* name;
    EmitterSetup config;
    float vx;
    float vy;
    int life;
};

TEST(InitParticle, AcceptsEverySoundConfiguration) {
    // The edge rows expect fixed results: a minLife of 0 or below gives life 0 even when maxLife
    // is lower still, and an upper speed bound of 0 gives speed 0 whatever the lower bound is.
    const std::vector<SoundCase> cases = {
        {"fixed rolls", fixedRolls(), 0.4f, -0.6f, 30},
        {"minLife and maxLife 0",
         fixedRollsWith([](EmitterSetup& c) { c.maxLife = 0, c.minLife = 0; }), 0.4f, -0.6f, 0},
        {"minLife negative, maxLife below it",
         fixedRollsWith([](EmitterSetup& c) { c.maxLife = -10, c.minLife = -5; }), 0.4f, -0.6f, 0},
        {"upper bounds 0 ignore the lower ones", fixedRollsWith([](EmitterSetup& c) {
             c.maxVelocity = {0, 0}, c.minVelocity = {100, -100};
         }),
         0.0f, 0.0f, 30},
        {"lower bounds across zero", fixedRollsWith([](EmitterSetup& c) {
             // The upper bounds stay 4 and -6, so both lower bounds have the opposite sign, and
             // the expected speed is 0.
             c.minVelocity = {-4, 6};
         }),
         0.0f, 0.0f, 30},
        {"largest upper bounds with lower bounds 0", fixedRollsWith([](EmitterSetup& c) {
             // INT32_MIN + 1 is the lowest upper bound that passes. With lower bounds of 0 the
             // speeds come out as 0, so these extremes need no long roll.
             c.maxVelocity = {kMaxInt, kMinInt + 1}, c.minVelocity = {0, 0};
         }),
         0.0f, 0.0f, 30},
        {"bounds of one tenth", fixedRollsWith([](EmitterSetup& c) {
             c.maxVelocity = c.minVelocity = {1, -1};
         }),
         0.1f, -0.1f, 30},
        // Exactly 2^20 draws on average is still accepted, and rolls as before.
        {"fixed life 2^20",
         fixedRollsWith([](EmitterSetup& c) { c.maxLife = c.minLife = 1 << 20; }), 0.4f, -0.6f,
         1 << 20},
        {"fixed speeds 2^20 and -2^20", fixedRollsWith([](EmitterSetup& c) {
             // A bound of 2^20 with one outcome takes 2^20 / 1 draws, exactly the limit; 1048576
             // tenths make the speed 104857.6.
             c.maxVelocity = c.minVelocity = {1 << 20, -(1 << 20)};
         }),
         104857.6f, -104857.6f, 30},
    };
    for (const SoundCase& row : cases) {
        SCOPED_TRACE(row.name);
        Particles e;
        int result = -1;
        EXPECT_EQ(kAllocationLine, printedBy([&] { result = configure(row.config, &e); }));
        EXPECT_EQ(kResultDone, result);
        expectStored(row.config, e);
        const std::vector<const Particle*> nodes = listOf(e);
        // Three is the particleCount of fixedRolls, which no row changes.
        ASSERT_EQ(3u, nodes.size());
        for (const Particle* p : nodes) {
            EXPECT_EQ(row.vx, p->vx);
            EXPECT_EQ(row.vy, p->vy);
            EXPECT_EQ(row.life, p->life);
            EXPECT_EQ(1, p->width);
        }

        // On a populated emitter the same configuration is stored and the build refused.
        Particles populated;
        printedBy([&] { configure(EmitterSetup{}, &populated); });
        const std::vector<const Particle*> kept = listOf(populated);
        EXPECT_EQ("", printedBy([&] { result = configure(row.config, &populated); }));
        EXPECT_EQ(kResultRefused, result);
        expectStored(row.config, populated);
        // The old pool is not released in between, so equal addresses mean the very same nodes.
        EXPECT_EQ(kept, listOf(populated));
    }
}

}  // namespace
