// Version 2 of the format in files: its keys need "version": 2, bad values are placed errors,
// and saving writes version 1, as before, for an effect that uses none of them.
#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using Motewerk::Effect;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;

namespace {

std::string fileWith(int version, const std::string& emitterKeys) {
    return "{\"format\": \"glintkit-effect\", \"version\": " + std::to_string(version) +
           ",\n \"emitters\": [{\"particles\": 10,\n   " + emitterKeys + "}]}";
}

struct BadFile {
    const char* name;
    std::string text;
    const char* error;
};

TEST(EffectVersion2Test, BadValuesAreErrorsAtTheirPlace) {
    // A misspelt or too new key is placed at the key, column 4 here; a bad value is placed at the
    // value. Some numbers sit just past their limit: 0 columns where 1 is the least, prewarm 10001
    // where 10000 is the most. 1e39 fits a double but exceeds the largest float, about 3.4e38.
    const std::vector<BadFile> cases = {
        {"a version-2 key in a version-1 file", fileWith(1, "\"spread\": 10"),
         "t.json:3:4: error: \"spread\" needs \"version\": 2 (the file says 1)"},
        {"an unknown shape", fileWith(2, "\"area\": {\"shape\": \"blob\"}"),
         "t.json:3:22: error: \"area.shape\" must be one of point, line, rectangle, circle, "
         "ring, not \"blob\""},
        {"an unknown mirror", fileWith(2, "\"mirror\": \"z\""),
         "t.json:3:14: error: \"mirror\" must be one of none, x, y, both, not \"z\""},
        {"a spread beyond half a turn", fileWith(2, "\"spread\": 200"),
         "t.json:3:14: error: \"spread\" must be from 0 to 180, not 200"},
        {"a negative radius", fileWith(2, "\"area\": {\"radius\": -1.5}"),
         "t.json:3:23: error: \"area.radius\" must be at least 0, not -1.5"},
        {"a shape that is not text", fileWith(2, "\"area\": {\"shape\": 1}"),
         "t.json:3:22: error: \"area.shape\" must be a string, not a number"},
        {"an acceleration beyond a float", fileWith(2, "\"acceleration\": {\"x\": 1e39}"),
         "t.json:3:26: error: \"acceleration.x\" must fit in a float (at most 3.40282347e+38 in "
         "size), not 1e39"},
        {"an unknown blend mode", fileWith(2, "\"blend\": \"screen\""),
         "t.json:3:13: error: \"blend\" must be one of alpha, additive, premultiplied, multiply, "
         "not \"screen\""},
        {"a sheet of no columns", fileWith(2, "\"sheet\": {\"columns\": 0}"),
         "t.json:3:25: error: \"sheet.columns\" must be from 1 to 4096, not 0"},
        {"an unknown sheet mode", fileWith(2, "\"sheet\": {\"mode\": \"backwards\"}"),
         "t.json:3:22: error: \"sheet.mode\" must be one of age, rate, random, not \"backwards\""},
        {"a prewarm beyond its limit", fileWith(2, "\"emission\": {\"prewarm\": 10001}"),
         "t.json:3:28: error: \"emission.prewarm\" must be from 0 to 10000, not 10001"},
        {"a misspelt key", fileWith(2, "\"sprad\": 1"),
         "t.json:3:4: error: unknown key \"sprad\" (did you mean \"spread\"?)"},
    };
    // Not finite: only an effect built in code can hold such a number.
    EffectEmitter turned;
    turned.spinMax = std::numeric_limits<float>::infinity();
    EffectError why;
    // The check runs on the emitter itself, so the message names a key but no place in a file,
    // unlike the texts in the table.
    EXPECT_FALSE(Motewerk::checkEmitter(turned, &why));
    EXPECT_EQ(why.message, "\"spin.max\" must be a finite number");
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        Effect effect;
        EffectError error;
        EXPECT_FALSE(Motewerk::parseEffect(c.text, "t.json", &effect, &error));
        EXPECT_EQ(error.text(), c.error);
    }
}

TEST(EffectVersion2Test, AnEffectWithoutVersion2KeysSavesAsVersion1) {
    EffectEmitter e;
    // Neither this name nor the effect's contains "spread" or "area", so finding either word in
    // the saved text could only mean that a key was written.
    e.name = "column";
    const std::string saved = Motewerk::formatEffect(Effect{"plain", "", {e}});
    EXPECT_NE(saved.find("\"version\": 1,"), std::string::npos);
    EXPECT_EQ(saved.find("spread"), std::string::npos);
    EXPECT_EQ(saved.find("area"), std::string::npos);
    // A caller that wants only the number may pass no string for the key.
    EXPECT_EQ(Motewerk::findFormatVersion(Effect{"plain", "", {e}}, nullptr), 1);
}

TEST(EffectVersion2Test, AnEffectThatUsesOneSavesAsVersion2AndReadsBackTheSame) {
    // Left at its defaults and placed first: one emitter further on is enough to make the whole
    // file version 2.
    EffectEmitter plain;
    EffectEmitter layered;
    layered.areaShape = "ring";
    layered.areaRadius = 12.5f;
    layered.areaInnerRadius = 4.0f;
    layered.areaEdge = true;
    layered.spread = 45.0f;
    layered.mirror = "both";
    layered.speedScaleMin = 0.5f;
    layered.speedScaleMax = 1.5f;
    layered.accelerationX = 0.01f;
    layered.accelerationY = -0.125f;
    layered.dragY = 4;
    const Effect effect{"mixed", "", {plain, layered}};
    std::string key;
    EXPECT_EQ(Motewerk::findFormatVersion(effect, &key), 2);
    // Of the many version-2 keys set on layered, a single one is reported, the area's shape.
    EXPECT_EQ(key, "area.shape");
    const std::string saved = Motewerk::formatEffect(effect);
    EXPECT_NE(saved.find("\"version\": 2,"), std::string::npos);
    // The area is written whole once it is used, so width and height appear as 0.0 although the
    // ring sets neither.
    EXPECT_NE(saved.find("\"area\": {\"shape\": \"ring\", \"width\": 0.0, \"height\": 0.0, "
                         "\"radius\": 12.5, \"innerRadius\": 4.0, \"edge\": true},"),
              std::string::npos)
        << saved;
    Effect read;
    EffectError error;
    ASSERT_TRUE(Motewerk::parseEffect(saved, "t.json", &read, &error)) << error.text();
    // Equal texts alone would miss a key that saving leaves out both times, so two values are also
    // compared with what was set.
    EXPECT_EQ(Motewerk::formatEffect(read), saved);
    ASSERT_EQ(read.emitters.size(), 2u);
    EXPECT_EQ(read.emitters[1].mirror, "both");
    // -0.125 is exact in binary, so it can be compared without a tolerance.
    EXPECT_EQ(read.emitters[1].accelerationY, -0.125f);
}

}  // namespace

namespace {

TEST(EffectVersion2Test, TheExportedCallsSayWhatTheyLeaveOut) {
    EffectEmitter layered;
    layered.spread = 30.0f;
    const std::string cpp = Motewerk::formatEffectAsCpp(Effect{"cone", "", {layered}});
    // An effect that the calls cannot express in full is still exported, with a comment that names
    // a key in use, here the one that was set.
    EXPECT_NE(cpp.find("// Uses the effects layer (\"spread\" and perhaps more), which these "
                       "calls leave out"),
              std::string::npos)
        << cpp;
    // The search covers the whole text, the effect's name included, so that name must not contain
    // "layer" either.
    EXPECT_EQ(Motewerk::formatEffectAsCpp(Effect{"plain", "", {EffectEmitter()}}).find("layer"),
              std::string::npos);
}

}  // namespace
