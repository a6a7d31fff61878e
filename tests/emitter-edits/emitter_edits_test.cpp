// Adding, duplicating and removing emitters, as the studio and the playground both do it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emitter_edits.h"

namespace {

using Motewerk::Effect;
using Motewerk::EffectEmitter;

// Gives the names in list order, so one comparison checks the number of emitters and their order
// together.
std::vector<std::string> namesOf(const Effect& effect) {
    std::vector<std::string> names;
    for (const EffectEmitter& emitter : effect.emitters)
        names.push_back(emitter.name);
    return names;
}

TEST(EmitterEdits, ANewEmitterHasTheDefaultsAtTheBottomCentreAndANumberedName) {
    Effect effect;
    effect.emitters = {glintkit_edits::newEmitter("first")};
    // The result is the new emitter's index, counted from 0, while its name counts from 1: index 1
    // goes with "emitter 2".
    EXPECT_EQ(glintkit_edits::addEmitter(&effect), 1u);
    ASSERT_EQ(namesOf(effect), (std::vector<std::string>{"first", "emitter 2"}));
    // The format's defaults but for the name and the origin.
    EffectEmitter expected;
    expected.name = "emitter 2";
    expected.origin = {320, 0, 0, 1};
    // Both sides wrap one emitter in otherwise equal effects, so a difference in the text can only
    // come from the emitter.
    EXPECT_EQ(Motewerk::formatEffect(Effect{"", "", {effect.emitters[1]}}),
              Motewerk::formatEffect(Effect{"", "", {expected}}));
    Motewerk::EffectError why;
    EXPECT_TRUE(Motewerk::checkEmitter(effect.emitters[1], &why)) << why.text();
}

TEST(EmitterEdits, ACopyGoesRightAfterItsOriginal) {
    Effect effect;
    effect.emitters = {glintkit_edits::newEmitter("a"), glintkit_edits::newEmitter("b")};
    // Set on the original alone, so that a 7 in the copy shows its settings came along and not
    // just its name.
    effect.emitters[0].particles = 7;
    std::string why;
    ASSERT_TRUE(glintkit_edits::duplicateEmitter(&effect, 0, &why)) << why;
    EXPECT_EQ(namesOf(effect), (std::vector<std::string>{"a", "a copy", "b"}));
    EXPECT_EQ(effect.emitters[1].particles, 7);

    // Index 3 is one past the last of three emitters; the message counts from 1 and so says 4.
    EXPECT_FALSE(glintkit_edits::duplicateEmitter(&effect, 3, &why));
    EXPECT_EQ(why, "there is no emitter 4");
    EXPECT_EQ(effect.emitters.size(), 3u);
}

TEST(EmitterEdits, RemovingKeepsOneEmitterAtLeast) {
    Effect effect;
    effect.emitters = {glintkit_edits::newEmitter("a"), glintkit_edits::newEmitter("b")};
    std::string why;
    EXPECT_FALSE(glintkit_edits::removeEmitter(&effect, 2, &why));
    EXPECT_EQ(why, "there is no emitter 3");
    ASSERT_TRUE(glintkit_edits::removeEmitter(&effect, 0, &why)) << why;
    EXPECT_EQ(namesOf(effect), (std::vector<std::string>{"b"}));
    // Index 0 exists, so the refusal comes from the last-emitter rule, and it must also work with
    // no string for the reason.
    EXPECT_FALSE(glintkit_edits::removeEmitter(&effect, 0, nullptr));
    EXPECT_FALSE(glintkit_edits::removeEmitter(&effect, 0, &why));
    EXPECT_EQ(why, "an effect needs at least one emitter");
    EXPECT_EQ(namesOf(effect), (std::vector<std::string>{"b"}));
}

}  // namespace
