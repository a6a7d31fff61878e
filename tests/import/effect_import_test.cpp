// Importing .pex and particle .plist files: what each quantity becomes, what is warned about
// (with its line), and the files that are refused (with their line and column).
#include <glintkit/effect_import.h>
#include <glintkit/effect_schema.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "import_samples.h"
#include "scratch_folder.h"

using glintkit_test::pexFile;
using glintkit_test::plistFile;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::ImportedEffect;
using Motewerk::ImportOptions;

namespace {

// Runs an import that has to succeed and hands back what it produced. The check is EXPECT_TRUE
// because gtest's ASSERT macros cannot be used in a function that returns a value. So a failed
// import still returns an ImportedEffect, which is why many callers take their emitter with at(0):
// an empty list then throws instead of being read past its end.
ImportedEffect imported(const std::string& text, const std::string& name = "fire.pex",
                        const ImportOptions& options = ImportOptions()) {
    ImportedEffect result;
    EffectError error;
    EXPECT_TRUE(Motewerk::importEffect(text, name, options, &result, &error)) << error.text();
    return result;
}

// The counterpart of imported() for text that has to be refused. It returns the formatted error,
// so one string comparison covers file name, line, column, kind and message. If the import
// succeeds after all, the expectation fails here and the text of the unfilled error is returned.
std::string refusal(const std::string& text, const std::string& name = "bad.pex",
                    const ImportOptions& options = ImportOptions()) {
    ImportedEffect result;
    EffectError error;
    EXPECT_FALSE(Motewerk::importEffect(text, name, options, &result, &error));
    return error.text();
}

// Turns the warnings into strings so that a comparison with an empty vector prints the unexpected
// warnings themselves when it fails, not merely how many there were.
std::vector<std::string> warningTexts(const ImportedEffect& effect) {
    std::vector<std::string> texts;
    for (const EffectError& warning : effect.warnings)
        texts.push_back(warning.text());
    return texts;
}

// A plain effect: every quantity at a value that maps whole.
std::vector<std::string> plainElements() {
    // maxRadius belongs to the radial type, so under emitterType 0 it has to be passed over
    // without a warning. The pair 770, 771 is the format's alpha blend. There are no variances, so
    // each minimum must come out equal to its maximum.
    return {"<maxParticles value=\"120\"/>",
            "<particleLifeSpan value=\"2\"/>",
            "<speed value=\"120\"/>",
            "<angle value=\"90\"/>",
            "<sourcePosition x=\"320\" y=\"40\"/>",
            "<startColor red=\"1\" green=\"0.5\" blue=\"0.25\" alpha=\"0.05\"/>",
            "<finishColor red=\"0\" green=\"0.5\" blue=\"1\" alpha=\"0.05\"/>",
            "<startParticleSize value=\"1\"/>",
            "<gravity x=\"0\" y=\"0\"/>",
            "<blendFuncSource value=\"770\"/>",
            "<blendFuncDestination value=\"771\"/>",
            "<duration value=\"-1\"/>",
            "<emitterType value=\"0\"/>",
            "<maxRadius value=\"100\"/>"};
}

TEST(EffectImport, APlainFileMapsWholeWithoutAWarning) {
    const ImportedEffect effect = imported(pexFile(plainElements()));
    EXPECT_EQ(warningTexts(effect), std::vector<std::string>{});
    // ASSERT, because the next line indexes the list without a bounds check.
    ASSERT_EQ(effect.effect.emitters.size(), 1u);
    const EffectEmitter& e = effect.effect.emitters[0];
    // With no name inside the file, the effect and its one emitter are both named after the file,
    // less its extension: fire.pex gives "fire".
    EXPECT_EQ(effect.effect.name, "fire");
    EXPECT_EQ(e.name, "fire");
    EXPECT_EQ(e.particles, 120);
    // 2 s at 60 frames a second; an opacity below 0.1 fades out at once.
    EXPECT_EQ(e.minLife, 120);
    EXPECT_EQ(e.maxLife, 120);
    // Angle 90 is up: 120 units a second is 2 units (20 tenths) a frame on y.
    EXPECT_EQ(e.minSpeed.x, 0);
    EXPECT_EQ(e.maxSpeed.x, 0);
    EXPECT_EQ(e.minSpeed.y, 20);
    EXPECT_EQ(e.maxSpeed.y, 20);
    EXPECT_EQ(e.origin.x, 320);
    EXPECT_EQ(e.origin.y, 40);
    EXPECT_FLOAT_EQ(e.red.start, 1.0f);
    EXPECT_FLOAT_EQ(e.red.end, 0.0f);
    EXPECT_FLOAT_EQ(e.green.start, 0.5f);
    EXPECT_FLOAT_EQ(e.blue.end, 1.0f);
    EXPECT_FLOAT_EQ(e.alpha, 0.05f);
    // The core's size stays at 1 whatever sizes the file gives; they travel in sizeOverLife
    // instead, as StartAndFinishBecomeTheLookOverLife shows with 32 and 4.
    EXPECT_EQ(e.maxSize, 1);
    // This is the format's own scalar gravity, which the import leaves at 0. A file's gravity
    // vector becomes acceleration.x and acceleration.y instead.
    EXPECT_EQ(e.gravity, 0.0f);
    EXPECT_TRUE(effect.effect.sprite.empty());
}

TEST(EffectImport, APexAndAPlistOfTheSameQuantitiesGiveTheSameEffect) {
    // The same quantities as plainElements(), value for value, so a change to one list needs the
    // same change in the other. A property list has no attributes, so each component is a key of
    // its own: sourcePosition's x becomes sourcePositionx and startColor's red becomes
    // startColorRed.
    const std::string plist = plistFile({{"maxParticles", "<integer>120</integer>"},
                                         {"particleLifeSpan", "<real>2</real>"},
                                         {"speed", "<real>120</real>"},
                                         {"angle", "<real>90</real>"},
                                         {"sourcePositionx", "<real>320</real>"},
                                         {"sourcePositiony", "<real>40</real>"},
                                         {"startColorRed", "<real>1</real>"},
                                         {"startColorGreen", "<real>0.5</real>"},
                                         {"startColorBlue", "<real>0.25</real>"},
                                         {"startColorAlpha", "<real>0.05</real>"},
                                         {"finishColorRed", "<real>0</real>"},
                                         {"finishColorGreen", "<real>0.5</real>"},
                                         {"finishColorBlue", "<real>1</real>"},
                                         {"finishColorAlpha", "<real>0.05</real>"},
                                         {"startParticleSize", "<real>1</real>"},
                                         {"gravityx", "<real>0</real>"},
                                         {"gravityy", "<real>0</real>"},
                                         {"blendFuncSource", "<integer>770</integer>"},
                                         {"blendFuncDestination", "<integer>771</integer>"},
                                         {"duration", "<real>-1</real>"},
                                         {"emitterType", "<integer>0</integer>"},
                                         {"maxRadius", "<real>100</real>"}});
    const ImportedEffect fromPlist = imported(plist, "fire.plist");
    EXPECT_EQ(warningTexts(fromPlist), std::vector<std::string>{});
    // Comparing the formatted text checks everything formatEffect writes in one go, including the
    // names: fire.plist and the default fire.pex both give "fire", so a different base name here
    // would make the texts differ.
    EXPECT_EQ(Motewerk::formatEffect(fromPlist.effect),
              Motewerk::formatEffect(imported(pexFile(plainElements())).effect));
}

TEST(EffectImport, NamesAreMatchedWithoutRegardToCase) {
    const std::vector<std::string> lower = {
        "<maxparticles value=\"10\"/>", "<particlelifespan value=\"1\"/>", "<speed value=\"60\"/>",
        "<finishparticlesizevariance value=\"3\"/>",
        "<startcolor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>"};
    // Attribute names change case here as well as element names, so both lookups are exercised.
    const std::vector<std::string> mixed = {
        "<MaxParticles VALUE=\"10\"/>", "<PARTICLELIFESPAN Value=\"1\"/>", "<Speed value=\"60\"/>",
        "<FinishParticleSizeVariance value=\"3\"/>",
        "<StartColor RED=\"1\" Green=\"1\" bLuE=\"1\" Alpha=\"1\"/>"};
    const ImportedEffect a = imported(pexFile(lower));
    // Put together by hand rather than through pexFile so that the root element can be written in
    // capitals too.
    std::string mixedText = "<?xml version=\"1.0\"?>\n<PARTICLEEMITTERCONFIG>\n";
    for (const std::string& element : mixed)
        mixedText += element + "\n";
    const ImportedEffect b = imported(mixedText + "</PARTICLEEMITTERCONFIG>\n");
    EXPECT_EQ(Motewerk::formatEffect(a.effect), Motewerk::formatEffect(b.effect));
    // Only the number of warnings is compared, because their texts quote the quantity in each
    // file's own spelling and so differ between the two.
    ASSERT_EQ(a.warnings.size(), b.warnings.size());
    // The warnings name the quantity as the file writes it.
    bool named = false;
    // rfind with position 0 can match only at the very start, so this asks whether the message
    // begins with the name. FinishParticleSizeVariance is in the sample because it is a quantity
    // that draws a warning.
    for (const EffectError& warning : b.warnings)
        named = named || warning.message.rfind("FinishParticleSizeVariance:", 0) == 0;
    EXPECT_TRUE(named);
    // In a property list the type tags, such as <Integer> and <REAL>, have to be matched without
    // regard to case as well as the keys.
    const ImportedEffect c = imported(plistFile({{"MAXPARTICLES", "<Integer>10</Integer>"},
                                                 {"particleLIFESPAN", "<REAL>1</REAL>"},
                                                 {"Speed", "<real>60</real>"},
                                                 {"finishParticleSizeVariance", "<real>3</real>"},
                                                 {"startColorRed", "<real>1</real>"},
                                                 {"STARTCOLORGREEN", "<real>1</real>"},
                                                 {"startcolorblue", "<real>1</real>"},
                                                 {"StartColorAlpha", "<real>1</real>"}}),
                                      "fire.plist");
    EXPECT_EQ(Motewerk::formatEffect(a.effect), Motewerk::formatEffect(c.effect));
}

// Angle 0 points right (+x) and 90 up (+y). The core gets the direction as a whole vector
// (the speed itself when it is whole tenths along an axis), speedScale the speed range.
TEST(EffectImport, AnglesAndSpeedsBecomeADirectionAndASpeedScale) {
    // The angle, speed and variance are text because they are pasted into the file as they stand.
    // x and y are the expected direction in tenths of a unit a frame, and scaleMin and scaleMax
    // are the factors applied to it.
    struct Case {
        const char* angle;
        const char* speed;
        const char* variance;
        double fps;
        int x, y;
        double scaleMin, scaleMax;
    };
    // 84.852814 units a second at 60 frames is 1.41421 units a frame, the square root of 2. The
    // vector (71, 71) in tenths is hypot(71, 71) / 10 = 10.0409 units long, so the scale has to be
    // about 0.1408 to give that speed back. Dividing by the rounded vector's real length, not by
    // 10, keeps the speed exact.
    const double diagonal = std::sqrt(2.0) / (std::hypot(71, 71) / 10);
    // Angles wrap, so -90 equals 270 and 450 equals 90. At 30 frames a second, 120 units a second
    // is 4 units a frame, hence 40 tenths. With speed 120 and variance 60 the range is 60 to 180
    // units a second, or 1 to 3 units a frame along a direction of 10 tenths. With 60 and 120 it
    // runs from -60 to 180, so the scale starts at -1 and some particles move backwards. At angle
    // 30, cosine and sine times 100 round to 87 and 50.
    const Case cases[] = {
        {"0", "120", "0", 60, 20, 0, 1, 1},
        {"90", "120", "0", 60, 0, 20, 1, 1},
        {"180", "120", "0", 60, -20, 0, 1, 1},
        {"270", "120", "0", 60, 0, -20, 1, 1},
        {"-90", "120", "0", 60, 0, -20, 1, 1},
        {"450", "120", "0", 60, 0, 20, 1, 1},
        {"90", "120", "0", 30, 0, 40, 1, 1},
        {"0", "0", "0", 60, 0, 0, 1, 1},
        // A range: one unit a frame along the axis, scaled from the slowest to the fastest.
        {"90", "120", "60", 60, 0, 10, 1, 3},
        {"270", "120", "60", 60, 0, -10, 1, 3},
        {"180", "60", "120", 60, -10, 0, -1, 3},
        // Faster than 10 units a frame: a direction and a scale, as the core rolls a fixed speed
        // of N tenths with N draws.
        {"0", "660", "0", 60, 10, 0, 11, 11},
        // Not whole tenths a frame: 7 units a second is 0.11666 units a frame.
        {"90", "7", "0", 60, 0, 10, 7.0 / 60, 7.0 / 60},
        // Off the axes: a vector of about 100 tenths along the angle.
        {"45", "84.852814", "0", 60, 71, 71, diagonal, diagonal},
        {"30", "60", "0", 60, 87, 50, 1 / (std::hypot(87, 50) / 10), 1 / (std::hypot(87, 50) / 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("angle ") + c.angle + " speed " + c.speed + " variance " +
                     c.variance);
        ImportOptions options;
        options.framesPerSecond = c.fps;
        const ImportedEffect effect =
            imported(pexFile({"<maxParticles value=\"1\"/>", "<particleLifeSpan value=\"1\"/>",
                              std::string("<angle value=\"") + c.angle + "\"/>",
                              std::string("<speed value=\"") + c.speed + "\"/>",
                              std::string("<speedVariance value=\"") + c.variance + "\"/>"}),
                     "fire.pex", options);
        const EffectEmitter& e = effect.effect.emitters.at(0);
        // The minimum and maximum direction have to be identical. The spread of speeds belongs in
        // speedScale alone; a spread in x and y would bend the angle as well.
        EXPECT_EQ(e.minSpeed.x, c.x);
        EXPECT_EQ(e.minSpeed.y, c.y);
        EXPECT_EQ(e.maxSpeed.x, c.x);
        EXPECT_EQ(e.maxSpeed.y, c.y);
        EXPECT_NEAR(e.speedScaleMin, c.scaleMin, 1e-6);
        EXPECT_NEAR(e.speedScaleMax, c.scaleMax, 1e-6);
        EXPECT_EQ(warningTexts(effect), std::vector<std::string>{});
    }
}

// Each quantity (or group) of a file and the effect keys it becomes, read through the key
// table. The base: 60 particles living 1 s at opacity 0.05 (no fade), at 60 frames a second.
TEST(EffectImport, EachQuantityBecomesItsVersionTwoKeys) {
    // One expected key. The path is the dotted name findEmitterKey looks up. A non-null text
    // selects the text comparison and number is then ignored, which is why those rows carry 0
    // there.
    struct Value {
        const char* path;
        double number;
        const char* text;  // for keys of text; null for numbers and flags
    };
    // The elements are laid over the base quantities given in the loop below, and the values list
    // only the keys the row is about; other keys are not checked.
    struct Case {
        // Variances are half-widths and lose their sign: a source variance of 10 makes an area 20
        // wide, and -3 makes one 6 high. An angle variance of 400 is capped at a spread of 180,
        // the full circle.
        std::vector<std::string> elements;
        // A rate is particles a frame: 60 particles over a mean life of 1 s at 60 frames a second
        // gives 1, and a life of 2 s gives 0.5. Accelerations divide by 60 twice: 36 / 3600 =
        // 0.01, and a radial 36 with variance 36 spans 0 to 0.02.
        std::vector<Value> values;
    };
    // Rotation is negated, so 30 with variance 10 becomes -40 to -20. The turn from 30 to 90 is 60
    // degrees over 60 frames, a spin of -1, and only the end's variance widens it, by 6 / 60 =
    // 0.1. A start of 45 without any end gives no spin at all, not a turn back to 0. In the radial
    // type 90 with variance 30 degrees a second is 1 to 2 a frame, and the speed is one unit
    // pointing away from the angle.
    const Case cases[] = {
        {{},
         {{"particles", 60, nullptr},
          {"life.min", 60, nullptr},
          {"life.max", 60, nullptr},
          {"emission.rate", 1, nullptr},
          {"emission.duration", 0, nullptr},
          {"blend", 0, "alpha"},
          {"area.shape", 0, "point"}}},
        // The rate is maxParticles over the mean life, whatever the fade takes from the life.
        {{"<particleLifespanVariance value=\"0.5\"/>"},
         {{"life.min", 30, nullptr}, {"life.max", 90, nullptr}, {"emission.rate", 1, nullptr}}},
        {{"<startColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>",
          "<finishColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>",
          "<particleLifeSpan value=\"2\"/>"},
         {{"life.min", 120, nullptr}, {"emission.rate", 0.5, nullptr}}},
        {{"<sourcePositionVariance x=\"10\" y=\"4\"/>"},
         {{"area.shape", 0, "rectangle"},
          {"area.width", 20, nullptr},
          {"area.height", 8, nullptr}}},
        {{"<sourcePositionVariance x=\"0\" y=\"-3\"/>"},
         {{"area.shape", 0, "rectangle"}, {"area.width", 0, nullptr}, {"area.height", 6, nullptr}}},
        {{"<angleVariance value=\"-30\"/>"}, {{"spread", 30, nullptr}}},
        {{"<angleVariance value=\"400\"/>"}, {{"spread", 180, nullptr}}},
        // Units a second squared become units a frame squared; y grows upwards.
        {{"<gravity x=\"36\" y=\"-72\"/>"},
         {{"acceleration.x", 0.01, nullptr},
          {"acceleration.y", -0.02, nullptr},
          {"gravity", 0, nullptr}}},
        {{"<radialAcceleration value=\"36\"/>", "<radialAccelVariance value=\"36\"/>",
          "<tangentialAcceleration value=\"-36\"/>"},
         {{"acceleration.radial.min", 0, nullptr},
          {"acceleration.radial.max", 0.02, nullptr},
          {"acceleration.tangential.min", -0.01, nullptr},
          {"acceleration.tangential.max", -0.01, nullptr}}},
        {{"<TangentialAccelerationVariance value=\"36\"/>"},
         {{"acceleration.tangential.min", -0.01, nullptr},
          {"acceleration.tangential.max", 0.01, nullptr}}},
        {{"<blendFuncSource value=\"770\"/>", "<blendFuncDestination value=\"1\"/>"},
         {{"blend", 0, "additive"}}},
        {{"<blendFuncSource value=\"1\"/>", "<blendFuncDestination value=\"771\"/>"},
         {{"blend", 0, "premultiplied"}}},
        {{"<blendFuncSource value=\"774\"/>", "<blendFuncDestination value=\"771\"/>"},
         {{"blend", 0, "multiply"}}},
        {{"<blendFuncSource value=\"770\"/>", "<blendFuncDestination value=\"771\"/>"},
         {{"blend", 0, "alpha"}}},
        // Clockwise in the files, counter-clockwise in the format; the turn over the mean life.
        {{"<rotationStart value=\"30\"/>", "<rotationStartVariance value=\"10\"/>",
          "<rotationEnd value=\"90\"/>", "<rotationEndVariance value=\"6\"/>"},
         {{"rotation.min", -40, nullptr},
          {"rotation.max", -20, nullptr},
          {"spin.min", -1.1, nullptr},
          {"spin.max", -0.9, nullptr}}},
        {{"<rotationStart value=\"45\"/>"},
         {{"rotation.min", -45, nullptr}, {"spin.min", 0, nullptr}, {"spin.max", 0, nullptr}}},
        {{"<duration value=\"2\"/>"}, {{"emission.duration", 120, nullptr}}},
        {{"<duration value=\"0\"/>"}, {{"emission.duration", 0, nullptr}}},
        // The radial type: circling the source, starting opposite the angle; speed, gravity and
        // the source's variance do nothing in it.
        {{"<emitterType value=\"1\"/>", "<maxRadius value=\"100\"/>",
          "<maxRadiusVariance value=\"10\"/>", "<minRadius value=\"20\"/>",
          "<rotatePerSecond value=\"90\"/>", "<rotatePerSecondVariance value=\"30\"/>",
          "<angle value=\"90\"/>", "<speed value=\"200\"/>", "<gravity x=\"0\" y=\"-100\"/>",
          "<sourcePositionVariance x=\"10\" y=\"10\"/>"},
         {{"orbit.enabled", 1, nullptr},
          {"orbit.startRadius.min", 90, nullptr},
          {"orbit.startRadius.max", 110, nullptr},
          {"orbit.endRadius.min", 20, nullptr},
          {"orbit.endRadius.max", 20, nullptr},
          {"orbit.spin.min", 1, nullptr},
          {"orbit.spin.max", 2, nullptr},
          {"speed.min.y", -10, nullptr},
          {"speed.max.y", -10, nullptr},
          {"speedScale.max", 1, nullptr},
          {"acceleration.y", 0, nullptr},
          {"area.shape", 0, "point"}}},
        {{"<emitterType value=\"0\"/>", "<maxRadius value=\"100\"/>"},
         {{"orbit.enabled", 0, nullptr}, {"orbit.startRadius.max", 0, nullptr}}},
    };
    for (const Case& c : cases) {
        // The opacity of 0.05 at both ends and the life of 1 s keep the base simple: 1 s is 60
        // frames, so per-second values divide by 60 and turns over a life do too.
        std::vector<std::string> elements{
            "<maxParticles value=\"60\"/>", "<particleLifeSpan value=\"1\"/>",
            "<startColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"0.05\"/>",
            "<finishColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"0.05\"/>"};
        std::string trace;
        for (const std::string& element : c.elements) {
            trace += element + " ";
            // A quantity given here replaces the base's.
            const std::string name = element.substr(0, element.find(' '));
            // The base's element has to go because a quantity given twice is a case of its own,
            // with a warning. The name still has its opening bracket, and the space added to it
            // stops <startColor from matching a longer name that begins the same way. A cleared
            // entry stays in the list as an empty string, so the loop does not disturb the vector
            // it walks.
            for (std::string& base : elements) {
                if (base.compare(0, name.size() + 1, name + " ") == 0)
                    base.clear();
            }
            elements.push_back(element);
        }
        SCOPED_TRACE(trace);
        const ImportedEffect effect = imported(pexFile(elements));
        const EffectEmitter& e = effect.effect.emitters.at(0);
        for (const Value& value : c.values) {
            SCOPED_TRACE(value.path);
            const Motewerk::EffectKey* key = Motewerk::findEmitterKey(value.path);
            // Stops the test on a path the key table does not know, before the pointer is used
            // below.
            ASSERT_NE(key, nullptr);
            // The key's text accessor takes a mutable emitter, while the imported effect is const
            // here. The cast is for reading only; writing through it would change a const object,
            // which C++ leaves undefined.
            if (value.text != nullptr)
                EXPECT_EQ(*key->text(const_cast<EffectEmitter&>(e)), value.text);
            else
                EXPECT_NEAR(Motewerk::readKeyNumber(*key, e), value.number, 1e-6);
        }
    }
}

// The core fades a particle out after its life, 0.1 of opacity a frame; the import gives the
// core an opacity below that, so the fade ends in the frame the life does and a particle is
// drawn for the file's life, whatever opacity overLife.alpha draws it with.
TEST(EffectImport, LivesBecomeFramesWithAnImmediateFade) {
    struct Case {
        const char* life;
        const char* variance;
        const char* alpha;
        double fps;
        int minLife, maxLife;
    };
    // Seconds times the frame rate: 2 s with variance 0.5 is 1.5 to 2.5 s, or 90 to 150 frames at
    // 60. The last row, 0.001 s, is 0.06 of a frame and still has to give 1, so that a very short
    // life does not become none.
    const Case cases[] = {
        {"2", "0", "0.05", 60, 120, 120}, {"2", "0", "1", 60, 120, 120},
        {"2", "0.5", "0.5", 60, 90, 150}, {"2", "0", "0.05", 30, 60, 60},
        {"0.1", "0", "1", 60, 6, 6},      {"0.001", "0", "1", 60, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("life ") + c.life + " +- " + c.variance + " alpha " + c.alpha);
        ImportOptions options;
        options.framesPerSecond = c.fps;
        const ImportedEffect effect = imported(
            pexFile({"<maxParticles value=\"1\"/>",
                     std::string("<particleLifeSpan value=\"") + c.life + "\"/>",
                     std::string("<particleLifespanVariance value=\"") + c.variance + "\"/>",
                     std::string("<startColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"") +
                         c.alpha + "\"/>",
                     std::string("<finishColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"") +
                         c.alpha + "\"/>"}),
            "fire.pex", options);
        const EffectEmitter& e = effect.effect.emitters.at(0);
        EXPECT_EQ(e.minLife, c.minLife);
        EXPECT_EQ(e.maxLife, c.maxLife);
        // The same 0.05 is expected for each row, including those whose file says 1 or 0.5. It is
        // the core's opacity, kept under the 0.1 step, and not the file's.
        EXPECT_FLOAT_EQ(e.alpha, 0.05f);
        ASSERT_EQ(e.alphaOverLife.size(), 2u);
        // The file's own opacity has to survive here, in the stop at age 0. The expected number is
        // parsed from the same text that went into the file, so the two cannot drift apart.
        EXPECT_FLOAT_EQ(e.alphaOverLife[0].value[0], std::stof(c.alpha));
    }
}

// Colour, opacity and size from start to finish become stops at ages 0 and 1.
TEST(EffectImport, StartAndFinishBecomeTheLookOverLife) {
    // The expected colours lie flat, three floats for each stop, and are read below as stop * 3 +
    // k: the finish's green is at 1 * 3 + 1 = 4.
    struct Case {
        std::vector<std::string> elements;
        std::vector<float> colour;  // start red, green, blue, then finish
        std::vector<float> alpha;   // start, finish
        std::vector<float> size;    // start, finish
    };
    // In the second row red 2 is clamped to 1, and the missing finishColor counts as 0 in each
    // component, so the particles fade to black at opacity 0.
    const Case cases[] = {
        {{"<startColor red=\"1\" green=\"0.5\" blue=\"0.25\" alpha=\"0.8\"/>",
          "<finishColor red=\"0.2\" green=\"0\" blue=\"1\" alpha=\"0\"/>",
          "<startParticleSize value=\"32\"/>", "<finishParticleSize value=\"4\"/>"},
         {1, 0.5f, 0.25f, 0.2f, 0, 1},
         {0.8f, 0},
         {32, 4}},
        // A finish size of -1 keeps the start size; colours outside 0 to 1 are clamped.
        {{"<startColor red=\"2\" green=\"1\" blue=\"1\" alpha=\"1\"/>",
          "<startParticleSize value=\"10\"/>", "<finishParticleSize value=\"-1\"/>"},
         {1, 1, 1, 0, 0, 0},
         {1, 0},
         {10, 10}},
        // Nothing given: black at opacity 0 (the files' defaults are 0), size 1.
        {{}, {0, 0, 0, 0, 0, 0}, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> elements{"<maxParticles value=\"1\"/>",
                                          "<particleLifeSpan value=\"1\"/>"};
        elements.insert(elements.end(), c.elements.begin(), c.elements.end());
        const ImportedEffect effect = imported(pexFile(elements));
        const EffectEmitter& e = effect.effect.emitters.at(0);
        // The three counts are asserted first because the loop indexes both stops of each list
        // without a bounds check.
        ASSERT_EQ(e.colourOverLife.size(), 2u);
        ASSERT_EQ(e.alphaOverLife.size(), 2u);
        ASSERT_EQ(e.sizeOverLife.size(), 2u);
        for (int stop = 0; stop < 2; ++stop) {
            // The loop index doubles as the expected age: stop 0 sits at age 0 (birth) and stop 1
            // at age 1 (the end of the life).
            EXPECT_EQ(e.colourOverLife[stop].at, stop);
            EXPECT_EQ(e.alphaOverLife[stop].at, stop);
            EXPECT_EQ(e.sizeOverLife[stop].at, stop);
            for (int k = 0; k < 3; ++k)
                EXPECT_FLOAT_EQ(e.colourOverLife[stop].value[k], c.colour[stop * 3 + k]);
            EXPECT_FLOAT_EQ(e.alphaOverLife[stop].value[0], c.alpha[stop]);
            EXPECT_FLOAT_EQ(e.sizeOverLife[stop].value[0], c.size[stop]);
        }
        // The file's sizes may appear in sizeOverLife alone. With maxSize at 1 and no size
        // factors, a 32 in the file is not scaled a second time.
        EXPECT_EQ(e.maxSize, 1);
        EXPECT_TRUE(e.sizeFactorOverLife.empty());
    }
}

// Every quantity the format cannot carry, or carries only in part, is a warning at its line,
// naming it; the quantities that map say nothing.
TEST(EffectImport, EveryQuantityWithoutAHomeIsAWarningAtItsLine) {
    // pexFile writes two lines before the first element, so the element at index i is on line i +
    // 3. Inserting or removing an element shifts the lines expected for those after it.
    const std::string text = pexFile({
        "<maxParticles value=\"100\"/>",                                         // line 3
        "<particleLifeSpan value=\"1\"/>",                                       // 4
        "<sourcePositionVariance x=\"10\" y=\"0\"/>",                            // 5
        "<angleVariance value=\"30\"/>",                                         // 6
        "<gravity x=\"0\" y=\"-100\"/>",                                         // 7
        "<radialAcceleration value=\"5\"/>",                                     // 8
        "<tangentialAccelVariance value=\"2\"/>",                                // 9
        "<startColorVariance red=\"0.1\" green=\"0\" blue=\"0\" alpha=\"0\"/>",  // 10
        "<finishParticleSize value=\"30\"/>",                                    // 11
        "<startParticleSizeVariance value=\"4\"/>",                              // 12
        "<rotationEnd value=\"90\"/>",                                           // 13
        "<blendFuncSource value=\"1\"/>",                                        // 14
        "<blendFuncDestination value=\"1\"/>",                                   // 15
        "<duration value=\"3\"/>",                                               // 16
        "<emitterType value=\"2\"/>",                                            // 17
        "<rotatePerSecond value=\"45\"/>",                                       // 18
        "<startColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>",            // 19
        "<finishColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"0\"/>",           // 20
        "<sparkle value=\"1\"/>",                                                // 21
        "<maxParticles value=\"7\"/>",                                           // 22
    });
    const ImportedEffect effect = imported(text);
    std::vector<std::string> starts;
    for (const EffectError& warning : effect.warnings) {
        EXPECT_EQ(warning.kind, Motewerk::EffectErrorKind::Warning);
        const std::string message = warning.message;
        // Reduces a warning to its line and the text before the first colon, which is the
        // quantity's name, so that the comparison below does not depend on the wording of each
        // reason.
        starts.push_back(std::to_string(warning.line) + " " + message.substr(0, message.find(':')));
    }
    EXPECT_EQ(starts,
              (std::vector<std::string>{"10 startColorVariancered", "12 startParticleSizeVariance",
                                        "14 blendFuncSource", "17 emitterType", "21 sparkle",
                                        "22 maxParticles"}));
    // One warning is checked in full to pin the layout: file, line, the word warning, the
    // quantity, then the reason, with no column. Index 2 is the third entry of the list above, so
    // it relies on that order.
    EXPECT_EQ(effect.warnings.at(2).text(),
              "fire.pex:14: warning: blendFuncSource: the blend function pair 1, 1 is none of "
              "the format's blend modes (770, 771 alpha; 770, 1 additive; 1, 771 premultiplied; "
              "774, 771 multiply); read as additive");
    // An unknown pair does not stop the import; the emitter gets the fallback that the warning
    // announces.
    EXPECT_EQ(effect.effect.emitters.at(0).blend, "additive");
    // A turn over a life that varies is reached only by the mean life.
    const ImportedEffect varied = imported(
        pexFile({"<maxParticles value=\"10\"/>", "<particleLifeSpan value=\"1\"/>",
                 "<particleLifespanVariance value=\"0.5\"/>", "<rotationEnd value=\"90\"/>"}));
    // Lives run from 0.5 to 1.5 s around a mean of 1 s. Turning 90 degrees in the mean 60 frames
    // is 1.5 degrees a frame, so a particle living 30 frames turns only 45 degrees and one living
    // 90 frames turns 135. That is what the warning is for.
    ASSERT_EQ(varied.warnings.size(), 1u);
    EXPECT_EQ(varied.warnings[0].line, 6);
    EXPECT_EQ(varied.warnings[0].message.rfind("rotationEnd: a particle turns at one rate", 0), 0u);
}

TEST(EffectImport, MalformedFilesAreErrorsAtTheirLineAndColumn) {
    // Lines and columns count from 1. In the second case the column is that of the unquoted value:
    // two spaces, then <speed value= takes columns 3 to 15, so the 1 is at 16. The property list
    // cases keep the name bad.pex, which shows that the root element and not the extension decides
    // how a file is read. The last case is well-formed XML with a value that makes no sense, and
    // its error carries a line but no column.
    const std::pair<std::string, std::string> cases[] = {
        {"<?xml version=\"1.0\"?>\n<particleEmitterConfig>\n  <speed value=\"1\">\n"
         "</particleEmitterConfig>\n",
         "bad.pex:4:3: error: malformed XML: Start-end tags mismatch"},
        {"<?xml version=\"1.0\"?>\n<particleEmitterConfig>\n  <speed value=1/>\n",
         "bad.pex:3:16: error: malformed XML: Error parsing element attribute"},
        {"<?xml version=\"1.0\"?>\n<effect/>\n",
         "bad.pex:2:1: error: the root element is <effect>, not <particleEmitterConfig>"},
        {"<plist>\n<dict>\n  <key>speed</key>\n</dict></plist>\n",
         "bad.pex:3:3: error: the key \"speed\" has no value"},
        {"<plist>\n<dict>\n  <real>1</real>\n</dict></plist>\n",
         "bad.pex:3:3: error: <real> where a <key> should be"},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE p [<!ENTITY e \"x\">]>\n<particleEmitterConfig/>\n",
         "bad.pex:2:1: error: a document type declaration is not read (it could declare "
         "entities); remove it"},
        {"<particleEmitterConfig><maxParticles value=\"0\"/></particleEmitterConfig>",
         "bad.pex:1: error: maxParticles: the pool needs at least 1 particle, not 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(refusal(c.first), c.second);
    }
}

TEST(EffectImport, ABinaryPropertyListIsRefused) {
    // The bytes are the eight-character signature of a binary property list and three more, with
    // the length given explicitly. The format has no lines of text, so the error names the file
    // alone.
    EXPECT_EQ(refusal(std::string("bplist00\xd1\x01\x02", 11), "fire.plist"),
              "fire.plist: error: a binary property list is not read; save it as an XML "
              "property list");
}

TEST(EffectImport, APoolOverTheBudgetIsRefused) {
    // The limit comes from the options, and 101 is the first count above 100. The test calls
    // importEffect itself rather than refusal() because it needs the error's kind and line, not
    // its text.
    ImportOptions options;
    options.maxParticles = 100;
    ImportedEffect result;
    EffectError error;
    EXPECT_FALSE(Motewerk::importEffect(pexFile({"<maxParticles value=\"101\"/>"}), "big.pex",
                                        options, &result, &error));
    EXPECT_EQ(error.kind, Motewerk::EffectErrorKind::ParticleBudget);
    EXPECT_EQ(error.line, 3);
}

// The sprite's name is textureFileName's base name: never a folder, whatever the file says.
TEST(EffectImport, AnEmbeddedPngIsDecodedUnderItsBaseName) {
    // An embedded image is gzipped and then written as base64. This one is 4 x 2 opaque red
    // pixels; unequal sides would show up a swap of width and height.
    const std::string data =
        glintkit_test::gzipBase64(glintkit_test::solidPng(4, 2, 255, 0, 0, 255));
    // Both kinds of slash separate folders, and the image's extension gives way to .tga in
    // whatever case it was written, or is added where there was none. The names ".." and "" leave
    // no usable base name, so the sprite takes the name of the imported file, fire.
    const std::pair<std::string, std::string> names[] = {
        {"flame.png", "flame.tga"},
        {"../../home/user/.config/flame.png", "flame.tga"},
        {"/etc/passwd", "passwd.tga"},
        {"C:\\effects\\flame.PNG", "flame.tga"},
        {"..", "fire.tga"},
        {"", "fire.tga"},
    };
    for (const auto& name : names) {
        SCOPED_TRACE(name.first);
        const ImportedEffect effect =
            imported(pexFile({"<maxParticles value=\"1\"/>", "<particleLifeSpan value=\"1\"/>",
                              "<texture name=\"" + name.first + "\" data=\"" + data + "\"/>"}));
        EXPECT_EQ(effect.sprite.fileName, name.second);
        EXPECT_EQ(effect.effect.sprite, name.second);
        EXPECT_EQ(effect.sprite.width, 4);
        EXPECT_EQ(effect.sprite.height, 2);
        // Four bytes a pixel, 4 x 2 x 4 = 32, checked before the first pixel is read.
        ASSERT_EQ(effect.sprite.rgba.size(), 4u * 2 * 4);
        EXPECT_EQ(effect.sprite.rgba[0], 255);
        EXPECT_EQ(effect.sprite.rgba[1], 0);
        // An uncompressed 32-bit TGA: 18 bytes of header, then BGRA.
        const std::string tga = Motewerk::formatSpriteAsTga(effect.sprite);
        ASSERT_EQ(tga.size(), 18u + 4 * 2 * 4);
        // Byte 2 of a TGA header is the image type, where 2 means uncompressed true colour, and
        // byte 16 is the number of bits a pixel.
        EXPECT_EQ(tga[2], 2);
        EXPECT_EQ(tga[16], 32);
        // Red is the third byte of a BGRA pixel, hence the offset 2 after the header. The cast is
        // needed because char may be signed, and 255 would then compare as -1.
        EXPECT_EQ(static_cast<unsigned char>(tga[18 + 2]), 255u);
    }
}

// A TIFF is read as a PNG is: its colours whole (libtiff multiplies them by the alpha).
TEST(EffectImport, AnEmbeddedTiffIsDecoded) {
    // An alpha of 128 makes the multiplication visible; at 255 a reader that forgot to undo it
    // would still pass.
    const std::string data =
        glintkit_test::gzipBase64(glintkit_test::solidTiff(3, 2, 200, 100, 50, 128));
    const ImportedEffect effect =
        imported(plistFile({{"maxParticles", "<integer>1</integer>"},
                            {"particleLifeSpan", "<real>1</real>"},
                            {"textureFileName", "<string>smoke.tiff</string>"},
                            {"textureImageData", "<data>" + data + "</data>"}}),
                 "smoke.plist");
    EXPECT_EQ(warningTexts(effect), std::vector<std::string>{});
    EXPECT_EQ(effect.effect.sprite, "smoke.tga");
    EXPECT_EQ(effect.sprite.width, 3);
    EXPECT_EQ(effect.sprite.height, 2);
    ASSERT_EQ(effect.sprite.rgba.size(), 3u * 2 * 4);
    for (std::size_t i = 0; i < effect.sprite.rgba.size(); i += 4) {
        // Undoing the multiplication loses a little to rounding, hence the tolerance of 1: 200 x
        // 128 / 255 is stored as 100, and 100 x 255 / 128 gives back about 199. The alpha itself
        // is not touched, so it is compared exactly.
        EXPECT_NEAR(effect.sprite.rgba[i], 200, 1);
        EXPECT_NEAR(effect.sprite.rgba[i + 1], 100, 1);
        EXPECT_NEAR(effect.sprite.rgba[i + 2], 50, 1);
        EXPECT_EQ(effect.sprite.rgba[i + 3], 128);
    }
}

TEST(EffectImport, AnImageThatCannotBeReadIsAWarningAndPlainSquares) {
    // The signature makes the bytes count as a TIFF, but nothing usable follows it. The explicit
    // length of 4 keeps the zero byte in the literal, where a constructor from a C string would
    // stop.
    const std::string damagedTiff = std::string("II*\0", 4) + std::string(64, '\0');
    // A TIFF that claims 60000 x 60000 pixels: refused before anything that size is asked for.
    std::string hugeTiff = glintkit_test::solidTiff(1, 1, 0, 0, 0, 255);
    // Rewrites the size in the TIFF's directory. An entry takes 12 bytes, with its tag in the
    // first 2 and its value in the last 4, at offset 8; tags 256 and 257 are the width and the
    // height. The scan starts after the 8-byte file header and tries every even offset, since it
    // does not look up where the directory begins. Checking the old value as well keeps other
    // bytes from being taken for an entry. The copies assume that the file and the machine are
    // both little-endian.
    const auto replaceAll = [&](std::uint32_t from, std::uint32_t to) {
        for (std::size_t i = 8; i + 12 <= hugeTiff.size(); i += 2) {
            std::uint32_t tag = 0;
            std::memcpy(&tag, &hugeTiff[i], 2);
            std::uint32_t value = 0;
            std::memcpy(&value, &hugeTiff[i + 8], 4);
            if ((tag == 256 || tag == 257) && value == from)
                std::memcpy(&hugeTiff[i + 8], &to, 4);
        }
    };
    // The image was made 1 x 1, so both sides hold the value looked for. 60000 still fits in 16
    // bits, so it is read correctly even where the entry declares its value as a short.
    replaceAll(1, 60000);
    // One byte over the limit. Being uniform, it compresses to very little, so the limit has to
    // act on the inflated size and not on the length of the text in the file.
    const std::string huge(Motewerk::kMaxEmbeddedImageBytes + 1, '\0');
    // The rows fail at different steps: the base64 text, the inflated size, the signature, the
    // decoding of a PNG or TIFF whose signature is right, and the pixel count, where 60000 x 60000
    // is far above 4194304.
    const std::pair<std::string, std::string> cases[] = {
        {glintkit_test::gzipBase64(damagedTiff), "the TIFF image cannot be read"},
        {glintkit_test::gzipBase64(hugeTiff),
         "the TIFF image is 60000 x 60000 pixels, more than 4194304"},
        {glintkit_test::gzipBase64("GIF89a"), "the image is neither PNG nor TIFF"},
        {glintkit_test::gzipBase64(huge), "the embedded image inflates to more than 16777216"},
        {"!!!!", "the embedded image is not base64 text"},
        {glintkit_test::gzipBase64("\x89PNG\r\n\x1a\n broken"), "the PNG image cannot be read"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        // imported() itself expects success, so each row also checks that an unreadable image does
        // not cost the user the rest of the effect.
        const ImportedEffect effect =
            imported(plistFile({{"maxParticles", "<integer>1</integer>"},
                                {"particleLifeSpan", "<real>1</real>"},
                                {"textureFileName", "<string>dot.png</string>"},
                                {"textureImageData", "<data>" + c.first + "</data>"}}),
                     "dot.plist");
        EXPECT_TRUE(effect.effect.sprite.empty());
        ASSERT_EQ(effect.warnings.size(), 1u);
        // The number depends on how plistFile lays out its lines and on the order of the entries
        // above; changing either moves it.
        EXPECT_EQ(effect.warnings[0].line, 8);
        // Looks for the reason anywhere in the message, so the wording around it is free to
        // change.
        EXPECT_NE(effect.warnings[0].message.find(c.second), std::string::npos)
            << effect.warnings[0].message;
    }
}

}  // namespace

namespace {

// Without embedded data the sprite is a PNG beside the imported file, found by the base name
// of textureFileName alone: a folder in the name never leads the read elsewhere.
TEST(EffectImport, ATextureFileIsReadBesideTheFileByItsBaseNameOnly) {
    const std::string folder = glintkit_test::scratchFolder();
    // A good PNG is placed in the parent folder as bait: if the import followed ../dot.png it
    // would find an image and the sprite would not be empty.
    glintkit_test::writeFile(folder + "/dot.png", glintkit_test::solidPng(2, 2, 0, 0, 255, 255));
    std::filesystem::create_directories(folder + "/sub");
    // Rewrites sub/dot.pex with the given texture name and no embedded data, then imports it. It
    // goes through importEffectFile, not importEffect, because the search beside the file needs a
    // real path. The second call therefore differs from the first only in the texture's name and
    // in what lies in the folder by then.
    const auto importWith = [&](const std::string& textureName) {
        glintkit_test::writeFile(
            folder + "/sub/dot.pex",
            pexFile({"<maxParticles value=\"1\"/>", "<particleLifeSpan value=\"1\"/>",
                     "<texture name=\"" + textureName + "\"/>"}));
        ImportedEffect result;
        EffectError error;
        EXPECT_TRUE(
            Motewerk::importEffectFile(folder + "/sub/dot.pex", ImportOptions(), &result, &error))
            << error.text();
        return result;
    };
    // ../dot.png names the file above, which is not read: only sub/dot.png would be.
    const ImportedEffect above = importWith("../dot.png");
    EXPECT_TRUE(above.effect.sprite.empty());
    // back() on an empty vector is undefined, so the test has to stop here if there is no warning.
    ASSERT_FALSE(above.warnings.empty());
    EXPECT_EQ(above.warnings.back().text(),
              folder + "/sub/dot.pex:5: warning: textureFileName: no texture file " + folder +
                  "/sub/dot.png; the particles are plain squares");
    // Written only after the first import, which needed the folder to be without it. It is 3 x 1
    // where the bait is 2 x 2, so the width checked at the end tells which of the two was read.
    glintkit_test::writeFile(folder + "/sub/dot.png",
                             glintkit_test::solidPng(3, 1, 0, 0, 255, 255));
    // The folder in this name need not exist: everything before dot.png is dropped, and the file
    // beside dot.pex is the one found.
    const ImportedEffect beside = importWith("/anywhere/at/all/dot.png");
    EXPECT_EQ(beside.effect.sprite, "dot.tga");
    EXPECT_EQ(beside.sprite.width, 3);
}

}  // namespace
