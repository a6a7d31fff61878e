// The demonstration program in a real window: every test starts its own Xvfb, runs `test` in
// it, drives it with key presses and window-manager messages, and looks at the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "scratch_folder.h"
#include "window_harness.h"

namespace glintkit_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kDemoProgram = GLINTKIT_DEMO_PROGRAM;
const std::string kDemoDirectory = fs::path(kDemoProgram).parent_path().string();
const std::string kCaption = "^Motewerk 1 Test$";

// The effect counts frames, not time: on a loaded machine the column takes longer to rise.
constexpr auto kRiseTimeout = 30s;
constexpr auto kFrameTimeout = 20s;
constexpr auto kExitTimeout = 15s;

// Where particles may be drawn, in screen pixels from the top left: 2.5 pixels to either side
// of x = 320 for the largest particle, up to 58 pixels above the bottom for the longest rise
// plus half a particle, with a pixel of rounding on each side.
constexpr int kColumnLeft = 316;
constexpr int kColumnRight = 324;     // inclusive
constexpr int kColumnTopHeight = 62;  // pixels above the bottom edge, inclusive
constexpr int kLowHeight = 12;        // what counts as the bottom of the column

int heightAboveBottom(const Screenshot& shot, int y) {
    return shot.height - 1 - y;
}

bool insideColumn(const Screenshot& shot, int x, int y) {
    return x >= kColumnLeft && x <= kColumnRight && heightAboveBottom(shot, y) <= kColumnTopHeight;
}

std::string describePixel(int x, int y, const Rgb& p) {
    std::ostringstream text;
    text << "(" << x << ", " << y << ") = rgb(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b)
         << ")";
    return text.str();
}

// The height above the bottom edge of the highest lit pixel inside the column, or -1.
int columnTop(const Screenshot& shot) {
    int highest = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            if (!shot.at(x, y).isBlack() && insideColumn(shot, x, y))
                highest = std::max(highest, heightAboveBottom(shot, y));
        }
    }
    return highest;
}

// Checks that the screen shows the particle column and nothing else: lit pixels only inside
// the column, some near the bottom and some high up, none anywhere else.
void expectParticleColumn(const Screenshot& shot) {
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    std::vector<std::string> outside;
    int lit = 0;
    int highest = -1;
    int lowest = shot.height;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            const Rgb& p = shot.at(x, y);
            if (p.isBlack())
                continue;
            if (!insideColumn(shot, x, y)) {
                if (outside.size() < 5)
                    outside.push_back(describePixel(x, y, p));
                continue;
            }
            ++lit;
            highest = std::max(highest, heightAboveBottom(shot, y));
            lowest = std::min(lowest, heightAboveBottom(shot, y));
        }
    }
    for (const std::string& pixel : outside)
        ADD_FAILURE() << "lit pixel outside the particle column: " << pixel;
    EXPECT_GE(lit, 20) << "too few particle pixels in the column";
    EXPECT_LE(lowest, kLowHeight) << "the column does not start at the bottom edge";
    EXPECT_GE(highest, 30) << "the column does not rise";
}

// Young particles are white, old ones green: white pixels at the foot of the column, green
// ones above, and no pixel where red or blue outweighs green.
void expectWhiteToGreen(const Screenshot& shot) {
    bool whiteLow = false;
    bool greenHigh = false;
    std::vector<std::string> offColour;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = kColumnLeft; x <= kColumnRight; ++x) {
            const Rgb& p = shot.at(x, y);
            const int height = heightAboveBottom(shot, y);
            if ((p.r > p.g + 2 || p.b > p.g + 2) && offColour.size() < 5)
                offColour.push_back(describePixel(x, y, p));
            whiteLow = whiteLow || (height <= 20 && p.r >= 128 && p.g >= 128 && p.b >= 128);
            greenHigh = greenHigh || (height > 20 && p.g >= 128 && p.r <= 64 && p.b <= 64);
        }
    }
    for (const std::string& pixel : offColour)
        ADD_FAILURE() << "not a white-to-green colour: " << pixel;
    EXPECT_TRUE(whiteLow) << "no white particle near the bottom";
    EXPECT_TRUE(greenHigh) << "no green particle higher up";
}

class DemoWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        harness_ = std::make_unique<WindowHarness>(windowTestTools(), scratch_.path());
        ASSERT_EQ(harness_->problem(), "");
    }

    void TearDown() override { harness_.reset(); }

    // Starts the program in directory and waits until its window is mapped and drawn.
    void startDemo(const std::string& directory) {
        ASSERT_EQ(harness_->start({kDemoProgram}, kCaption, directory), "");
    }

    // Waits until the column has risen, and returns that screen.
    Screenshot risenColumn() {
        Screenshot shot;
        harness_->waitForScreen([](const Screenshot& s) { return columnTop(s) >= 40; },
                                kRiseTimeout, &shot);
        return shot;
    }

    void pressKeys(const std::vector<std::string>& keys) {
        ASSERT_TRUE(harness_->keys(keys)) << "xdotool did not finish";
    }

    void closeWindow() { ASSERT_EQ(harness_->closeWindow(), ""); }

    // Waits for the program to end by itself, which must happen with status 0.
    void expectCleanExit() {
        const std::optional<ExitStatus> status = harness_->waitForExit(kExitTimeout);
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_TRUE(status->exited && status->code == 0)
            << "ended with " << describe(*status) << "\n"
            << demoOutput();
    }

    // The program has drawn two more frames since the keys (it reads its events after each),
    // so it has read them and kept going.
    void expectStillRunning() {
        for (int frame = 0; frame < 2; ++frame)
            EXPECT_TRUE(harness_->waitForAnotherFrame(kFrameTimeout)) << "no frame drawn";
        EXPECT_TRUE(harness_->running()) << "the program ended\n" << demoOutput();
    }

    std::string demoStdout() const { return harness_->out(); }
    std::string demoOutput() const {
        return "stdout:\n" + harness_->out() + "stderr:\n" + harness_->err();
    }

    ScratchFolder scratch_;
    std::unique_ptr<WindowHarness> harness_;
};

TEST_F(DemoWindowTest, ShowsAWhiteToGreenColumnRisingFromTheBottomCentre) {
    ASSERT_NO_FATAL_FAILURE(startDemo(kDemoDirectory));
    const Screenshot shot = risenColumn();
    expectParticleColumn(shot);
    expectWhiteToGreen(shot);

    ASSERT_NO_FATAL_FAILURE(pressKeys({"Escape"}));
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
    EXPECT_EQ(demoStdout(), "Memory allocation finished.\nloadTGA succeeded.\n");
}

TEST_F(DemoWindowTest, EscapeEndsItWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(startDemo(kDemoDirectory));
    ASSERT_NO_FATAL_FAILURE(pressKeys({"Escape"}));
    expectCleanExit();
}

TEST_F(DemoWindowTest, ClosingTheWindowEndsItWithStatusZero) {
    ASSERT_NO_FATAL_FAILURE(startDemo(kDemoDirectory));
    ASSERT_NO_FATAL_FAILURE(closeWindow());
    expectCleanExit();
}

TEST_F(DemoWindowTest, OtherKeysDoNotEndIt) {
    ASSERT_NO_FATAL_FAILURE(startDemo(kDemoDirectory));
    ASSERT_NO_FATAL_FAILURE(pressKeys({"space", "Return", "q", "x", "Up", "F1", "BackSpace"}));
    expectStillRunning();

    ASSERT_NO_FATAL_FAILURE(pressKeys({"Escape"}));
    expectCleanExit();
}

TEST_F(DemoWindowTest, WithoutTheSpriteFileItSaysSoAndDrawsPlainSquares) {
    ASSERT_NO_FATAL_FAILURE(startDemo(scratch_.path()));
    expectParticleColumn(risenColumn());

    ASSERT_NO_FATAL_FAILURE(pressKeys({"Escape"}));
    ASSERT_NO_FATAL_FAILURE(expectCleanExit());
    EXPECT_EQ(demoStdout(), "Memory allocation finished.\nFile does not exist.\n");
}

// Without a window there is nothing to draw into: the program says which call failed and stops
// before setting anything up.
TEST(DemoWithoutWindowTest, FailsWithAMessageOnStandardError) {
    struct Case {
        const char* name;
        const char* videoDriver;  // nullptr: SDL chooses
        const char* message;
    };
    const Case cases[] = {
        // Classic SDL 1.2 falls back to a console driver, which has no OpenGL; SDL 1.2 over
        // SDL 2 to SDL 2's offscreen driver, which the program does not take for a window.
        {"no display", nullptr, "SDL_SetVideoMode failed: "},
        {"no usable video driver", "none", "SDL_Init failed: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment environment;
        // The console driver draws through curses, which ends the program with a message of its
        // own when TERM is unset (a service or a CI runner); a known terminal type keeps the
        // case the same wherever the suite runs.
        environment.unset("DISPLAY")
            .unset("SDL_VIDEODRIVER")
            .set("TERM", "dumb")
            .set("SDL_AUDIODRIVER", "dummy")
            .set("ASAN_OPTIONS", "detect_leaks=0");
        if (c.videoDriver != nullptr)
            environment.set("SDL_VIDEODRIVER", c.videoDriver);
        const std::optional<RunResult> run = runToEnd({kDemoProgram}, environment, kExitTimeout);
        ASSERT_TRUE(run.has_value()) << "the program kept running without a window";
        EXPECT_TRUE(run->status.exited && run->status.code != 0)
            << "ended with " << describe(run->status);
        EXPECT_NE(run->err.find(c.message), std::string::npos) << "standard error:\n" << run->err;
        EXPECT_EQ(run->out.find("Memory allocation finished."), std::string::npos)
            << "the emitter was set up without a window";
    }
}

}  // namespace
}  // namespace glintkit_test
