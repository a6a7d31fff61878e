// The SDL 2 example in a real window: each test starts its own Xvfb, runs the program in it,
// looks at the screen and ends it as a user does.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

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

class Sdl2QuadsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        harness_ = std::make_unique<WindowHarness>(windowTestTools(), scratch_.path());
        ASSERT_EQ(harness_->problem(), "");
        ASSERT_EQ(harness_->start({kProgram}, kCaption), "");
    }

    void TearDown() override { harness_.reset(); }

    void expectCleanExit() {
        const std::optional<ExitStatus> status = harness_->waitForExit(kTimeout);
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_TRUE(status->exited && status->code == 0) << describe(*status) << "\n"
                                                         << harness_->err();
        EXPECT_EQ(harness_->out(), "Memory allocation finished.\n");
    }

    ScratchFolder scratch_;
    std::unique_ptr<WindowHarness> harness_;
};

// The window fills the 640 x 480 screen. Lit pixels lie only in the column above the bottom
// centre (2.5 pixels either side of x = 320 for the largest particle, at most about 60 pixels
// up, with a pixel of rounding); its foot is white, its top green, and green always outweighs
// red and blue.
TEST_F(Sdl2QuadsWindowTest, ShowsAWhiteToGreenColumnRisingFromTheBottomCentre) {
    struct Column {
        int lit = 0, outside = 0, lowest = 480, highest = -1;
        bool whiteLow = false, greenHigh = false, offColour = false;
        bool risen() const { return highest >= 30 && greenHigh; }
    };
    // What the screen shows inside and outside the column.
    const auto measure = [](const Screenshot& shot) {
        Column column;
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const Rgb& p = shot.at(x, y);
                if (p.isBlack())
                    continue;
                const int height = shot.height - 1 - y;
                if (x < 316 || x > 324 || height > 62) {
                    ++column.outside;
                    continue;
                }
                ++column.lit;
                column.lowest = std::min(column.lowest, height);
                column.highest = std::max(column.highest, height);
                column.offColour = column.offColour || p.r > p.g + 2 || p.b > p.g + 2;
                column.whiteLow =
                    column.whiteLow || (height <= 20 && p.r >= 128 && p.g >= 128 && p.b >= 128);
                column.greenHigh =
                    column.greenHigh || (height > 20 && p.g >= 128 && p.r <= 64 && p.b <= 64);
            }
        }
        return column;
    };
    Screenshot shot;
    harness_->waitForScreen([&](const Screenshot& s) { return measure(s).risen(); }, kRiseTimeout,
                            &shot);
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    const Column column = measure(shot);
    EXPECT_EQ(column.outside, 0) << "lit pixels outside the column";
    EXPECT_GE(column.lit, 20);
    EXPECT_LE(column.lowest, 12) << "the column does not start at the bottom edge";
    EXPECT_GE(column.highest, 30) << "the column does not rise";
    EXPECT_FALSE(column.offColour) << "a pixel where red or blue outweighs green";
    EXPECT_TRUE(column.whiteLow) << "no white particle near the bottom";
    EXPECT_TRUE(column.greenHigh) << "no green particle higher up";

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
