// The SFML and GLFW examples in real windows under Xvfb, each playing the demonstration's
// effect with every square turned by 45 degrees (a version-2 key, so the effects layer draws
// it: GL 1.1 arrays in SFML's window, the core-profile renderer in GLFW's), looked at and ended
// as a user does.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "demo_column.h"
#include "example_window_fixture.h"
#include "scratch_folder.h"
#include "window_harness.h"

namespace glintkit_test {
namespace {

using namespace std::chrono_literals;

// The effect counts frames, not time: on a loaded machine the column takes longer to rise.
constexpr auto kRiseTimeout = 30s;
constexpr auto kTimeout = 20s;

struct Example {
    const char* name;
    const char* program;
    const char* caption;
};

// Tests are named after the example alone.
void PrintTo(const Example& example, std::ostream* out) {
    *out << example.name;
}

const Example kExamples[] = {
    {"sfml", GLINTKIT_SFML_EFFECT_PROGRAM, "^glintkit SFML effect$"},
    {"glfw", GLINTKIT_GLFW_CORE_PROGRAM, "^glintkit GLFW core profile$"},
};

// The demonstration's column with its squares turned: a version-2 effect of one emitter.
std::string writeTurnedDemo(const ScratchFolder& scratch) {
    std::ifstream demo(std::string(GLINTKIT_PRESET_DIR) + "/demo.json");
    std::string text((std::istreambuf_iterator<char>(demo)), std::istreambuf_iterator<char>());
    text.replace(text.find("\"version\": 1"), 12, "\"version\": 2");
    text.replace(text.find("\"drag\": 1,"), 10,
                 "\"drag\": 1, \"rotation\": {\"min\": 45, \"max\": 45},");
    std::ifstream sprite(std::string(GLINTKIT_PRESET_DIR) + "/particleTGA.tga", std::ios::binary);
    std::ofstream(scratch.file("particleTGA.tga"), std::ios::binary) << sprite.rdbuf();
    std::ofstream(scratch.file("turned.json")) << text;
    return scratch.file("turned.json");
}

class EffectExampleWindowTest : public ExampleWindowTest<::testing::TestWithParam<Example>> {
  protected:
    void SetUp() override {
        startExample({GetParam().program, writeTurnedDemo(scratch_)}, GetParam().caption);
    }
};

// The turned squares reach 3.5 pixels either side of their centres, a pixel wider than the
// column's.
TEST_P(EffectExampleWindowTest, ShowsTheTurnedColumnAndEndsOnEscape) {
    const auto measure = [](const Screenshot& shot) { return measureDemoColumn(shot, 5); };
    Screenshot shot;
    harness_->waitForScreen([&](const Screenshot& s) { return measure(s).risen(); }, kRiseTimeout,
                            &shot);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    expectDemoColumn(measure(shot));
    ASSERT_TRUE(harness_->keys({"Escape"}));
    expectCleanExit();
}

TEST_P(EffectExampleWindowTest, OtherKeysDoNotEndItAndClosingTheWindowDoes) {
    ASSERT_TRUE(harness_->keys({"space", "q", "Return"}));
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_TRUE(harness_->waitForAnotherFrame(kTimeout)) << "no frame drawn";
    EXPECT_TRUE(harness_->running());
    ASSERT_EQ(harness_->closeWindow(), "");
    expectCleanExit();
}

INSTANTIATE_TEST_SUITE_P(Examples, EffectExampleWindowTest, ::testing::ValuesIn(kExamples),
                         [](const ::testing::TestParamInfo<Example>& info) {
                             return std::string(info.param.name);
                         });

// A file that is not there: the loader's message and status 1, before any frame.
TEST(EffectExampleArguments, AMissingFileOrNoneIsAClearError) {
    for (const Example& example : kExamples) {
        SCOPED_TRACE(example.name);
        ScratchFolder scratch;
        WindowHarness harness(windowTestTools(), scratch.path());
        ASSERT_EQ(harness.problem(), "");
        const std::optional<RunResult> none =
            runToEnd({example.program}, harness.environment(), kTimeout);
        ASSERT_TRUE(none.has_value());
        EXPECT_TRUE(none->status.exited && none->status.code == 2) << describe(none->status);
        EXPECT_NE(none->err.find("usage: "), std::string::npos) << none->err;
        const std::string missing = scratch.file("absent.json");
        const std::optional<RunResult> run =
            runToEnd({example.program, missing}, harness.environment(), kTimeout);
        ASSERT_TRUE(run.has_value());
        EXPECT_TRUE(run->status.exited && run->status.code == 1) << describe(run->status);
        // SFML may say first that the display cannot wait for its vertical blank.
        EXPECT_NE(run->err.find(missing + ": error: cannot read the file"), std::string::npos)
            << run->err;
    }
}

}  // namespace
}  // namespace glintkit_test
