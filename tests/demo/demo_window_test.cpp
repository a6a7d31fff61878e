// The demonstration program in a real window: every test starts its own Xvfb, runs `test` in
// it, drives it with key presses and window-manager messages, and looks at the screen.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "ppm_screenshot.h"
#include "xvfb_server.h"

namespace glintkit_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kDemoProgram = GLINTKIT_DEMO_PROGRAM;
const std::string kDemoDirectory = fs::path(kDemoProgram).parent_path().string();
const std::string kCloseWindow = GLINTKIT_CLOSE_WINDOW;
const std::string kXvfb = GLINTKIT_XVFB;
const std::string kXdotool = GLINTKIT_XDOTOOL;
const std::string kImport = GLINTKIT_IMPORT;
const std::string kScratchRoot = GLINTKIT_DEMO_TEST_SCRATCH;
const std::string kCaption = "Motewerk 1 Test";

// The program paces nothing and the software renderer is quick, so this is hundreds of
// frames: every particle has been emitted and the column has reached its full height.
constexpr auto kRunTime = 1500ms;
constexpr auto kWindowTimeout = 20s;
constexpr auto kToolTimeout = 10s;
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

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

class DemoWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(kScratchRoot);
        std::string pattern = kScratchRoot + "/run-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << "cannot make a scratch directory";
        scratch_ = pattern;
        xvfb_ = std::make_unique<XvfbServer>(kXvfb, scratch_ + "/xvfb.log");
        ASSERT_FALSE(xvfb_->display().empty()) << xvfb_->error() << "\n"
                                               << readFile(scratch_ + "/xvfb.log");
    }

    void TearDown() override {
        demo_.reset();
        xvfb_.reset();
        if (HasFailure())
            std::cout << "Files of this run are kept in " << scratch_ << "\n";
        else if (!scratch_.empty())
            fs::remove_all(scratch_);
    }

    Environment displayEnvironment() const {
        Environment environment;
        // The program opens audio too; the dummy driver keeps the sound system quiet. Mesa's
        // driver leaks at exit, which LeakSanitizer cannot attribute.
        environment.set("DISPLAY", xvfb_->display())
            .unset("SDL_VIDEODRIVER")
            .set("SDL_AUDIODRIVER", "dummy")
            .set("ASAN_OPTIONS", "detect_leaks=0");
        return environment;
    }

    // Starts the program in directory and waits until its window carries its caption.
    void startDemo(const std::string& directory) {
        ChildOptions options;
        options.argv = {kDemoProgram};
        options.environment = displayEnvironment();
        options.workingDirectory = directory;
        options.stdoutPath = scratch_ + "/demo.out";
        options.stderrPath = scratch_ + "/demo.err";
        demo_ = std::make_unique<ChildProcess>(options);

        const std::optional<RunResult> search =
            runToEnd({kXdotool, "search", "--sync", "--name", kCaption}, displayEnvironment(),
                     kWindowTimeout);
        ASSERT_TRUE(search.has_value()) << "no window appeared; program output:\n" << demoOutput();
        ASSERT_TRUE(search->status.exited && search->status.code == 0) << search->err;
        window_ = firstLine(search->out);
        ASSERT_FALSE(window_.empty());
    }

    void letItRun() { std::this_thread::sleep_for(kRunTime); }

    // Presses and releases each key in the program's window. The release of a key that ends
    // the program finds the window gone, so only the delivery within the time is checked.
    void pressKeys(const std::vector<std::string>& keys) {
        std::vector<std::string> argv = {kXdotool, "search", "--name", kCaption, "key"};
        argv.insert(argv.end(), keys.begin(), keys.end());
        ASSERT_TRUE(runToEnd(argv, displayEnvironment(), kToolTimeout).has_value())
            << "xdotool did not finish";
    }

    void closeWindow() {
        const std::optional<RunResult> close =
            runToEnd({kCloseWindow, window_}, displayEnvironment(), kToolTimeout);
        ASSERT_TRUE(close.has_value()) << "the close helper did not finish";
        ASSERT_TRUE(close->status.exited && close->status.code == 0) << close->err;
    }

    void takeScreenshot(Screenshot* shot) {
        const std::string path = scratch_ + "/screen.ppm";
        const std::optional<RunResult> grab =
            runToEnd({kImport, "-window", "root", "-depth", "8", "ppm:" + path},
                     displayEnvironment(), kToolTimeout);
        ASSERT_TRUE(grab.has_value()) << "import did not finish";
        ASSERT_TRUE(grab->status.exited && grab->status.code == 0) << grab->err;
        ASSERT_TRUE(parsePpm(readFile(path), shot)) << "unreadable screenshot " << path;
    }

    // Waits for the program to end by itself, which must happen with status 0.
    void expectCleanExit() {
        const std::optional<ExitStatus> status = demo_->waitFor(kExitTimeout);
        ASSERT_TRUE(status.has_value()) << "the program did not end";
        EXPECT_TRUE(status->exited && status->code == 0)
            << "ended with " << describe(*status) << "\n"
            << demoOutput();
    }

    void expectStillRunning() {
        EXPECT_TRUE(demo_->running()) << "the program ended\n" << demoOutput();
    }

    std::string demoStdout() const { return readFile(scratch_ + "/demo.out"); }
    std::string demoStderr() const { return readFile(scratch_ + "/demo.err"); }
    std::string demoOutput() const {
        return "stdout:\n" + demoStdout() + "stderr:\n" + demoStderr();
    }

    std::string scratch_;
    std::unique_ptr<XvfbServer> xvfb_;
    std::unique_ptr<ChildProcess> demo_;
    std::string window_;
};

TEST_F(DemoWindowTest, ShowsAWhiteToGreenColumnRisingFromTheBottomCentre) {
    ASSERT_NO_FATAL_FAILURE(startDemo(kDemoDirectory));
    letItRun();
    // The effect counts frames, not time: on a loaded machine the column takes longer to rise,
    // so the screen is looked at again for a while before the picture is judged.
    Screenshot shot;
    for (int attempt = 0; attempt < 20; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(takeScreenshot(&shot));
        if (columnTop(shot) >= 40)
            break;
        std::this_thread::sleep_for(500ms);
    }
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
    letItRun();
    expectStillRunning();

    ASSERT_NO_FATAL_FAILURE(pressKeys({"Escape"}));
    expectCleanExit();
}

TEST_F(DemoWindowTest, WithoutTheSpriteFileItSaysSoAndDrawsPlainSquares) {
    ASSERT_NO_FATAL_FAILURE(startDemo(scratch_));
    letItRun();
    expectStillRunning();
    Screenshot shot;
    ASSERT_NO_FATAL_FAILURE(takeScreenshot(&shot));
    expectParticleColumn(shot);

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
