// Spawning: the seeded speed, life and size rolls of initialise, resetMainCode and reset.
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <set>
#include <vector>

#include "emitter_expectations.h"
#include "reference_rolls.h"

using glintkit_test::expectedFirstSpawn;
using glintkit_test::expectedRespawn;
using glintkit_test::ExpectedSpawn;
using glintkit_test::nth;
using Motewerk::initialise;
using Motewerk::kResetCurrent;
using Motewerk::kResetFromHead;
using Motewerk::kSpawnInactive;
using Motewerk::kSpawnKeepActive;
using Motewerk::Particle;
using Motewerk::Particles;
using Motewerk::particleVelocity;
using Motewerk::reset;
using Motewerk::resetMainCode;

namespace {

// Predicts spawns with the reference rolls and compares them exactly with what the library does.
// The usual path is to compute the prediction for the next seed, keep the number std::rand() gives
// after it, put the generator in a known state, spawn, then compare the following number and the
// particle's members. Equal following numbers show that the library drew as often as the
// reference. The seed goes up by one per spawn and is shared between emitters, so tests that
// predict seeds count from 1 and must account for every spawn in order.
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();

// A seed for the generator that no spawn of a test reaches, to tell its sequence apart.
constexpr unsigned kOutsideSeed = 777;

// A sound configuration in which every roll draws.
void configure(Particles* e) {
    e->maxLife = 50;
    e->minLife = 40;
    e->maxSize = 5;
    // Speed bounds are in tenths: these give 0.3 to 1.0 along x and 0.5 to 2.0 along y. The lower
    // bounds lie strictly between zero and the upper ones, because a lower bound of 0 would take
    // no draw.
    e->maxVelocity = {10, 20};
    e->minVelocity = {3, 5};
    e->origin = {320, 7, -2, 1};
    // The start values 1, 0.5 and 0.25 and the alpha of 0.75 all differ, so a mixed-up channel
    // fails expectAtOriginWithStartColour.
    e->red = {1.0f, 0.0f};
    e->green = {0.5f, 1.0f};
    e->blue = {0.25f, 0.0f};
    e->alpha = 0.75f;
}

// Appends count zeroed particles to the emitter's list, owned by it from now on; current and
// newest are left at the first and the last particle.
void addParticles(Particles* e, int count) {
    // Starts from the end of the list already there, so a second call appends. On an empty emitter
    // tail stays null and the first new particle becomes the head.
    Particle* tail = e->head;
    while (tail != nullptr && tail->next != nullptr)
        tail = tail->next;
    for (int i = 0; i < count; ++i) {
        Particle* p = new Particle{};
        (tail == nullptr ? e->head : tail->next) = p;
        tail = p;
    }
    // Spawns act on current, so they hit the head until a test moves the cursor.
    e->current = e->head;
    e->newest = tail;
}

// Holds after a first spawn and after a respawn alike. The conversion to float loses nothing for
// the small whole numbers of configure, so the comparison can be exact.
void expectAtOriginWithStartColour(const Particles& e, const Particle& p) {
    EXPECT_EQ(static_cast<float>(e.origin.x), p.x);
    EXPECT_EQ(static_cast<float>(e.origin.y), p.y);
    EXPECT_EQ(static_cast<float>(e.origin.z), p.z);
    EXPECT_EQ(e.red.start, p.r);
    EXPECT_EQ(e.green.start, p.g);
    EXPECT_EQ(e.blue.start, p.b);
    EXPECT_EQ(e.alpha, p.a);
}

// Leaves the size out, because a respawn keeps the old one; tests of initialise compare the width
// themselves. The rolled life must land in both life and lifeSpan.
void expectRolls(const ExpectedSpawn& want, const Particle& p) {
    EXPECT_EQ(want.vx, p.vx);
    EXPECT_EQ(want.vy, p.vy);
    EXPECT_EQ(want.life, p.life);
    EXPECT_EQ(want.life, p.lifeSpan);
}

// The second particle is there to show that a spawn keeps the link to the next one and leaves the
// cursor on the head.
TEST(Initialise, ReseedsThenRollsSpeedXSpeedYLifeAndSize) {
    Particles e;
    configure(&e);
    addParticles(&e, 2);
    Particle* second = e.head->next;
    e.head->active = true;
    for (unsigned seed = 1; seed <= 5; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const ExpectedSpawn want = expectedFirstSpawn(e, seed);
        // The reference has just rolled from this seed, so this is the number after its last draw.
        // One draw too many or too few in initialise shows here even when the members match.
        const int next = std::rand();
        // The reseed makes the spawn independent of the generator's state before it.
        std::srand(kOutsideSeed);
        initialise(&e, kSpawnKeepActive);
        EXPECT_EQ(next, std::rand());

        const Particle& p = *e.head;
        expectAtOriginWithStartColour(e, p);
        expectRolls(want, p);
        EXPECT_EQ(want.width, p.width);
        EXPECT_EQ(want.width, p.height);
        EXPECT_TRUE(p.active);
        EXPECT_EQ(second, p.next);
        EXPECT_EQ(e.head, e.current);
    }
}

TEST(ResetMainCode, RollsLifeFromTheRunningSequenceThenReseedsForTheSpeeds) {
    Particles e;
    configure(&e);
    addParticles(&e, 1);
    Particle& p = *e.head;
    // 9 lies outside the 1 to 5 that maxSize 5 allows, so a size rolled by mistake cannot pass for
    // the kept one.
    p.width = p.height = 9;
    for (unsigned seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        p.active = seed % 2 == 0;
        // -1 is neither an origin coordinate nor a start colour of configure, so a member the
        // respawn fails to write is noticed.
        p.x = p.y = p.z = p.r = p.g = p.b = p.a = -1.0f;
        // The respawn's life comes from the sequence already running, so the generator needs the
        // same state before the prediction and before the real call. The rounds use 778 to 781,
        // which gives each its own sequence.
        std::srand(kOutsideSeed + seed);
        const ExpectedSpawn want = expectedRespawn(e, seed);
        const int next = std::rand();
        std::srand(kOutsideSeed + seed);
        resetMainCode(&e);
        EXPECT_EQ(next, std::rand());

        expectAtOriginWithStartColour(e, p);
        expectRolls(want, p);
        EXPECT_EQ(9, p.width);
        EXPECT_EQ(9, p.height);
        EXPECT_EQ(seed % 2 == 0, p.active);
        EXPECT_EQ(nullptr, p.next);
    }
}

TEST(ResetMainCode, AfterAFirstSpawnContinuesThatSpawnsSequence) {
    Particles e;
    configure(&e);
    addParticles(&e, 1);
    // No reseed by the test stands between the two spawns: the respawn must take its life from the
    // number after the first spawn's size roll.
    initialise(&e, kSpawnInactive);
    resetMainCode(&e);
    const int next = std::rand();

    // Replays the first spawn, which seeds with 1, in its order of draws. The results are dropped;
    // the calls only bring the generator to where the respawn takes over. expectedRespawn then
    // rolls the life from there and reseeds with 2 for the speeds.
    std::srand(1);
    glintkit_test::referenceSpeed(10, 3);
    glintkit_test::referenceSpeed(20, 5);
    glintkit_test::referenceLife(50, 40);
    glintkit_test::referenceSize(5);
    const ExpectedSpawn want = expectedRespawn(e, 2);
    EXPECT_EQ(std::rand(), next);
    expectRolls(want, *e.head);
}

TEST(SpeedRoll, AxesThatNeedNoRollDrawNothing) {
    // x: upper bound 0 ignores the lower bound; y: lower bound 0 is reached without a draw;
    // minLife 0 needs no life roll. The size is then the seed's first number.
    Particles e;
    configure(&e);
    e.maxVelocity = {0, 10};
    e.minVelocity = {8, 0};
    e.minLife = 0;
    addParticles(&e, 1);
    std::srand(1);
    // initialise will seed with 1 as well. Its only draw, the size, must take the first number,
    // which leaves the second for the check after it.
    const int first = std::rand();
    const int second = std::rand();

    initialise(&e, kSpawnKeepActive);
    EXPECT_EQ(second, std::rand());
    EXPECT_EQ(0.0f, e.head->vx);
    EXPECT_EQ(0.0f, e.head->vy);
    EXPECT_EQ(0, e.head->life);
    EXPECT_EQ(0, e.head->lifeSpan);
    // The remainder is 0 to 4 and sizes start at 1: a first number of 17 would give 17 % 5 + 1 =
    // 3.
    EXPECT_EQ(first % 5 + 1, e.head->width);
}

// A pair of signed bounds in tenths and the exact speeds they allow. An upper bound of 3 over a
// lower one of 1 allows 0.1, 0.2 and 0.3. A lower bound of 0, or of the opposite sign to the upper
// one, pins the axis to 0.
struct SpeedCase {
    const char* name;
    particleVelocity maxVelocity;
    particleVelocity minVelocity;
    std::set<float> xs;  // every speed the axis may take, each to be seen
    std::set<float> ys;
};

TEST(SpeedRoll, TakesEveryValueOfTheRangeAndNoOther) {
    const std::vector<SpeedCase> cases = {
        {"x off, y 0.8 to 1.0", {0, 10}, {0, 8}, {0.0f}, {0.8f, 0.9f, 1.0f}},
        {"y -0.8 to -1.0", {0, -10}, {0, -8}, {0.0f}, {-0.8f, -0.9f, -1.0f}},
        {"lower bound 0", {10, -10}, {0, 0}, {0.0f}, {0.0f}},
        {"lower bound across zero", {10, -10}, {-5, 5}, {0.0f}, {0.0f}},
        {"lower bound at the upper", {3, -3}, {3, -3}, {0.3f}, {-0.3f}},
        {"whole range", {3, -2}, {1, -1}, {0.1f, 0.2f, 0.3f}, {-0.1f, -0.2f}},
    };
    Particles e;
    configure(&e);
    // A minLife of 0 takes no draw, which leaves the speeds and the size as the only rolls.
    e.minLife = 0;
    addParticles(&e, 1);
    // Not reset between cases, because the library's count runs on: six cases of 60 spawns use
    // seeds 1 to 360.
    unsigned seed = 0;
    for (const SpeedCase& c : cases) {
        SCOPED_TRACE(c.name);
        e.maxVelocity = c.maxVelocity;
        e.minVelocity = c.minVelocity;
        std::set<float> xs, ys;
        for (int spawn = 0; spawn < 60; ++spawn) {
            const ExpectedSpawn want = expectedFirstSpawn(e, ++seed);
            const int next = std::rand();
            initialise(&e, kSpawnKeepActive);
            ASSERT_EQ(next, std::rand()) << "seed " << seed;
            ASSERT_EQ(want.vx, e.head->vx) << "seed " << seed;
            ASSERT_EQ(want.vy, e.head->vy) << "seed " << seed;
            xs.insert(e.head->vx);
            ys.insert(e.head->vy);
        }
        // Comparing sets works both ways: a speed outside the range fails, and so does a speed of
        // the range that none of the 60 spawns took.
        EXPECT_EQ(c.xs, xs);
        EXPECT_EQ(c.ys, ys);
    }
}

TEST(LifeRoll, LiesBetweenMinLifeAndMaxLifeOnEverySpawn) {
    Particles e;
    configure(&e);
    addParticles(&e, 1);
    std::set<int> lives;
    // Each round is a first spawn and a respawn, which use two seeds; the last round takes 299 and
    // 300.
    for (unsigned seed = 1; seed <= 300; seed += 2) {
        // Both predictions come before either spawn. The second rolls its life where the first
        // left the generator, just as resetMainCode follows initialise below, so no other draw or
        // reseed may slip in between either pair.
        const ExpectedSpawn first = expectedFirstSpawn(e, seed);
        const ExpectedSpawn again = expectedRespawn(e, seed + 1);
        initialise(&e, kSpawnKeepActive);
        ASSERT_EQ(first.life, e.head->life) << "seed " << seed;
        lives.insert(e.head->life);
        resetMainCode(&e);
        ASSERT_EQ(again.life, e.head->life) << "seed " << seed + 1;
        ASSERT_EQ(e.head->life, e.head->lifeSpan);
        lives.insert(e.head->life);
    }
    EXPECT_EQ((std::set<int>{40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50}), lives);
}

TEST(SizeRoll, IsRolledByInitialiseOnlyAndKeptByRespawns) {
    Particles e;
    configure(&e);
    addParticles(&e, 1);
    std::set<int> widths;
    unsigned seed = 0;
    for (int spawn = 0; spawn < 60; ++spawn) {
        const ExpectedSpawn want = expectedFirstSpawn(e, ++seed);
        initialise(&e, kSpawnKeepActive);
        ASSERT_EQ(want.width, e.head->width);
        ASSERT_EQ(e.head->width, e.head->height);
        widths.insert(e.head->width);
        const int width = e.head->width;
        // A respawn uses up a seed although it rolls no size, so seed moves along: the first spawn
        // has seed 1, its respawns 2 to 4, and the next first spawn 5.
        for (int respawn = 0; respawn < 3; ++respawn, ++seed)
            resetMainCode(&e);
        ASSERT_EQ(width, e.head->width);
        ASSERT_EQ(width, e.head->height);
    }
    EXPECT_EQ((std::set<int>{1, 2, 3, 4, 5}), widths);
}

TEST(SpawnSeed, IsSharedByAllEmitters) {
    Particles a;
    Particles b;
    configure(&a);
    configure(&b);
    // The ranges differ from those of a, so that rolling from the other emitter's members would
    // show.
    b.maxVelocity = {-7, 30};
    b.minVelocity = {-1, 2};
    b.minLife = 1;
    b.maxSize = 20;
    addParticles(&a, 1);
    addParticles(&b, 1);

    // Seeds 1 to 6 in the order of the spawns: a, b, b, a, then respawns of b and a.
    const struct {
        Particles* emitter;
        bool first;
    } spawns[] = {{&a, true}, {&b, true}, {&b, true}, {&a, true}, {&b, false}, {&a, false}};
    unsigned seed = 0;
    for (const auto& s : spawns) {
        SCOPED_TRACE(testing::Message() << "seed " << seed + 1);
        // Matters for the respawns, whose life comes from the running sequence; a first spawn
        // reseeds before it draws.
        std::srand(kOutsideSeed);
        // Only one branch is evaluated, so seed moves by one per spawn. With a count per emitter,
        // b's first spawn would use seed 1 and not the 2 expected here.
        const ExpectedSpawn want =
            s.first ? expectedFirstSpawn(*s.emitter, ++seed) : expectedRespawn(*s.emitter, ++seed);
        const int next = std::rand();
        std::srand(kOutsideSeed);
        if (s.first) {
            initialise(s.emitter, kSpawnKeepActive);
        } else {
            resetMainCode(s.emitter);
        }
        EXPECT_EQ(next, std::rand());
        expectRolls(want, *s.emitter->head);
        if (s.first) {
            EXPECT_EQ(want.width, s.emitter->head->width);
        }
    }
}

TEST(Reset, FromHeadRespawnsAllButTheLastParticle) {
    Particles e;
    configure(&e);
    addParticles(&e, 3);
    for (int i = 0; i < 3; ++i) {
        Particle* p = nth(e, i);
        // Marks each particle with values a respawn must overwrite (x, life) and values it must
        // keep (size, active). The middle one is inactive, to show that it is respawned all the
        // same.
        p->x = 1000.0f + static_cast<float>(i);
        p->width = p->height = 7 + i;
        p->active = i != 1;
        p->life = p->lifeSpan = -5;
    }
    const Particle last = *nth(e, 2);
    // With the cursor past the head, the test fails if the walk begins at the cursor.
    e.current = nth(e, 1);

    std::srand(kOutsideSeed);
    // The respawns chain, so the predictions must be made in this order: the first takes its life
    // from the outside sequence and reseeds with 1, the second takes its life after the first
    // one's speeds and reseeds with 2.
    const ExpectedSpawn first = expectedRespawn(e, 1);
    const ExpectedSpawn second = expectedRespawn(e, 2);
    const int next = std::rand();
    std::srand(kOutsideSeed);
    reset(&e, kResetFromHead);
    EXPECT_EQ(next, std::rand());

    EXPECT_EQ(nth(e, 2), e.current);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(testing::Message() << "particle " << i);
        const Particle& p = *nth(e, i);
        expectAtOriginWithStartColour(e, p);
        expectRolls(i == 0 ? first : second, p);
        EXPECT_EQ(7 + i, p.width);
        EXPECT_EQ(7 + i, p.height);
        EXPECT_EQ(i != 1, p.active);
    }
    glintkit_test::expectSameParticle(last, *nth(e, 2));
    EXPECT_EQ(nullptr, nth(e, 2)->next);
}

TEST(Reset, FromHeadOnASingleParticleRespawnsNothing) {
    Particles e;
    configure(&e);
    addParticles(&e, 1);
    e.head->x = 5.0f;
    // Shows that this mode finds its start from the head and sets the cursor itself, even with
    // nothing to respawn.
    e.current = nullptr;
    const Particle before = *e.head;
    std::srand(kOutsideSeed);
    const int first = std::rand();
    std::srand(kOutsideSeed);

    reset(&e, kResetFromHead);
    EXPECT_EQ(first, std::rand());
    EXPECT_EQ(e.head, e.current);
    glintkit_test::expectSameParticle(before, *e.head);

    // No spawn was counted: the next one still seeds with 1.
    const ExpectedSpawn want = expectedFirstSpawn(e, 1);
    initialise(&e, kSpawnKeepActive);
    expectRolls(want, *e.head);
}

TEST(Reset, CurrentRespawnsOnlyTheParticleAtTheCursor) {
    Particles e;
    configure(&e);
    addParticles(&e, 3);
    nth(e, 1)->width = 4;
    // The middle particle has a neighbour on each side, so a respawn that starts at the head or
    // runs on past the cursor changes one of the copies below.
    e.current = nth(e, 1);
    const Particle firstBefore = *nth(e, 0);
    const Particle lastBefore = *nth(e, 2);

    std::srand(kOutsideSeed);
    const ExpectedSpawn want = expectedRespawn(e, 1);
    const int next = std::rand();
    std::srand(kOutsideSeed);
    reset(&e, kResetCurrent);
    EXPECT_EQ(next, std::rand());

    EXPECT_EQ(nth(e, 1), e.current);
    expectAtOriginWithStartColour(e, *nth(e, 1));
    expectRolls(want, *nth(e, 1));
    EXPECT_EQ(4, nth(e, 1)->width);
    glintkit_test::expectSameParticle(firstBefore, *nth(e, 0));
    glintkit_test::expectSameParticle(lastBefore, *nth(e, 2));
}

TEST(Reset, OtherModesDoNothing) {
    Particles e;
    configure(&e);
    addParticles(&e, 3);
    e.current = nth(e, 1);
    glintkit_test::EmitterState before;
    glintkit_test::captureState(e, &before);
    for (int mode : {0, 1, 6, 9, 10, 11, -7, -8}) {
        SCOPED_TRACE(testing::Message() << "mode " << mode);
        std::srand(kOutsideSeed);
        const int first = std::rand();
        std::srand(kOutsideSeed);
        reset(&e, mode);
        EXPECT_EQ(first, std::rand());
        glintkit_test::expectUnchanged(before, e);
    }
    // The ignored modes must not use up a seed either, so the first real spawn still gets 1. It
    // acts on the middle particle, where the cursor was left.
    const ExpectedSpawn want = expectedFirstSpawn(e, 1);
    initialise(&e, kSpawnKeepActive);
    expectRolls(want, *e.current);
}

TEST(Initialise, ClearsActiveOnlyInTheInactiveMode) {
    const struct {
        bool activeBefore;
        int mode;
        bool activeAfter;
    } cases[] = {{true, kSpawnKeepActive, true},
                 {false, kSpawnKeepActive, false},
                 {true, kSpawnInactive, false},
                 {false, kSpawnInactive, false},
                 {true, 0, true}};
    Particles e;
    configure(&e);
    addParticles(&e, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", active " << c.activeBefore);
        // Set afresh for each case, because the spawn of an earlier one may have cleared it.
        e.head->active = c.activeBefore;
        initialise(&e, c.mode);
        EXPECT_EQ(c.activeAfter, e.head->active);
    }
}

TEST(Spawning, WithoutACurrentParticleDoesNothing) {
    Particles populated;
    configure(&populated);
    addParticles(&populated, 3);
    populated.current = nullptr;
    Particles empty;
    configure(&empty);

    for (Particles* e : {&populated, &empty}) {
        SCOPED_TRACE(e == &empty ? "empty emitter" : "populated emitter");
        glintkit_test::EmitterState before;
        glintkit_test::captureState(*e, &before);
        std::srand(kOutsideSeed);
        const int first = std::rand();
        std::srand(kOutsideSeed);
        initialise(e, kSpawnKeepActive);
        initialise(e, kSpawnInactive);
        resetMainCode(e);
        reset(e, kResetCurrent);
        // Left out for the populated emitter: this mode starts at the head, so it would respawn
        // the first two particles despite the null cursor.
        if (e == &empty)
            reset(e, kResetFromHead);
        EXPECT_EQ(first, std::rand());
        glintkit_test::expectUnchanged(before, *e);
    }

    // With a cursor again, the spawn must get seed 1, which shows that the calls above counted
    // none.
    populated.current = populated.head;
    const ExpectedSpawn want = expectedFirstSpawn(populated, 1);
    initialise(&populated, kSpawnKeepActive);
    expectRolls(want, *populated.head);
}

// Members set by hand past what a configuration check accepts: each roll clamps its own bound.
struct UnsoundCase {
    const char* name;
    int maxLife;
    int minLife;
    int maxSize;
    particleVelocity maxVelocity;
    particleVelocity minVelocity;
    int width;  // expected after initialise
    int life;   // expected after initialise and after resetMainCode
    float vx;
    float vy;
};

TEST(UnsoundMembers, ClampTheBoundOfTheirRoll) {
    // Each row leaves its rolls one possible result, so no seed is predicted and the same values
    // hold after the respawn. A maxSize below 1 counts as 1, a maxLife below minLife gives
    // minLife, and a lower speed bound past the upper one is taken as the upper: 20 against 10
    // gives 1.0.
    const std::vector<UnsoundCase> cases = {
        {"maxSize 0", 10, 10, 0, {1, 1}, {1, 1}, 1, 10, 0.1f, 0.1f},
        {"maxSize negative", 10, 10, -4, {1, 1}, {1, 1}, 1, 10, 0.1f, 0.1f},
        {"maxLife 0 under minLife 5", 0, 5, 1, {1, 1}, {1, 1}, 1, 5, 0.1f, 0.1f},
        {"maxLife 3 under minLife 5", 3, 5, 1, {1, 1}, {1, 1}, 1, 5, 0.1f, 0.1f},
        {"maxLife negative under minLife 5", -7, 5, 1, {1, 1}, {1, 1}, 1, 5, 0.1f, 0.1f},
        {"lower speed bounds past the upper", 10, 10, 1, {10, -10}, {20, -20}, 1, 10, 1.0f, -1.0f},
        {"lower speed bounds far past the upper",
         10,
         10,
         1,
         {-4, 6},
         {-90000, 1 << 30},
         1,
         10,
         -0.4f,
         0.6f},
    };
    for (const UnsoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        Particles e;
        configure(&e);
        e.maxLife = c.maxLife;
        e.minLife = c.minLife;
        e.maxSize = c.maxSize;
        e.maxVelocity = c.maxVelocity;
        e.minVelocity = c.minVelocity;
        addParticles(&e, 1);
        initialise(&e, kSpawnKeepActive);
        EXPECT_EQ(c.width, e.head->width);
        EXPECT_EQ(c.width, e.head->height);
        EXPECT_EQ(c.life, e.head->life);
        EXPECT_EQ(c.vx, e.head->vx);
        EXPECT_EQ(c.vy, e.head->vy);
        resetMainCode(&e);
        EXPECT_EQ(c.life, e.head->life);
        EXPECT_EQ(c.life, e.head->lifeSpan);
        EXPECT_EQ(c.vx, e.head->vx);
        EXPECT_EQ(c.vy, e.head->vy);
        // The members themselves are left as the caller set them.
        EXPECT_EQ(c.maxSize, e.maxSize);
        EXPECT_EQ(c.maxLife, e.maxLife);
        EXPECT_EQ(c.minVelocity.x, e.minVelocity.x);
    }
}

TEST(UnsoundMembers, MostNegativeUpperSpeedBoundRollsWithoutOverflow) {
    Particles e;
    configure(&e);
    // The lowest 32-bit integer has no positive counterpart in its type, so a roll that simply
    // negated it would overflow.
    e.maxVelocity = {kMinInt, kMinInt};
    e.minVelocity = {-8, 0};
    addParticles(&e, 1);
    for (int spawn = 0; spawn < 20; ++spawn) {
        initialise(&e, kSpawnKeepActive);
        ASSERT_TRUE(std::isfinite(e.head->vx));
        EXPECT_LE(e.head->vx, -0.8f);
        // The upper bound of -2147483648 tenths is about -2.147e8, just inside this limit; the
        // lower bound of -8 tenths gives the -0.8 at the other end.
        EXPECT_GE(e.head->vx, -2.2e8f);
        EXPECT_EQ(0.0f, e.head->vy);
        resetMainCode(&e);
        EXPECT_LE(e.head->vx, -0.8f);
    }
}

}  // namespace
