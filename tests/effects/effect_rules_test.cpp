// checkEmitter against the real InitParticle: the same verdict for every row, and the cause of
// each refusal.
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using Motewerk::buildEmitter;
using Motewerk::checkEmitter;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::InitParticle;
using Motewerk::kResultDone;
using Motewerk::kResultInvalid;
using Motewerk::Particles;

namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMinInt = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kDraws = 1 << 20;  // the most draws a roll may need on average

// The expected cause doubles as the expected verdict: an empty one means that the emitter is
// accepted and that no message is written.
struct Row {
    const char* name;
    EffectEmitter emitter;
    std::string cause;  // empty: accepted
};

// A one-particle emitter, so that accepted rows with slow rolls build quickly.
EffectEmitter one() {
    EffectEmitter e = EffectEmitter{};
    e.particles = 1;
    return e;
}

// Each call changes its own fresh copy of one(), so a row names just the values it moves away from
// the defaults and cannot disturb another row.
template <typename Change>
EffectEmitter with(Change change) {
    EffectEmitter e = one();
    change(e);
    return e;
}

// The bounds come in pairs, the last value accepted and the first one refused, so that a limit
// that shifts by one fails a row. The messages are compared in full, which makes their wording
// part of the test.
std::vector<Row> rows() {
    // The number is kDraws written out, so the two have to change together.
    const std::string tooMany = ": a spawn would need more than 1048576 random draws on average";
    return {
        {"defaults", one(), ""},
        {"count 0", with([](EffectEmitter& e) { e.particles = 0; }),
         "\"particles\" must be at least 1, not 0"},
        {"count below 0", with([](EffectEmitter& e) { e.particles = -1; }),
         "\"particles\" must be at least 1, not -1"},
        {"count INT32_MIN", with([](EffectEmitter& e) { e.particles = kMinInt; }),
         "\"particles\" must be at least 1, not -2147483648"},
        {"life max below min", with([](EffectEmitter& e) { e.maxLife = 39; }),
         "\"life.max\" must be at least \"life.min\" (40), not 39"},
        {"life min 0 ignores max", with([](EffectEmitter& e) {
             // A lower bound of 0 switches the upper one off: -5 is below 0 and would otherwise be
             // refused like the 39 in the row above.
             e.minLife = 0;
             e.maxLife = -5;
         }),
         ""},
        {"fixed life", with([](EffectEmitter& e) { e.minLife = e.maxLife = 50; }), ""},
        {"fixed life at the limit", with([](EffectEmitter& e) { e.minLife = e.maxLife = kDraws; }),
         ""},
        {"fixed life past the limit",
         with([](EffectEmitter& e) { e.minLife = e.maxLife = kDraws + 1; }),
         "\"life.min\" 1048577 is too close to \"life.max\" 1048577" + tooMany},
        // 2^21 / 2 draws is exactly the limit; (2^21 + 1) / 2 is just past it.
        {"two lives at the limit", with([](EffectEmitter& e) {
             // The expected draws are the upper bound divided by the count of values from lower to
             // upper. Here 2097151 and 2097152 are both allowed, which gives 2097152 / 2 =
             // 1048576. A fixed life leaves one value, so its limit is kDraws itself.
             e.maxLife = 2 * kDraws;
             e.minLife = e.maxLife - 1;
         }),
         ""},
        {"two lives past the limit", with([](EffectEmitter& e) {
             // One frame more gives 2097153 / 2 = 1048576.5, which is over the limit by half a
             // draw.
             e.maxLife = 2 * kDraws + 1;
             e.minLife = e.maxLife - 1;
         }),
         "\"life.min\" 2097152 is too close to \"life.max\" 2097153" + tooMany},
        {"largest fixed life", with([](EffectEmitter& e) { e.minLife = e.maxLife = kMaxInt; }),
         "\"life.min\" 2147483647 is too close to \"life.max\" 2147483647" + tooMany},
        {"size 0", with([](EffectEmitter& e) { e.maxSize = 0; }),
         "\"maxSize\" must be at least 1, not 0"},
        {"size below 0", with([](EffectEmitter& e) { e.maxSize = -4; }),
         "\"maxSize\" must be at least 1, not -4"},
        {"speed x crossed", with([](EffectEmitter& e) {
             e.maxSpeed.x = 10;
             e.minSpeed.x = 11;
         }),
         "\"speed.min.x\" must be at most \"speed.max.x\" (10), not 11"},
        {"speed y crossed downward", with([](EffectEmitter& e) {
             // For a negative speed the comparison turns round: the "max" bound is the one farther
             // from zero, so -11 lies outside 0 to -10, while the -8 of the next row lies inside.
             e.maxSpeed.y = -10;
             e.minSpeed.y = -11;
         }),
         "\"speed.min.y\" must be at least \"speed.max.y\" (-10) for a negative speed, not -11"},
        {"speed downward", with([](EffectEmitter& e) {
             e.maxSpeed.y = -10;
             e.minSpeed.y = -8;
         }),
         ""},
        {"speed bounds of opposite signs", with([](EffectEmitter& e) {
             // Bounds on either side of zero still meet the rule for the sign of the upper one: -5
             // is at most 10, and 5 is at least -10.
             e.maxSpeed.x = 10;
             e.minSpeed.x = -5;
             e.maxSpeed.y = -10;
             e.minSpeed.y = 5;
         }),
         ""},
        {"speed upper 0 ignores lower", with([](EffectEmitter& e) { e.minSpeed.x = kMaxInt; }), ""},
        {"speed upper INT32_MIN", with([](EffectEmitter& e) {
             // The lower bound of 0 crosses nothing, so the upper value alone causes the refusal.
             // It is the one 32-bit value whose negation does not fit in 32 bits; the next row
             // shows that its neighbour, -2147483647, is accepted.
             e.maxSpeed.y = kMinInt;
             e.minSpeed.y = 0;
         }),
         "\"speed.max.y\" must be above -2147483648"},
        {"speed largest downward", with([](EffectEmitter& e) {
             // A large bound is no trouble by itself: with a lower bound of 0 almost every draw
             // fits, so the draw limit is not reached.
             e.maxSpeed.x = kMinInt + 1;
             e.minSpeed.x = 0;
         }),
         ""},
        {"fixed speed at the limit",
         with([](EffectEmitter& e) { e.maxSpeed.x = e.minSpeed.x = kDraws; }), ""},
        {"fixed speed past the limit",
         with([](EffectEmitter& e) { e.maxSpeed.x = e.minSpeed.x = kDraws + 1; }),
         "\"speed.min.x\" 1048577 is too close to \"speed.max.x\" 1048577" + tooMany},
        {"fixed downward speed past the limit",
         with([](EffectEmitter& e) { e.maxSpeed.y = e.minSpeed.y = -(kDraws + 1); }),
         "\"speed.min.y\" -1048577 is too close to \"speed.max.y\" -1048577" + tooMany},
        {"fixed downward speed at the limit",
         with([](EffectEmitter& e) { e.maxSpeed.y = e.minSpeed.y = -kDraws; }), ""},
        {"first refusal wins", with([](EffectEmitter& e) {
             // Both values are refused on their own, but the message names the particle count,
             // which fixes the order of the two checks.
             e.particles = 0;
             e.maxSize = 0;
         }),
         "\"particles\" must be at least 1, not 0"},
    };
}

// Each row goes through checkEmitter, InitParticle and buildEmitter, and all three have to agree
// with the row's cause. A rule changed in one of them alone fails here.
TEST(EffectRulesTest, CheckEmitterGivesInitParticlesVerdictAndTheCause) {
    for (const Row& row : rows()) {
        SCOPED_TRACE(row.name);
        EffectError error;
        // The marker text tells a message left alone from one that was cleared: an accepted
        // emitter must not write to the error at all.
        error.message = "untouched";
        const bool accepted = checkEmitter(row.emitter, &error);
        EXPECT_EQ(accepted, row.cause.empty());
        EXPECT_EQ(error.message, row.cause.empty() ? "untouched" : row.cause);
        // The error pointer is optional, and leaving it out must not change the verdict.
        EXPECT_EQ(checkEmitter(row.emitter, nullptr), row.cause.empty());

        // The real InitParticle's verdict on the same values.
        const EffectEmitter& e = row.emitter;
        Particles direct;
        // The upper bound goes before the lower one, for life and for speed alike. Swapped
        // arguments would test other values than the row's.
        EXPECT_EQ(InitParticle(e.maxLife, e.minLife, e.particles, e.gravity, e.maxSize,
                               {e.origin.x, e.origin.y, e.origin.z, 1}, e.red, e.green, e.blue,
                               e.alpha, e.maxSpeed, e.minSpeed, e.drag, e.userFlag, &direct),
                  row.cause.empty() ? kResultDone : kResultInvalid);

        // A new object starts without particles, so a head that is set shows that this build made
        // them, and a refused build must leave it null.
        Particles emitter;
        EXPECT_EQ(buildEmitter(row.emitter, &emitter, &error), row.cause.empty());
        EXPECT_EQ(emitter.head != nullptr, row.cause.empty());
    }
}

// The two bounds of each range and the two ends of each colour differ, so swapped arguments show
// up in the comparisons.
TEST(EffectRulesTest, BuildEmitterPassesEveryValueInInitParticlesUnits) {
    EffectEmitter e = EffectEmitter{};
    e.particles = 3;
    e.minLife = 10;
    e.maxLife = 30;
    e.maxSize = 7;
    e.gravity = 0.25f;
    e.origin = {11, -12, 13, 99};
    e.red = {0.1f, 0.2f};
    e.green = {0.3f, 0.4f};
    e.blue = {0.5f, 0.6f};
    e.alpha = 0.7f;
    // The x bounds are negative and the y bounds positive, so both directions pass through. On x
    // the upper bound is -5, the one farther from zero.
    e.minSpeed = {-2, 3};
    e.maxSpeed = {-5, 6};
    e.drag = 250;
    e.userFlag = true;
    Particles emitter;
    // A refused build would make the comparisons below meaningless, so the test stops here.
    ASSERT_TRUE(buildEmitter(e, &emitter, nullptr));
    EXPECT_EQ(emitter.particleCount, 3);
    EXPECT_EQ(emitter.minLife, 10);
    EXPECT_EQ(emitter.maxLife, 30);
    EXPECT_EQ(emitter.maxSize, 7);
    EXPECT_EQ(emitter.gravity, 0.25f);
    EXPECT_EQ(emitter.origin.x, 11);
    EXPECT_EQ(emitter.origin.y, -12);
    EXPECT_EQ(emitter.origin.z, 13);
    EXPECT_EQ(emitter.red.start, 0.1f);
    EXPECT_EQ(emitter.red.end, 0.2f);
    EXPECT_EQ(emitter.green.start, 0.3f);
    EXPECT_EQ(emitter.green.end, 0.4f);
    EXPECT_EQ(emitter.blue.start, 0.5f);
    EXPECT_EQ(emitter.blue.end, 0.6f);
    EXPECT_EQ(emitter.alpha, 0.7f);
    EXPECT_EQ(emitter.minVelocity.x, -2);
    EXPECT_EQ(emitter.minVelocity.y, 3);
    EXPECT_EQ(emitter.maxVelocity.x, -5);
    EXPECT_EQ(emitter.maxVelocity.y, 6);
    // The emitter counts drag in thousandths: 250 / 1000 = 0.25.
    EXPECT_EQ(emitter.drag, 0.25f);
    EXPECT_TRUE(emitter.userFlag);
    // The division is between whole numbers: 30 + 5 = 35, and 35 / 3 gives 11, not 11.67.
    EXPECT_EQ(emitter.emitInterval, 11.0f);  // (30 + 10 / 2) / 3
}

}  // namespace
