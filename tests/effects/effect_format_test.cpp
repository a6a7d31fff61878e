// Writing effects: the saved text, floats that read back bit for bit, atomic saves, and the
// C++ export.
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "replacing_save.h"
#include "scratch_folder.h"

using Motewerk::Effect;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::formatEffect;
using Motewerk::parseEffect;
using Motewerk::saveEffectFile;

namespace {

// Copies the representation instead of converting the value, so comparing results tells -0.0f from
// 0.0f, which == on floats treats as equal.
std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The inverse of bitsOf. An arbitrary pattern may come out as a NaN or an infinity, so a caller
// that needs a finite value has to filter the result.
float floatOf(std::uint32_t u) {
    float f;
    std::memcpy(&f, &u, sizeof f);
    return f;
}

// Sets just the members that differ from the defaults of EffectEmitter; life 40 to 50, size 5,
// gravity 0, constant green and alpha 1 come from there. The exact texts expected below and the
// demo.json preset depend on both, so a changed default breaks those tests too.
Effect demoEffect() {
    EffectEmitter e = EffectEmitter{};
    e.name = "column";
    e.particles = 50;
    e.origin = {320, 0, 0, 1};
    e.red = {1.0f, 0.0f};
    e.blue = {1.0f, 0.0f};
    e.minSpeed = {0, 8};
    e.maxSpeed = {0, 10};
    e.drag = 1;
    return Effect{"demonstration column", "particleTGA.tga", {e}};
}

// Files written by code may hold any count; the budget is the loader's own rule.
Effect reparsed(const std::string& text) {
    // A refused text is reported as a non-fatal failure and the function still returns, so callers
    // check the number of emitters before they index into them.
    Effect effect;
    EffectError error{};
    Motewerk::EffectLimits anyCount;
    // The round-trip test needs this: its two emitters ask for 2147483647 + 1 particles together,
    // one more than a 32-bit int can hold.
    anyCount.maxParticles = std::numeric_limits<std::int64_t>::max();
    EXPECT_TRUE(parseEffect(text, "saved.json", &effect, &error, anyCount)) << error.text();
    return effect;
}

// The text of a file whose first emitter has this gravity.
std::string gravityText(float gravity) {
    Effect effect = demoEffect();
    effect.emitters[0].gravity = gravity;
    const std::string text = formatEffect(effect);
    // The 11 is the length of the key with its quotes, colon and space, so the cut starts at the
    // first character of the number and runs to the comma. For 0.1f the line holds "gravity": 0.1,
    // and the result is 0.1.
    const std::size_t at = text.find("\"gravity\": ") + 11;
    return text.substr(at, text.find(',', at) - at);
}

TEST(EffectFormatTest, WritesEveryKeyInTheReferenceOrder) {
    // The whole text is compared, so indentation, key order and the final newline count as well.
    // Integer members are written bare (320) and float members keep a fraction (1.0). The fourth
    // origin component has no key.
    EXPECT_EQ(formatEffect(demoEffect()),
              "{\n"
              "  \"format\": \"glintkit-effect\",\n"
              "  \"version\": 1,\n"
              "  \"name\": \"demonstration column\",\n"
              "  \"sprite\": \"particleTGA.tga\",\n"
              "  \"emitters\": [\n"
              "    {\n"
              "      \"name\": \"column\",\n"
              "      \"particles\": 50,\n"
              "      \"life\": {\"min\": 40, \"max\": 50},\n"
              "      \"maxSize\": 5,\n"
              "      \"gravity\": 0.0,\n"
              "      \"origin\": {\"x\": 320, \"y\": 0, \"z\": 0},\n"
              "      \"red\": {\"start\": 1.0, \"end\": 0.0},\n"
              "      \"green\": {\"start\": 1.0, \"end\": 1.0},\n"
              "      \"blue\": {\"start\": 1.0, \"end\": 0.0},\n"
              "      \"alpha\": 1.0,\n"
              "      \"speed\": {\"min\": {\"x\": 0, \"y\": 8}, \"max\": {\"x\": 0, \"y\": 10}},\n"
              "      \"drag\": 1,\n"
              "      \"userFlag\": false,\n"
              "      \"sprite\": \"\"\n"
              "    }\n"
              "  ]\n"
              "}\n");
}

// Loading and formatting must give back the preset's own bytes, so a hand edit of demo.json has to
// keep the writer's layout and number style. The second comparison ties the preset to
// demoEffect().
TEST(EffectFormatTest, TheDemonstrationPresetIsSavedForm) {
    const std::string preset = glintkit_test::readFile(GLINTKIT_EFFECTS_DIR "/demo.json");
    EXPECT_EQ(formatEffect(reparsed(preset)), preset);
    EXPECT_EQ(formatEffect(reparsed(preset)), formatEffect(demoEffect()));
}

TEST(EffectFormatTest, FloatsTakeTheShortestTextThatReadsBack) {
    struct Row {
        float value;
        const char* text;
    };
    const float max = std::numeric_limits<float>::max();
    // The smallest subnormal, 2^-149 or about 1.4e-45. One digit is enough to identify it, hence
    // 1e-45 in the table.
    const float tiny = std::numeric_limits<float>::denorm_min();
    // The rows pin the style as well as the digits: whole values gain ".0", the sign of negative
    // zero stays, and small values switch to an exponent between 0.00001 and 0.000001. A third
    // needs eight digits, because fewer would read back as a neighbouring float.
    for (const Row& row :
         {Row{0.1f, "0.1"}, Row{1.0f, "1.0"}, Row{0.0f, "0.0"}, Row{-0.0f, "-0.0"},
          Row{-0.05f, "-0.05"}, Row{1.0f / 3.0f, "0.33333334"}, Row{16777216.0f, "16777216.0"},
          Row{1e20f, "1e+20"}, Row{0.00001f, "0.00001"}, Row{0.000001f, "1e-06"},
          Row{max, "3.4028235e+38"}, Row{tiny, "1e-45"}}) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(gravityText(row.value), row.text);
    }
}

TEST(EffectFormatTest, FloatsReadBackBitForBit) {
    // A spread of bit patterns over every exponent, signs and subnormals included, through
    // each of the keys that take any finite float, several patterns to a file.
    using Member = float& (*)(EffectEmitter&);
    // Each accessor returns a reference, so the same table serves to store a value in the original
    // and to fetch it from the reparsed copy.
    const Member members[] = {
        [](EffectEmitter& e) -> float& { return e.gravity; },
        [](EffectEmitter& e) -> float& { return e.red.start; },
        [](EffectEmitter& e) -> float& { return e.red.end; },
        [](EffectEmitter& e) -> float& { return e.green.start; },
        [](EffectEmitter& e) -> float& { return e.green.end; },
        [](EffectEmitter& e) -> float& { return e.blue.start; },
        [](EffectEmitter& e) -> float& { return e.blue.end; },
        [](EffectEmitter& e) -> float& { return e.alpha; },
    };
    constexpr int kMembers = static_cast<int>(sizeof members / sizeof members[0]);
    Effect effect = demoEffect();
    // A fixed seed gives the same values on each run, so a failure can be repeated.
    std::uint32_t state = 12345;
    // Each pass fills all eight members and makes one file: 20000 values in 2500 files.
    for (int i = 0; i < 20000; i += kMembers) {
        for (const Member member : members) {
            float value;
            // Patterns with all exponent bits set are NaNs or infinities, which an effect file
            // cannot hold, so they are drawn again.
            do {
                // A linear congruential step; unsigned arithmetic wraps modulo 2^32 by definition.
                // With an odd increment and a multiplier one above a multiple of 4, it visits each
                // 32-bit state before repeating, so the redraw loop is sure to end.
                state = state * 1664525u + 1013904223u;
                value = floatOf(state);
            } while (!std::isfinite(value));
            member(effect.emitters[0]) = value;
        }
        const std::string text = formatEffect(effect);
        Effect back = reparsed(text);
        ASSERT_EQ(back.emitters.size(), 1u) << text;
        for (const Member member : members)
            ASSERT_EQ(bitsOf(member(back.emitters[0])), bitsOf(member(effect.emitters[0]))) << text;
    }
}

TEST(EffectFormatTest, ReadsTheFloatNearestToTheDecimalText) {
    // Around the midpoint between 1 and the next float, 1 + 2^-24, where going through the
    // nearest double would round a second time.
    struct Row {
        const char* text;
        float expected;
    };
    // The first row lies 1e-28 above the midpoint, far less than the spacing of doubles there.
    // Read through a double it would become the midpoint itself, and the tie would then go to the
    // even neighbour, 1.0f, instead of 0x1.000002p0f. The third row is the exact tie, which does
    // go to 1.0f.
    for (const Row& row :
         {Row{"1.0000000596046447753906250001", 0x1.000002p0f},
          Row{"1.0000000596046447753906249999", 1.0f}, Row{"1.000000059604644775390625", 1.0f},
          Row{"1.0000001788139343261718750001", 0x1.000004p0f}}) {
        SCOPED_TRACE(row.text);
        const std::string text = formatEffect(demoEffect());
        const std::size_t at = text.find("\"alpha\": 1.0,");
        ASSERT_NE(at, std::string::npos) << text;
        // Swaps in the row's text without passing through a float. The 12 characters skipped are
        // the key and 1.0 but not the comma, which must stay for the JSON to be valid.
        const Effect effect =
            reparsed(text.substr(0, at) + "\"alpha\": " + row.text + text.substr(at + 12));
        // A text the parser refuses gives no emitter: a failure, not a read past the end.
        ASSERT_EQ(effect.emitters.size(), 1u);
        EXPECT_EQ(bitsOf(effect.emitters[0].alpha), bitsOf(row.expected));
    }
}

TEST(EffectFormatTest, LoadSaveLoadKeepsValuesAndBytes) {
    // Every member away from its default, odd values included.
    EffectEmitter e = EffectEmitter{};
    // The quote, the backslash and the tab must be escaped in JSON; the last letter checks text
    // outside ASCII.
    e.name = "quote \" backslash \\ tab \t é";
    e.particles = 2147483647;
    // The lowest int is spelled as a difference because 2147483648 does not fit an int literal.
    e.minLife = -2147483647 - 1;
    e.maxLife = 0;
    e.maxSize = 2147483647;
    e.gravity = -1.5e-7f;
    e.origin = {-2147483647 - 1, 2147483647, -1, 1};
    e.red = {0.1f, 0.2f};
    e.green = {0.3f, 0.7f};
    e.blue = {-0.0f, 1e30f};
    e.alpha = 0.9f;
    // For y the minimum is above the maximum, and both must come back as given, neither swapped
    // nor clamped.
    e.minSpeed = {3, -5};
    e.maxSpeed = {7, -9};
    e.drag = -2147483647 - 1;
    e.userFlag = true;
    e.sprite = "sprites/spark.tga";
    EffectEmitter second = EffectEmitter{};
    second.particles = 1;
    const Effect original{"two emitters", "dot.tga", {e, second}};

    const std::string once = formatEffect(original);
    const Effect loaded = reparsed(once);
    const std::string twice = formatEffect(loaded);
    // Equal texts alone would not notice a member that the writer drops or the reader ignores both
    // times, so the members are also compared with the original one by one. A new member of
    // EffectEmitter needs a line here.
    EXPECT_EQ(twice, once);
    ASSERT_EQ(loaded.emitters.size(), 2u);
    const EffectEmitter& l = loaded.emitters[0];
    EXPECT_EQ(loaded.name, original.name);
    EXPECT_EQ(loaded.sprite, original.sprite);
    EXPECT_EQ(l.name, e.name);
    EXPECT_EQ(l.particles, e.particles);
    EXPECT_EQ(l.minLife, e.minLife);
    EXPECT_EQ(l.maxLife, e.maxLife);
    EXPECT_EQ(l.maxSize, e.maxSize);
    EXPECT_EQ(bitsOf(l.gravity), bitsOf(e.gravity));
    EXPECT_EQ(l.origin.x, e.origin.x);
    EXPECT_EQ(l.origin.y, e.origin.y);
    EXPECT_EQ(l.origin.z, e.origin.z);
    EXPECT_EQ(bitsOf(l.red.start), bitsOf(e.red.start));
    EXPECT_EQ(bitsOf(l.red.end), bitsOf(e.red.end));
    EXPECT_EQ(bitsOf(l.green.start), bitsOf(e.green.start));
    EXPECT_EQ(bitsOf(l.green.end), bitsOf(e.green.end));
    EXPECT_EQ(bitsOf(l.blue.start), bitsOf(e.blue.start));
    EXPECT_EQ(bitsOf(l.blue.end), bitsOf(e.blue.end));
    EXPECT_EQ(bitsOf(l.alpha), bitsOf(e.alpha));
    EXPECT_EQ(l.minSpeed.x, e.minSpeed.x);
    EXPECT_EQ(l.minSpeed.y, e.minSpeed.y);
    EXPECT_EQ(l.maxSpeed.x, e.maxSpeed.x);
    EXPECT_EQ(l.maxSpeed.y, e.maxSpeed.y);
    EXPECT_EQ(l.drag, e.drag);
    EXPECT_EQ(l.userFlag, e.userFlag);
    EXPECT_EQ(l.sprite, e.sprite);
    EXPECT_EQ(loaded.emitters[1].particles, 1);
}

TEST(EffectFormatTest, SaveReplacesTheFileWholeAndLeavesNothingElse) {
    const std::string folder = glintkit_test::scratchFolder();
    const std::string path = folder + "/fire.json";
    glintkit_test::writeFile(path, "old contents");
    ::chmod(path.c_str(), 0640);
    EffectError error;
    // A marker: a successful save must leave the caller's error object as it was.
    error.message = "untouched";
    ASSERT_TRUE(saveEffectFile(demoEffect(), path, &error)) << error.text();
    EXPECT_EQ(error.message, "untouched");
    EXPECT_EQ(glintkit_test::readFile(path), formatEffect(demoEffect()));
    // A temporary file left behind by the save would show up as a second entry.
    EXPECT_EQ(glintkit_test::folderEntries(folder), std::vector<std::string>{"fire.json"});
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    // The mask removes the file type bits from st_mode and leaves the permissions, to compare with
    // those set by chmod above.
    EXPECT_EQ(info.st_mode & 0777, 0640u) << "the file keeps its mode";

    // Saving the loaded effect again writes the same bytes.
    Effect loaded;
    EffectError loadError{};
    ASSERT_TRUE(Motewerk::loadEffectFile(path, &loaded, &loadError)) << loadError.text();
    ASSERT_TRUE(saveEffectFile(loaded, path, &error)) << error.text();
    EXPECT_EQ(glintkit_test::readFile(path), formatEffect(demoEffect()));
}

TEST(EffectFormatTest, ASaveReplacesTheFileInsteadOfWritingIntoIt) {
    const std::string path = glintkit_test::scratchFolder() + "/fire.json";
    glintkit_test::expectSaveReplacesTheFile(
        path, [&] { return saveEffectFile(demoEffect(), path, nullptr); },
        formatEffect(demoEffect()).size() / 2);
}

TEST(EffectFormatTest, AFailedSaveLeavesTheTargetAndSaysWhy) {
    const std::string folder = glintkit_test::scratchFolder();
    EffectError error;
    // The folder "missing" does not exist, so the save already fails at creating its temporary
    // file, and the system's reason ends the message.
    EXPECT_FALSE(saveEffectFile(demoEffect(), folder + "/missing/fire.json", &error));
    EXPECT_EQ(error.text(), folder +
                                "/missing/fire.json: error: cannot create a temporary file: No "
                                "such file or directory");
    EXPECT_EQ(error.kind, Motewerk::EffectErrorKind::Unwritable);
    // The error pointer is optional: with null the failure shows in the return value alone.
    EXPECT_FALSE(saveEffectFile(demoEffect(), folder + "/missing/fire.json", nullptr));

    // A float JSON cannot hold is refused before anything is written.
    const std::string path = folder + "/fire.json";
    glintkit_test::writeFile(path, "old contents");
    Effect effect = demoEffect();
    // The message expected below names the member by its key path, "green.end", and the kind
    // changes from Unwritable to Invalid.
    effect.emitters[0].green.end = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(saveEffectFile(effect, path, &error));
    EXPECT_EQ(error.text(), path +
                                ": error: \"green.end\" is not a finite number, which an "
                                "effect file cannot hold");
    EXPECT_EQ(error.kind, Motewerk::EffectErrorKind::Invalid);
    EXPECT_EQ(glintkit_test::readFile(path), "old contents");
    EXPECT_EQ(glintkit_test::folderEntries(folder), std::vector<std::string>{"fire.json"});
}

TEST(EffectFormatTest, ExportsTheInitParticleCalls) {
    Effect effect = demoEffect();
    EffectEmitter edge = EffectEmitter{};
    // The export puts the name into a // comment. An unescaped newline would end that comment and
    // turn the rest of the name into code.
    edge.name = "edge \"cases\"\n";
    edge.particles = 3;
    edge.origin = {-2147483647 - 1, 0, 5, 1};
    edge.gravity = 1e20f;
    // Infinity has no C++ literal, so the export has to spell it through std::numeric_limits.
    edge.alpha = std::numeric_limits<float>::infinity();
    edge.maxSpeed = {-10, 0};
    edge.minSpeed = {-2, 0};
    edge.userFlag = true;
    edge.sprite = "spark.tga";
    effect.emitters.push_back(edge);
    // InitParticle takes maximum before minimum, the reverse of the file: life 40 to 50 becomes
    // 50, 40, and speed 8 to 10 becomes {0, 10}, {0, 8}. Floats carry an f suffix, and the lowest
    // int is again written as a difference.
    EXPECT_EQ(Motewerk::formatEffectAsCpp(effect),
              "// Effect \"demonstration column\": 2 emitters, built with InitParticle.\n"
              "// Sprite \"particleTGA.tga\": load it with Motewerk::loadTGA and draw with its "
              "texID.\n"
              "Motewerk::Particles emitters[2];\n"
              "// Emitter 0 \"column\"\n"
              "Motewerk::InitParticle(50, 40, 50, 0.0f, 5, {320, 0, 0, 1}, {1.0f, 0.0f}, {1.0f, "
              "1.0f},\n"
              "                       {1.0f, 0.0f}, 1.0f, {0, 10}, {0, 8}, 1, false, "
              "&emitters[0]);\n"
              "// Emitter 1 \"edge \\\"cases\\\"\\n\", sprite \"spark.tga\"\n"
              "Motewerk::InitParticle(50, 40, 3, 1e+20f, 5, {-2147483647 - 1, 0, 5, 1}, {1.0f, "
              "1.0f},\n"
              "                       {1.0f, 1.0f}, {1.0f, 1.0f}, "
              "std::numeric_limits<float>::infinity(),\n"
              "                       {-10, 0}, {-2, 0}, 0, true, &emitters[1]);\n");
}

}  // namespace
