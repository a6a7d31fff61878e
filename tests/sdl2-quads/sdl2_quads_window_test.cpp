// The SDL 2 example in a real window: each test starts its own Xvfb, runs the program in it,
// looks at the screen and ends it as a user does.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "child_process.h"
#include "ppm_screenshot.h"
#include "xvfb_server.h"

namespace glintkit_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kProgram = GLINTKIT_SDL2_QUADS_PROGRAM;
const std::string kCloseWindow = GLINTKIT_CLOSE_WINDOW;
const std::string kCaption = "glintkit SDL 2 quads";

// About 90 frames at the program's pace: the column has reached its full height.
constexpr auto kRunTime = 1500ms;
constexpr auto kTimeout = 20s;

Environment displayEnvironment(const std::string& display) {
    Environment environment;
    environment.set("DISPLAY", display)
        .unset("SDL_VIDEODRIVER")
        .unset("SDL_RENDER_DRIVER")
        .set("SDL_AUDIODRIVER", "dummy")
        .set("ASAN_OPTIONS", "detect_leaks=0");
    return environment;
}

class Sdl2QuadsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(GLINTKIT_SDL2_QUADS_SCRATCH);
        std::string pattern = std::string(GLINTKIT_SDL2_QUADS_SCRATCH) + "/run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch_ = pattern;
        xvfb_ = std::make_unique<XvfbServer>(GLINTKIT_XVFB, scratch_ + "/xvfb.log");
        ASSERT_FALSE(xvfb_->display().empty()) << xvfb_->error();

        ChildOptions options;
        options.argv = {kProgram};
        options.environment = displayEnvironment(xvfb_->display());
        options.stdoutPath = scratch_ + "/out";
        options.stderrPath = scratch_ + "/err";
        program_ = std::make_unique<ChildProcess>(options);
        const std::optional<RunResult> search =
            runToEnd({GLINTKIT_XDOTOOL, "search", "--sync", "--name", kCaption},
                     displayEnvironment(xvfb_->display()), kTimeout);
        ASSERT_TRUE(search.has_value()) << "no window appeared\n" << readFile(scratch_ + "/err");
        ASSERT_TRUE(search->status.exited && search->status.code == 0) << search->err;
        window_ = search->out.substr(0, search->out.find('\n'));
    }

    void TearDown() override {
        program_.reset();
        xvfb_.reset();
        if (!HasFailure())
            fs::remove_all(scratch_);
    }

    void expectCleanExit() {
        const std::optional<ExitStatus> status = program_->waitFor(kTimeout);
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_TRUE(status->exited && status->code == 0) << describe(*status) << "\n"
                                                         << readFile(scratch_ + "/err");
        EXPECT_EQ(readFile(scratch_ + "/out"), "Memory allocation finished.\n");
    }

    std::string scratch_;
    std::unique_ptr<XvfbServer> xvfb_;
    std::unique_ptr<ChildProcess> program_;
    std::string window_;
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
    const std::string path = scratch_ + "/screen.ppm";
    auto look = [&](Column* column) {
        const std::optional<RunResult> grab =
            runToEnd({GLINTKIT_IMPORT, "-window", "root", "-depth", "8", "ppm:" + path},
                     displayEnvironment(xvfb_->display()), kTimeout);
        ASSERT_TRUE(grab.has_value() && grab->status.exited && grab->status.code == 0);
        Screenshot shot;
        ASSERT_TRUE(parsePpm(readFile(path), &shot));
        ASSERT_EQ(shot.width, 640);
        ASSERT_EQ(shot.height, 480);
        *column = Column{};
        for (int y = 0; y < shot.height; ++y) {
            for (int x = 0; x < shot.width; ++x) {
                const Rgb& p = shot.at(x, y);
                if (p.isBlack())
                    continue;
                const int height = shot.height - 1 - y;
                if (x < 316 || x > 324 || height > 62) {
                    ++column->outside;
                    continue;
                }
                ++column->lit;
                column->lowest = std::min(column->lowest, height);
                column->highest = std::max(column->highest, height);
                column->offColour = column->offColour || p.r > p.g + 2 || p.b > p.g + 2;
                column->whiteLow =
                    column->whiteLow || (height <= 20 && p.r >= 128 && p.g >= 128 && p.b >= 128);
                column->greenHigh =
                    column->greenHigh || (height > 20 && p.g >= 128 && p.r <= 64 && p.b <= 64);
            }
        }
    };
    // The effect counts frames, not time: on a loaded machine the column takes longer to rise,
    // so the screen is looked at again for a while before the picture is judged.
    std::this_thread::sleep_for(kRunTime);
    Column column;
    for (int attempt = 0; attempt < 20; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(look(&column));
        if (column.risen())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(column.outside, 0) << "lit pixels outside the column";
    EXPECT_GE(column.lit, 20);
    EXPECT_LE(column.lowest, 12) << "the column does not start at the bottom edge";
    EXPECT_GE(column.highest, 30) << "the column does not rise";
    EXPECT_FALSE(column.offColour) << "a pixel where red or blue outweighs green";
    EXPECT_TRUE(column.whiteLow) << "no white particle near the bottom";
    EXPECT_TRUE(column.greenHigh) << "no green particle higher up";

    ASSERT_TRUE(runToEnd({GLINTKIT_XDOTOOL, "search", "--name", kCaption, "key", "Escape"},
                         displayEnvironment(xvfb_->display()), kTimeout)
                    .has_value());
    expectCleanExit();
}

TEST_F(Sdl2QuadsWindowTest, OtherKeysDoNotEndItAndClosingTheWindowDoes) {
    ASSERT_TRUE(runToEnd({GLINTKIT_XDOTOOL, "search", "--name", kCaption, "key", "space", "q",
                          "Return", "Up"},
                         displayEnvironment(xvfb_->display()), kTimeout)
                    .has_value());
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(program_->running());
    const std::optional<RunResult> close =
        runToEnd({kCloseWindow, window_}, displayEnvironment(xvfb_->display()), kTimeout);
    ASSERT_TRUE(close.has_value() && close->status.exited && close->status.code == 0);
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
