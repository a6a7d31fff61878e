// Keys of stops (the look over life) and the effect's own timeline keys, as a file holds them:
// the values read at chosen ages, what a saved file writes, and the errors at their places.
#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using Motewerk::Effect;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::EffectStops;

namespace {

// A version-2 file of one emitter whose members after "particles" are the given text.
std::string fileWith(const std::string& members, int version = 2,
                     const std::string& effectMembers = "") {
    return "{\"format\": \"glintkit-effect\", \"version\": " + std::to_string(version) + "," +
           effectMembers + "\n\"emitters\": [{\"particles\": 5,\n" + members + "}]}";
}

bool parse(const std::string& text, Effect* effect, EffectError* error) {
    return Motewerk::parseEffect(text, "t.json", effect, error);
}

struct AgeCase {
    EffectStops stops;
    double age;
    float expected;
};

TEST(EffectStopsTest, AValueAtAnAgeRunsLinearlyBetweenTheStopsAroundIt) {
    // Halfway between two stops gives their mean: at 0.25, 2 + (10 - 2) * 0.5 = 6, and at 0.75, 10
    // + (4 - 10) * 0.5 = 7.
    const EffectStops growing{{0.0f, {2.0f}}, {0.5f, {10.0f}}, {1.0f, {4.0f}}};
    // No stop at 0 or 1, so ages outside 0.25 to 0.75 take the nearest stop's value: 0.1 gives 1
    // and 0.9 gives 3.
    const EffectStops late{{0.25f, {1.0f}}, {0.75f, {3.0f}}};
    // Two stops may share an age, which makes a jump. At exactly 0.5 the later of the two counts,
    // so 0.49 gives 0 and 0.5 already gives 1.
    const EffectStops step{{0.0f, {0.0f}}, {0.5f, {0.0f}}, {0.5f, {1.0f}}, {1.0f, {1.0f}}};
    const std::vector<AgeCase> cases = {
        {growing, 0.0, 2.0f},  {growing, 0.25, 6.0f}, {growing, 0.5, 10.0f},
        {growing, 0.75, 7.0f}, {growing, 1.0, 4.0f},  {growing, -3.0, 2.0f},  // clamped
        {growing, 7.0, 4.0f},  {late, 0.0, 1.0f},     {late, 0.1, 1.0f},      // held before
        {late, 0.5, 2.0f},     {late, 0.9, 3.0f},     {step, 0.49, 0.0f},     // held after
        {step, 0.5, 1.0f},     {step, 0.51, 1.0f},    {{{0.3f, {5.0f}}}, 0.8, 5.0f},
    };
    for (const AgeCase& c : cases) {
        SCOPED_TRACE(c.age);
        EXPECT_FLOAT_EQ(Motewerk::sampleStops(c.stops, c.age)[0], c.expected);
    }
    // The three channels run independently: a quarter of the way, red falls from 1 to 0.75, green
    // rises from 0 to 0.25, and blue, equal at both stops, stays 0.5.
    const EffectStops colour{{0.0f, {1.0f, 0.0f, 0.5f}}, {1.0f, {0.0f, 1.0f, 0.5f}}};
    const std::array<float, 3> middle = Motewerk::sampleStops(colour, 0.25);
    EXPECT_FLOAT_EQ(middle[0], 0.75f);
    EXPECT_FLOAT_EQ(middle[1], 0.25f);
    EXPECT_FLOAT_EQ(middle[2], 0.5f);
}

TEST(EffectStopsTest, StopsAreReadIntoTheirMembersAndSavedOnOneLineInVersionTwo) {
    // The keys stand in another order than the saved text must have, and size has a lone stop away
    // from both ends, which is allowed.
    const std::string text = fileWith(
        "\"overLife\": {\"sizeFactor\": [[0, 1], [1, 0.5]], \"colour\": [[0, 1, 0.5, 0], "
        "[1, 0, 0, 1]], \"size\": [[0.5, 8]], \"alpha\": [[0, 0], [0.2, 1], [1, 0]]}");
    Effect effect;
    EffectError error;
    ASSERT_TRUE(parse(text, &effect, &error)) << error.text();
    const EffectEmitter& e = effect.emitters.at(0);
    ASSERT_EQ(e.colourOverLife.size(), 2u);
    EXPECT_EQ(e.colourOverLife[0].value[1], 0.5f);
    EXPECT_EQ(e.colourOverLife[1].value[2], 1.0f);
    ASSERT_EQ(e.alphaOverLife.size(), 3u);
    // Exact equality holds because the age is kept as a float: the file's 0.2 becomes the same
    // nearest float as the literal 0.2f.
    EXPECT_EQ(e.alphaOverLife[1].at, 0.2f);
    ASSERT_EQ(e.sizeOverLife.size(), 1u);
    EXPECT_EQ(e.sizeOverLife[0].value[0], 8.0f);
    ASSERT_EQ(e.sizeFactorOverLife.size(), 2u);
    const std::string saved = Motewerk::formatEffect(effect);
    EXPECT_NE(saved.find("\"version\": 2,"), std::string::npos) << saved;
    // The table's order, whatever the file's.
    EXPECT_NE(
        saved.find("      \"overLife\": {\"colour\": [[0.0, 1.0, 0.5, 0.0], [1.0, 0.0, 0.0, 1.0]], "
                   "\"alpha\": [[0.0, 0.0], [0.2, 1.0], [1.0, 0.0]], \"size\": [[0.5, 8.0]], "
                   "\"sizeFactor\": [[0.0, 1.0], [1.0, 0.5]]}"),
        std::string::npos)
        << saved;
    Effect again;
    // Saving what was just read must give the same text again, so repeated saves change neither
    // digits nor order.
    ASSERT_TRUE(parse(saved, &again, &error)) << error.text();
    EXPECT_EQ(Motewerk::formatEffect(again), saved);

    // One key alone writes only that one; none leaves the object out and the file at version 1.
    EffectEmitter one;
    // The other three lists stay empty, and their keys must be left out rather than written as
    // empty arrays, which the parser refuses.
    one.sizeOverLife = {{0.0f, {3.0f}}};
    const std::string alone = Motewerk::formatEffect({"", "", {one}});
    EXPECT_NE(alone.find("\"overLife\": {\"size\": [[0.0, 3.0]]}"), std::string::npos) << alone;
    const std::string plain = Motewerk::formatEffect({"", "", {EffectEmitter()}});
    EXPECT_EQ(plain.find("overLife"), std::string::npos);
    EXPECT_NE(plain.find("\"version\": 1,"), std::string::npos);
}

struct ErrorCase {
    std::string members;
    std::string expected;
};

TEST(EffectStopsTest, BadStopsAreErrorsAtTheirPlace) {
    // The column tells which part is wrong. A stop with a bad age, range or count is placed at its
    // own start, 23 for the first stop of size and 24 for alpha, one letter longer. An entry that
    // is no number or too large for a float is placed at that entry, 27, and an unknown key at the
    // key, 14.
    const std::vector<ErrorCase> cases = {
        {"\"overLife\": {\"size\": []}",
         "t.json:3:22: error: \"overLife.size\" must hold at least one stop (leave it out for "
         "none)"},
        {"\"overLife\": {\"size\": [[0, 1], [0.5, 2], [0.25, 3]]}",
         "t.json:3:41: error: \"overLife.size\" stop 3: its age must be no lower than the stop "
         "before's (stops in order of age)"},
        {"\"overLife\": {\"alpha\": [[0, 1], [1.5, 0]]}",
         "t.json:3:32: error: \"overLife.alpha\" stop 2: its age must be from 0 to 1"},
        {"\"overLife\": {\"alpha\": [[-0.1, 1]]}",
         "t.json:3:24: error: \"overLife.alpha\" stop 1: its age must be from 0 to 1"},
        {"\"overLife\": {\"alpha\": [[0, 2]]}",
         "t.json:3:24: error: \"overLife.alpha\" stop 1: its value must be from 0 to 1"},
        {"\"overLife\": {\"size\": [[0, -1]]}",
         "t.json:3:23: error: \"overLife.size\" stop 1: its value must be at least 0"},
        {"\"overLife\": {\"size\": [[0, 1e39]]}",
         "t.json:3:27: error: \"overLife.size\" must fit in a float (at most 3.40282347e+38 in "
         "size), not 1e39"},
        {"\"overLife\": {\"colour\": [[0, 1, 1]]}",
         "t.json:3:25: error: \"overLife.colour\" stop 1 must be an array of 4 numbers (the age, "
         "red, green and blue), not one of 3"},
        {"\"overLife\": {\"size\": [0, 1]}",
         "t.json:3:23: error: \"overLife.size\" stop 1 must be an array of 2 numbers (the age "
         "and the value), not a number"},
        {"\"overLife\": {\"size\": [[0, \"big\"]]}",
         "t.json:3:27: error: \"overLife.size\" must be a number, not a string"},
        {"\"overLife\": {\"size\": 4}",
         "t.json:3:22: error: \"overLife.size\" must be an array of stops, not a number"},
        {"\"overLife\": {\"sise\": [[0, 1]]}",
         "t.json:3:14: error: unknown key \"sise\" (did you mean \"size\"?)"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.members);
        Effect effect;
        EffectError error;
        ASSERT_FALSE(parse(fileWith(c.members), &effect, &error));
        EXPECT_EQ(error.text(), c.expected);
    }
    Effect effect;
    EffectError error;
    // The stops are valid here, so only the version can be refused; the place is that of the inner
    // key, column 14, not of its value.
    ASSERT_FALSE(parse(fileWith("\"overLife\": {\"size\": [[0, 1]]}", 1), &effect, &error));
    EXPECT_EQ(error.text(),
              "t.json:3:14: error: \"overLife.size\" needs \"version\": 2 (the file says 1)");
}

// An emitter built in code is held to the same rules, a value JSON cannot hold included.
TEST(EffectStopsTest, StopsBuiltInCodeAreCheckedAndNeverSavedNonFinite) {
    // Comparisons with NaN are false, so a check that only asks whether an age is below 0 or above
    // 1 would let it through. The cases below demand that it is refused both as a value and as an
    // age.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::pair<EffectStops, std::string>> cases = {
        {{{0.0f, {nan}}}, "\"overLife.size\" stop 1: its value must be a finite number"},
        {{{nan, {1.0f}}}, "\"overLife.size\" stop 1: its age must be from 0 to 1"},
        {{{0.5f, {1.0f}}, {0.25f, {1.0f}}},
         "\"overLife.size\" stop 2: its age must be no lower than the stop before's (stops in "
         "order of age)"},
    };
    for (const auto& c : cases) {
        EffectEmitter e;
        e.sizeOverLife = c.first;
        EffectError error;
        EXPECT_FALSE(Motewerk::checkEmitter(e, &error));
        EXPECT_EQ(error.message, c.second);
    }
    EffectEmitter e;
    e.colourOverLife = {{0.0f, {1.0f, std::numeric_limits<float>::infinity(), 0.0f}}};
    EffectError error;
    // The path's folder is not expected to exist, yet the error must name the number: the value is
    // refused before any trouble with the path is reported.
    EXPECT_FALSE(Motewerk::saveEffectFile({"", "", {e}}, "/nonexistent/t.json", &error));
    EXPECT_EQ(error.message,
              "\"overLife.colour\" is not a finite number, which an effect file cannot hold");
}

TEST(EffectStopsTest, TheEffectsOwnDurationAndLoopNeedVersionTwo) {
    Effect effect;
    EffectError error;
    ASSERT_TRUE(parse(fileWith("\"name\": \"a\"", 2, " \"duration\": 90, \"loop\": true,"), &effect,
                      &error))
        << error.text();
    EXPECT_EQ(effect.duration, 90);
    EXPECT_TRUE(effect.loop);
    const std::string saved = Motewerk::formatEffect(effect);
    EXPECT_NE(saved.find("  \"sprite\": \"\",\n  \"duration\": 90,\n  \"loop\": true,\n"),
              std::string::npos)
        << saved;
    std::string key;
    // Both duration and loop need version 2; the key handed back is just one of them, duration,
    // which is also saved first.
    EXPECT_EQ(Motewerk::findFormatVersion(effect, &key), 2);
    EXPECT_EQ(key, "duration");

    const std::vector<std::pair<std::string, std::string>> bad = {
        {" \"duration\": -1,", "t.json:1:57: error: \"duration\" must be at least 0, not -1"},
        {" \"duration\": 2.5,", "t.json:1:57: error: \"duration\" must be a whole number, not 2.5"},
        {" \"loop\": 1,", "t.json:1:53: error: \"loop\" must be true or false, not a number"},
        {" \"durattion\": 1,",
         "t.json:1:45: error: unknown key \"durattion\" (did you mean \"duration\"?)"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.first);
        EXPECT_FALSE(parse(fileWith("\"name\": \"a\"", 2, c.first), &effect, &error));
        EXPECT_EQ(error.text(), c.second);
    }
    // true is a valid loop, so the version alone is refused, at the key's column 45 and not the
    // value's 53.
    EXPECT_FALSE(parse(fileWith("\"name\": \"a\"", 1, " \"loop\": true,"), &effect, &error));
    EXPECT_EQ(error.text(), "t.json:1:45: error: \"loop\" needs \"version\": 2 (the file says 1)");
}

}  // namespace
