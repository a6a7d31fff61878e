// The SDL 2 example in a real window: each test starts its own Xvfb, runs the program in it,
// looks at the screen and ends it as a user does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "demo_column.h"
#include "example_window_fixture.h"
#include "scratch_folder.h"
#include "window_harness.h"

namespace glintkit_test {
namespace {

using namespace std::chrono_literals;

const std::string kProgram = GLINTKIT_SDL2_QUADS_PROGRAM;
const std::string kCaption = "^glintkit SDL 2 quads$";

// The effect counts frames, not time: on a loaded machine the column takes longer to rise.
constexpr auto kRiseTimeout = 30s;
constexpr auto kTimeout = 20s;

class Sdl2QuadsWindowTest : public ExampleWindowTest<::testing::Test> {
  protected:
    void SetUp() override { startExample({kProgram}, kCaption); }
};

// The window fills the 640 x 480 screen and shows the demonstration's column (demo_column.h).
TEST_F(Sdl2QuadsWindowTest, ShowsAWhiteToGreenColumnRisingFromTheBottomCentre) {
    Screenshot shot;
    harness_->waitForScreen([](const Screenshot& s) { return measureDemoColumn(s).risen(); },
                            kRiseTimeout, &shot);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    expectDemoColumn(measureDemoColumn(shot));

    ASSERT_TRUE(harness_->keys({"Escape"}));
    expectCleanExit();
}

TEST_F(Sdl2QuadsWindowTest, OtherKeysDoNotEndItAndClosingTheWindowDoes) {
    ASSERT_TRUE(harness_->keys({"space", "q", "Return", "Up"}));
    // Two more frames drawn after the keys (it reads its events after each): the program has
    // read them and kept going.
    for (int frame = 0; frame < 2; ++frame)
        EXPECT_TRUE(harness_->waitForAnotherFrame(kTimeout)) << "no frame drawn";
    EXPECT_TRUE(harness_->running());
    ASSERT_EQ(harness_->closeWindow(), "");
    expectCleanExit();
}

TEST(Sdl2QuadsWithoutWindowTest, FailsWithAMessageOnStandardError) {
    Environment environment;
    environment.unset("DISPLAY")
        .unset("WAYLAND_DISPLAY")
        .set("SDL_VIDEODRIVER", "x11")
        .set("SDL_AUDIODRIVER", "dummy");
    const std::optional<RunResult> run = runToEnd({kProgram}, environment, kTimeout);
    ASSERT_TRUE(run.has_value()) << "the program kept running without a display";
    EXPECT_TRUE(run->status.exited && run->status.code == 1) << describe(run->status);
    EXPECT_EQ(run->err.rfind("SDL_Init failed: ", 0), 0u) << run->err;
    EXPECT_EQ(run->out, "");
}

}  // namespace
}  // namespace glintkit_test
