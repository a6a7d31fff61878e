// Loading effect files: what a valid file gives, and for each kind of bad file the exact
// message and place.
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using Motewerk::Effect;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::parseEffect;

namespace {

// A file with one emitter whose members are the given lines, which start on line 2.
std::string withEmitter(const std::string& lines) {
    // The header line is 58 characters long with the emitter's opening brace at column 58, which
    // is where a missing "particles" is reported (1:58). With its newline it takes 59 bytes, so
    // substr(0, 70) in the "cut short" row keeps 11 more, exactly the quoted key "particles", and
    // the error falls just past it at 2:12. The tail puts the closing brackets on their own line
    // and ends with a newline, so text appended after a one-line emitter starts at 4:1. Changing
    // either literal shifts places that the table below expects.
    return "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": [{\n" + lines +
           "\n}]}\n";
}

// Rows are filled by position, so the order of the three members must match the order in each row
// of the table.
struct BadFile {
    const char* name;
    // A std::string rather than a C string, because some rows hold NUL bytes. Those rows build the
    // piece with an explicit length, such as 14 for the text after the effect; without it the
    // piece would end at its first NUL.
    std::string text;
    // Lines and columns count from 1. A wrong value is placed at the value, an unknown or repeated
    // key at its opening quote, and a missing member at the opening brace of the object that lacks
    // it.
    std::string expected;  // the whole error text
};

// Several rows hold more than one fault and so also fix which one is reported. {"type": "scene"}
// lacks "format" but is refused for the unknown key, and the version 3 row lacks "emitters" but is
// refused for its version. When adding a row, keep to one fault unless the order of the checks is
// what it tests.
std::vector<BadFile> badFiles() {
    return {
        // Not JSON.
        {"empty file", "",
         "t.json:1:1: error: invalid JSON: syntax error while parsing value - unexpected end of "
         "input; expected '[', '{', or a literal"},
        {"missing comma", "{\"format\": \"glintkit-effect\"\n \"version\": 1}",
         "t.json:1:29: error: invalid JSON: syntax error while parsing object - unexpected string "
         "literal; expected ',' or '}' after the value on line 1"},
        {"missing comma after an object",
         withEmitter("\"particles\": 5, \"life\": {\"min\": 1}\n  \n  \"drag\": 2"),
         "t.json:2:35: error: invalid JSON: syntax error while parsing object - unexpected string "
         "literal; expected ',' or '}' after the value on line 2"},
        {"missing comma in an array", "{\"emitters\": [{}\n{}]}",
         "t.json:1:17: error: invalid JSON: syntax error while parsing array - unexpected '{'; "
         "expected ',' or ']' after the value on line 1"},
        {"object cut short", "{\"format\": 1",
         "t.json:1:13: error: invalid JSON: syntax error while parsing object - unexpected end of "
         "input; expected '}'"},
        {"NUL after the effect",
         withEmitter("\"particles\": 5") + std::string("\0 not JSON }}}", 14),
         "t.json:4:1: error: invalid JSON: a NUL byte outside a string"},
        {"NUL between values",
         "{\"format\": \"glintkit-effect\",\n " + std::string("\0", 1) + " \"version\": 1}",
         "t.json:2:2: error: invalid JSON: a NUL byte outside a string"},
        {"NUL in a string", "{\"format\": \"a" + std::string("\0", 1) + "\"}",
         "t.json:1:14: error: invalid JSON: syntax error while parsing value - invalid string: "
         "control character U+0000 (NUL) must be escaped to \\u0000"},
        {"cut short", withEmitter("\"particles\": 5").substr(0, 70),
         "t.json:2:12: error: invalid JSON: syntax error while parsing object separator - "
         "unexpected end of input; expected ':'"},
        {"bad literal", withEmitter("\"userFlag\": ture"),
         "t.json:2:14: error: invalid JSON: syntax error while parsing value - invalid literal"},
        {"unterminated string", "{\"format\": \"glintkit",
         "t.json:1:21: error: invalid JSON: syntax error while parsing value - invalid string: "
         "missing closing quote"},
        {"trailing text", withEmitter("\"particles\": 5") + "{}",
         "t.json:4:1: error: invalid JSON: syntax error while parsing value - unexpected '{'; "
         "expected end of input"},
        {"number beyond a double", withEmitter("\"gravity\": 1e400"),
         "t.json:2:12: error: invalid JSON: number overflow parsing '1e400'"},
        {"duplicate key", withEmitter("\"particles\": 5,\n\"particles\": 6"),
         "t.json:3:1: error: duplicate key \"particles\""},

        // Not an effect file.
        {"array at the top", "[1, 2]",
         "t.json:1:1: error: an effect file holds one JSON object, not an array"},
        {"no format", "{\"version\": 1, \"emitters\": []}",
         "t.json:1:1: error: missing \"format\" (expected \"glintkit-effect\")"},
        {"no format, other keys", "{\"type\": \"scene\"}",
         "t.json:1:2: error: unknown key \"type\" (did you mean \"name\"?)"},
        {"other format", "{\"format\": \"particle-scene\", \"version\": 1}",
         "t.json:1:12: error: unknown format \"particle-scene\" (expected \"glintkit-effect\")"},
        {"format not a string", "{\"format\": 1}",
         "t.json:1:12: error: \"format\" must be a string, not a number"},
        {"no version", "{\"format\": \"glintkit-effect\", \"emitters\": []}",
         "t.json:1:1: error: missing \"version\" (this library reads versions 1 to 2)"},
        {"newer version", "{\"format\": \"glintkit-effect\", \"version\": 3}",
         "t.json:1:42: error: version 3 is newer than this library reads (2)"},
        {"version zero", "{\"format\": \"glintkit-effect\", \"version\": 0}",
         "t.json:1:42: error: unknown version 0 (this library reads versions 1 to 2)"},
        {"version as text", "{\"format\": \"glintkit-effect\", \"version\": \"1\"}",
         "t.json:1:42: error: \"version\" must be an integer, not a string"},
        {"no emitters", "{\"format\": \"glintkit-effect\", \"version\": 1, \"name\": \"x\"}",
         "t.json:1:1: error: missing \"emitters\""},
        {"no emitter", "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": []}",
         "t.json:1:57: error: \"emitters\" must hold at least one emitter"},
        {"emitters not an array",
         "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": {}}",
         "t.json:1:57: error: \"emitters\" must be an array, not an object"},
        {"emitter not an object",
         "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": [5]}",
         "t.json:1:58: error: each of \"emitters\" must be an object, not a number"},

        // Unknown keys, each with the nearest known one.
        {"typo at the top",
         "{\"format\": \"glintkit-effect\", \"version\": 1,\n \"sprit\": \"a.tga\"}",
         "t.json:2:2: error: unknown key \"sprit\" (did you mean \"sprite\"?)"},
        {"typo in an emitter", withEmitter("\"particles\": 5,\n  \"gravty\": 0.5"),
         "t.json:3:3: error: unknown key \"gravty\" (did you mean \"gravity\"?)"},
        {"case slip", withEmitter("\"particles\": 5, \"maxsize\": 3"),
         "t.json:2:17: error: unknown key \"maxsize\" (did you mean \"maxSize\"?)"},
        {"swapped letters", withEmitter("\"particles\": 5, \"userFalg\": true"),
         "t.json:2:17: error: unknown key \"userFalg\" (did you mean \"userFlag\"?)"},
        {"typo in a nested object", withEmitter("\"particles\": 5, \"life\": {\"mx\": 3}"),
         "t.json:2:26: error: unknown key \"mx\" (did you mean \"max\"?)"},
        {"fourth origin component", withEmitter("\"particles\": 5, \"origin\": {\"w\": 1}"),
         "t.json:2:28: error: unknown key \"w\" (did you mean \"x\"?)"},
        {"typo two levels down",
         withEmitter("\"particles\": 5, \"speed\": {\"max\": {\"x\": 1, \"yy\": 2}}"),
         "t.json:2:43: error: unknown key \"yy\" (did you mean \"y\"?)"},

        // Wrong types.
        {"count as text", withEmitter("\"particles\": \"50\""),
         "t.json:2:14: error: \"particles\" must be an integer, not a string"},
        {"name as number", withEmitter("\"particles\": 5, \"name\": 7"),
         "t.json:2:25: error: \"name\" must be a string, not a number"},
        {"flag as number", withEmitter("\"particles\": 5, \"userFlag\": 1"),
         "t.json:2:29: error: \"userFlag\" must be true or false, not a number"},
        {"colour as number", withEmitter("\"particles\": 5, \"red\": 1.0"),
         "t.json:2:24: error: \"red\" must be an object, not a number"},
        {"colour end as null", withEmitter("\"particles\": 5, \"red\": {\"end\": null}"),
         "t.json:2:32: error: \"red.end\" must be a number, not null"},
        {"speed bound as array", withEmitter("\"particles\": 5, \"speed\": {\"min\": [0, 8]}"),
         "t.json:2:34: error: \"speed.min\" must be an object, not an array"},
        {"speed as boolean", withEmitter("\"particles\": 5, \"speed\": {\"min\": {\"y\": true}}"),
         "t.json:2:40: error: \"speed.min.y\" must be an integer, not a boolean"},
        {"sprite as object", withEmitter("\"particles\": 5, \"sprite\": {}"),
         "t.json:2:27: error: \"sprite\" must be a string, not an object"},

        // Numbers that do not fit.
        {"fraction for an integer", withEmitter("\"particles\": 2.5"),
         "t.json:2:14: error: \"particles\" must be a whole number, not 2.5"},
        {"above 32 bits", withEmitter("\"particles\": 5, \"drag\": 2147483648"),
         "t.json:2:25: error: \"drag\" must fit in 32 bits (-2147483648 to 2147483647), not "
         "2147483648"},
        {"below 32 bits", withEmitter("\"particles\": 5, \"origin\": {\"y\": -2147483649}"),
         "t.json:2:33: error: \"origin.y\" must fit in 32 bits (-2147483648 to 2147483647), "
         "not -2147483649"},
        {"beyond 64 bits", withEmitter("\"particles\": 99999999999999999999"),
         "t.json:2:14: error: \"particles\" must fit in 32 bits (-2147483648 to 2147483647), "
         "not 99999999999999999999"},
        {"too large for a float", withEmitter("\"particles\": 5, \"alpha\": -3.5e38"),
         "t.json:2:26: error: \"alpha\" must fit in a float (at most 3.40282347e+38 in size), "
         "not -3.5e38"},

        // Missing count, and configurations InitParticle refuses, each with its cause.
        {"no particles", withEmitter("\"name\": \"column\""),
         "t.json:1:58: error: missing \"particles\""},
        {"no particles at all", withEmitter("\"particles\": 0"),
         "t.json:2:14: error: \"particles\" must be at least 1, not 0"},
        {"negative count", withEmitter("\"particles\": -3"),
         "t.json:2:14: error: \"particles\" must be at least 1, not -3"},
        {"life upside down", withEmitter("\"particles\": 5,\n\"life\": {\"min\": 9, \"max\": 4}"),
         "t.json:3:27: error: \"life.max\" must be at least \"life.min\" (9), not 4"},
        {"life above the default maximum",
         withEmitter("\"particles\": 5,\n\"life\": {\"min\": 60}"),
         "t.json:3:9: error: \"life.max\" must be at least \"life.min\" (60), not 50"},
        {"no size", withEmitter("\"particles\": 5, \"maxSize\": 0"),
         "t.json:2:28: error: \"maxSize\" must be at least 1, not 0"},
        {"speed bounds crossed",
         withEmitter("\"particles\": 5,\n\"speed\": {\"min\": {\"x\": 12}, \"max\": {\"x\": 10}}"),
         "t.json:3:24: error: \"speed.min.x\" must be at most \"speed.max.x\" (10), not 12"},
        {"downward bounds crossed",
         withEmitter(
             "\"particles\": 5,\n\"speed\": {\"min\": {\"y\": -12}, \"max\": {\"y\": -10}}"),
         "t.json:3:24: error: \"speed.min.y\" must be at least \"speed.max.y\" (-10) for a "
         "negative speed, not -12"},
        {"speed that cannot be negated",
         withEmitter("\"particles\": 5,\n\"speed\": {\"max\": {\"x\": -2147483648}}"),
         "t.json:3:24: error: \"speed.max.x\" must be above -2147483648"},
        {"life roll too narrow",
         withEmitter("\"particles\": 5,\n\"life\": {\"min\": 2147483647, \"max\": 2147483647}"),
         "t.json:3:17: error: \"life.min\" 2147483647 is too close to \"life.max\" 2147483647: a "
         "spawn would need more than 1048576 random draws on average"},
        {"speed roll too narrow",
         withEmitter("\"particles\": 5,\n\"speed\": {\"min\": {\"y\": -3000000}, \"max\": {\"y\": "
                     "-3000001}}"),
         "t.json:3:24: error: \"speed.min.y\" -3000000 is too close to \"speed.max.y\" -3000001: a "
         "spawn would need more than 1048576 random draws on average"},
    };
}

// Each row runs against a fresh effect and error, so nothing left by one row can satisfy the
// checks of the next.
TEST(EffectLoadTest, BadFilesGiveTheirMessageAndPlace) {
    for (const BadFile& row : badFiles()) {
        // The rows share the same assertions, so the trace is what tells which one failed. It
        // lasts until the end of the iteration.
        SCOPED_TRACE(row.name);
        Effect effect;
        // The name and the one emitter are markers: a parser that cleared or filled the caller's
        // effect before finding the error would disturb them.
        effect.name = "kept";
        effect.emitters.push_back(EffectEmitter{});
        EffectError error{};
        // A row that parses by mistake ends the whole test here, leaving later rows unchecked,
        // since the error would hold nothing to compare. The EXPECT lines below let the loop go
        // on.
        ASSERT_FALSE(parseEffect(row.text, "t.json", &effect, &error));
        EXPECT_EQ(error.text(), row.expected);
        // The text comes from memory and "t.json" is only a label; it must come back unchanged as
        // the error's file.
        EXPECT_EQ(error.file, "t.json");
        // Even a fault without a spot of its own has a place: the empty text and a missing
        // "format" both give 1:1.
        EXPECT_GE(error.line, 1);
        EXPECT_GE(error.column, 1);
        // A failed load leaves the caller's effect as it was.
        EXPECT_EQ(effect.name, "kept");
        EXPECT_EQ(effect.emitters.size(), 1u);
    }
}

TEST(EffectLoadTest, ColumnsCountCharactersNotBytes) {
    // "é" is two bytes, "€" three: the unknown key starts at character 14 of line 2.
    const std::string text = withEmitter("\"name\": \"é€\", \"gravty\": 1, \"particles\": 5");
    Effect effect;
    EffectError error{};
    ASSERT_FALSE(parseEffect(text, "t.json", &effect, &error));
    EXPECT_EQ(error.line, 2);
    // The column is checked apart from the message text, so a failure here points straight at the
    // counting.
    EXPECT_EQ(error.column, 15);
}

// "particles" is the one member an emitter must give; the table above has the row for leaving it
// out.
TEST(EffectLoadTest, AFileWithOnlyTheCountTakesEveryDefault) {
    Effect effect;
    EffectError error{};
    ASSERT_TRUE(parseEffect(withEmitter("\"particles\": 7"), "t.json", &effect, &error))
        << error.text();
    EXPECT_EQ(effect.name, "");
    EXPECT_EQ(effect.sprite, "");
    ASSERT_EQ(effect.emitters.size(), 1u);
    // Built from the struct's own initial values plus the count, so the comparison below shows
    // that the parser adds nothing and changes nothing else.
    EffectEmitter expected = EffectEmitter{};
    expected.particles = 7;
    const EffectEmitter& e = effect.emitters[0];
    // Comparing the formatted texts covers the members that formatEffect writes in one step. It
    // can't notice a changed default, because both sides would change together, which is why the
    // values are also spelled out below.
    EXPECT_EQ(formatEffect(effect), formatEffect(Effect{"", "", {expected}}));
    // The documented defaults.
    EXPECT_EQ(e.minLife, 40);
    // The "life above the default maximum" row relies on this 50: a file giving only a minimum of
    // 60 is refused against it.
    EXPECT_EQ(e.maxLife, 50);
    EXPECT_EQ(e.maxSize, 5);
    EXPECT_EQ(e.gravity, 0.0f);
    EXPECT_EQ(e.origin.x, 0);
    EXPECT_EQ(e.red.start, 1.0f);
    EXPECT_EQ(e.blue.end, 1.0f);
    EXPECT_EQ(e.alpha, 1.0f);
    EXPECT_EQ(e.maxSpeed.y, 0);
    EXPECT_EQ(e.drag, 0);
    EXPECT_FALSE(e.userFlag);
}

// The text varies the form as well as the values: it opens with a UTF-8 byte order mark, which
// must be skipped, and puts "max" before "min" and "particles" near the end, so reading may not
// depend on the order of keys.
TEST(EffectLoadTest, ReadsEveryKeyIntoItsMember) {
    const std::string text =
        "\xEF\xBB\xBF{\"format\": \"glintkit-effect\", \"version\": 1, \"name\": \"two\",\n"
        " \"sprite\": \"dot.tga\", \"emitters\": [\n"
        " {\"particles\": 3},\n"
        " {\"userFlag\": true, \"sprite\": \"spark.tga\", \"drag\": -7,\n"
        "  \"speed\": {\"max\": {\"x\": -10, \"y\": 4e1}, \"min\": {\"x\": -2, \"y\": 30.0}},\n"
        "  \"alpha\": 0.5, \"blue\": {\"end\": 0.25, \"start\": 0.75},\n"
        "  \"green\": {\"start\": 0.1}, \"red\": {\"end\": 1e-50},\n"
        "  \"origin\": {\"z\": -3, \"x\": 11}, \"gravity\": -0.05, \"maxSize\": 9,\n"
        "  \"life\": {\"max\": 20, \"min\": 10}, \"particles\": 12, \"name\": \"sparks\"}]}";
    Effect effect;
    EffectError error{};
    ASSERT_TRUE(parseEffect(text, "t.json", &effect, &error)) << error.text();
    EXPECT_EQ(effect.name, "two");
    EXPECT_EQ(effect.sprite, "dot.tga");
    ASSERT_EQ(effect.emitters.size(), 2u);
    // The first emitter gives only its count, so the values checked below must have gone to the
    // second one and not to the first.
    EXPECT_EQ(effect.emitters[0].particles, 3);
    const EffectEmitter& e = effect.emitters[1];
    EXPECT_EQ(e.name, "sparks");
    EXPECT_EQ(e.particles, 12);
    EXPECT_EQ(e.minLife, 10);
    EXPECT_EQ(e.maxLife, 20);
    EXPECT_EQ(e.maxSize, 9);
    // Exact comparison works because the parsed number has to round to the same float as the
    // literal; a tolerance would hide a rounding difference.
    EXPECT_EQ(e.gravity, -0.05f);
    EXPECT_EQ(e.origin.x, 11);
    // "y" is left out between a given "z" and "x", so a partly given object keeps the default for
    // what it omits.
    EXPECT_EQ(e.origin.y, 0);
    EXPECT_EQ(e.origin.z, -3);
    EXPECT_EQ(e.red.start, 1.0f);
    // 1e-50 is below the smallest float above zero and becomes 0 without an error. The other end
    // is strict: -3.5e38 is refused in the table above.
    EXPECT_EQ(e.red.end, 0.0f);
    EXPECT_EQ(e.green.start, 0.1f);
    EXPECT_EQ(e.green.end, 1.0f);
    EXPECT_EQ(e.blue.start, 0.75f);
    EXPECT_EQ(e.blue.end, 0.25f);
    EXPECT_EQ(e.alpha, 0.5f);
    // For a negative speed "max" is the bound farther from zero, so -10 with a "min" of -2 is a
    // valid pair.
    EXPECT_EQ(e.maxSpeed.x, -10);
    // Written as 4e1, and the minimum as 30.0: an integer member takes any notation whose value is
    // whole, while 2.5 is refused.
    EXPECT_EQ(e.maxSpeed.y, 40);
    EXPECT_EQ(e.minSpeed.x, -2);
    EXPECT_EQ(e.minSpeed.y, 30);
    EXPECT_EQ(e.drag, -7);
    EXPECT_TRUE(e.userFlag);
    // An emitter's sprite is kept beside the effect's own "dot.tga"; neither replaces the other.
    EXPECT_EQ(e.sprite, "spark.tga");
}

// These errors concern the file as a whole, so their text goes from the path straight to "error:"
// with no line or column. The causes are the system's own wording for a missing file and for a
// directory, so the expected strings depend on the platform's C library.
TEST(EffectLoadTest, AFileThatCannotBeReadNamesTheCause) {
    Effect effect;
    EffectError error{};
    ASSERT_FALSE(Motewerk::loadEffectFile("/nonexistent/fire.json", &effect, &error));
    EXPECT_EQ(error.text(),
              "/nonexistent/fire.json: error: cannot read the file: No such file or directory");
    // The root directory exists wherever the test runs, so this reaches the case of a path that is
    // there but can't be read as a file.
    ASSERT_FALSE(Motewerk::loadEffectFile("/", &effect, &error));
    EXPECT_EQ(error.text(), "/: error: cannot read the file: Is a directory");
}

TEST(EffectLoadTest, LoadsTheDemonstrationPreset) {
    Effect effect;
    EffectError error{};
    // GLINTKIT_EFFECTS_DIR must expand to a string literal, since it is joined to "/demo.json" by
    // literal concatenation. The test reads the real preset, so editing its name, sprite, number
    // of emitters or count means updating the values below.
    ASSERT_TRUE(Motewerk::loadEffectFile(GLINTKIT_EFFECTS_DIR "/demo.json", &effect, &error))
        << error.text();
    EXPECT_EQ(effect.name, "demonstration column");
    EXPECT_EQ(effect.sprite, "particleTGA.tga");
    // This has to be an ASSERT: the next line indexes the first emitter, which would be out of
    // range in an empty list.
    ASSERT_EQ(effect.emitters.size(), 1u);
    EXPECT_EQ(effect.emitters[0].particles, 50);
}

}  // namespace
