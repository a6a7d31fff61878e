/*
 * Drives a program from outside, as a user would: it is a child process on a private X display,
 * and short-lived tools on that display find its window, send input and take screenshots. The
 * start method comes first, since it sets the window id and the run number that later calls use.
 * Screenshots pass through one file in the folder, while output goes to files numbered by run.
 * Waiting is done by polling until a condition holds or a deadline passes.
 */
#include "window_harness.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <thread>

namespace glintkit_test {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Generous, for a loaded machine and the sanitizers: every wait ends as soon as it is met.
constexpr auto kReadyTimeout = 60s;
constexpr auto kToolTimeout = 20s;
constexpr auto kPoll = 50ms;
// A step of a drag or a click, long enough for the program to draw a frame in between, also
// under the sanitizers.
constexpr auto kPointerStep = 250ms;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            result.push_back(line);
    return result;
}

}  // namespace

// Looks at the whole screen, not just the program's window. An empty screenshot counts as nothing
// drawn.
bool anythingDrawn(const Screenshot& shot) {
    for (const Rgb& p : shot.pixels)
        if (!p.isBlack())
            return true;
    return false;
}

WindowHarness::WindowHarness(const WindowTools& tools, const std::string& folder,
                             const std::string& screen)
    : tools_(tools), folder_(folder) {
    // Takes the first two numbers and leaves the depth: "640x480x24" gives 640 and 480, from which
    // the default pointer position is worked out.
    std::sscanf(screen.c_str(), "%dx%d", &width_, &height_);
    xvfb_ = std::make_unique<XvfbServer>(tools_.xvfb, folder_ + "/xvfb.log", screen);
}

// The program goes first, so that it does not lose its display while still running.
WindowHarness::~WindowHarness() {
    program_.reset();
    xvfb_.reset();
}

std::string WindowHarness::problem() const {
    if (xvfb_->display().empty())
        return xvfb_->error() + "\n" + readFile(folder_ + "/xvfb.log");
    return "";
}

Environment WindowHarness::environment() const {
    Environment environment;
    environment.set("DISPLAY", xvfb_->display())
        .unset("SDL_VIDEODRIVER")
        .unset("SDL_RENDER_DRIVER")
        .set("SDL_AUDIODRIVER", "dummy")
        .set("ASAN_OPTIONS", "detect_leaks=0");
    return environment;
}

// A result means that the tool ended, not that it succeeded; callers to whom this matters check
// the exit status themselves.
std::optional<RunResult> WindowHarness::tool(const std::vector<std::string>& argv) {
    return runToEnd(argv, environment(), kToolTimeout);
}

std::vector<std::string> WindowHarness::visibleWindows(const std::string& name) {
    const std::optional<RunResult> search =
        tool({tools_.xdotool, "search", "--onlyvisible", "--name", name});
    // A search that fails and one that finds nothing look the same to the caller, and start simply
    // polls again.
    if (!search || !search->status.exited || search->status.code != 0)
        return {};
    return lines(search->out);
}

std::string WindowHarness::start(const std::vector<std::string>& argv,
                                 const std::string& windowName, const std::string& workingDirectory,
                                 const ScreenCheck& ready) {
    // Raised before the paths are built, so the first start writes run-1.out and run-1.err and a
    // second one leaves those files alone.
    ++runs_;
    windowName_ = windowName;
    window_.clear();
    ChildOptions options;
    options.argv = argv;
    options.environment = environment();
    options.workingDirectory = workingDirectory.empty() ? folder_ : workingDirectory;
    options.stdoutPath = folder_ + "/run-" + std::to_string(runs_) + ".out";
    options.stderrPath = folder_ + "/run-" + std::to_string(runs_) + ".err";
    program_ = std::make_unique<ChildProcess>(options);

    // Waits for one mapped window with the name, then for the screen to show it drawn, and
    // takes it only if it is still the one mapped window after that: a window SDL made first
    // and replaced is never the one held.
    const auto deadline = Clock::now() + kReadyTimeout;
    std::string candidate;
    bool drawn = false;
    while (Clock::now() < deadline) {
        // A zero wait just asks whether the program has ended, so an early crash is reported with
        // its output at once instead of after the full timeout.
        if (const std::optional<ExitStatus> ended = program_->waitFor(0ms)) {
            return "the program ended (" + describe(*ended) + ") before its window was ready\n" +
                   "stdout:\n" + out() + "stderr:\n" + err();
        }
        const std::vector<std::string> windows = visibleWindows(windowName);
        if (windows.size() == 1) {
            // A new id means that the window was replaced. What was seen drawn belonged to the old
            // one, so the screen has to pass the check again.
            if (windows.front() != candidate) {
                candidate = windows.front();
                drawn = false;
            }
            Screenshot shot;
            // Once the check has passed for this candidate, no further screenshots are taken for
            // it.
            drawn = drawn || (grabScreen(&shot) && ready(shot));
            // Taking the screenshot needs time in which the window may vanish or a second one
            // appear, hence the second search.
            if (drawn && visibleWindows(windowName) == std::vector<std::string>{candidate}) {
                window_ = candidate;
                return "";
            }
        }
        std::this_thread::sleep_for(kPoll);
    }
    return "no window named \"" + windowName + "\" was mapped and drawn in time\nstdout:\n" +
           out() + "stderr:\n" + err();
}

bool WindowHarness::grabScreen(Screenshot* shot) {
    const std::string path = folder_ + "/screen.ppm";
    // Depth 8 makes import write a maxval of 255, the one value parsePpm accepts.
    const std::optional<RunResult> grab =
        tool({tools_.import, "-window", "root", "-depth", "8", "ppm:" + path});
    return grab && grab->status.exited && grab->status.code == 0 && parsePpm(readFile(path), shot);
}

bool WindowHarness::waitForScreen(const ScreenCheck& check, std::chrono::milliseconds timeout,
                                  Screenshot* shot) {
    const auto deadline = Clock::now() + timeout;
    // The screen is looked at once even with a zero timeout. The deadline is tested between looks,
    // so a slow screenshot can run past it.
    do {
        if (grabScreen(shot) && check(*shot))
            return true;
        std::this_thread::sleep_for(kPoll);
    } while (Clock::now() < deadline);
    return false;
}

bool WindowHarness::waitForAnotherFrame(std::chrono::milliseconds timeout) {
    Screenshot now;
    if (!grabScreen(&now))
        return false;
    Screenshot later;
    return waitForScreen(
        [&](const Screenshot& shot) {
            // The sizes are compared first, so that memcmp reads the same number of bytes from
            // both pictures.
            return shot.width != now.width || shot.height != now.height ||
                   std::memcmp(shot.pixels.data(), now.pixels.data(),
                               shot.pixels.size() * sizeof(Rgb)) != 0;
        },
        timeout, &later);
}

std::string WindowHarness::windowName() {
    const std::optional<RunResult> name = tool({tools_.xdotool, "getwindowname", window_});
    // An empty string stands for a window without a name as well as for a tool that gave no
    // output.
    return name && !lines(name->out).empty() ? lines(name->out).front() : std::string();
}

void WindowHarness::restPointerAt(int x, int y) {
    restX_ = x;
    restY_ = y;
}

void WindowHarness::pointerToRest() {
    // Negative means not set, tested for each coordinate by itself; on a 640 x 480 screen the
    // default is (320, 240).
    const int x = restX_ >= 0 ? restX_ : width_ / 2;
    const int y = restY_ >= 0 ? restY_ : height_ / 2;
    tool({tools_.xdotool, "mousemove", std::to_string(x), std::to_string(y)});
}

bool WindowHarness::keys(const std::vector<std::string>& names) {
    pointerToRest();
    std::vector<std::string> argv = {tools_.xdotool, "key", "--delay", "40"};
    argv.insert(argv.end(), names.begin(), names.end());
    // True even when xdotool exits with an error, since just its finishing is tested.
    return tool(argv).has_value();
}

bool WindowHarness::type(const std::string& text) {
    pointerToRest();
    return tool({tools_.xdotool, "type", "--delay", "40", text}).has_value();
}

void WindowHarness::click(int x, int y) {
    tool({tools_.xdotool, "mousemove", std::to_string(x), std::to_string(y)});
    // Lets the program handle the move before the button goes down.
    std::this_thread::sleep_for(kPointerStep);
    tool({tools_.xdotool, "click", "1"});
    std::this_thread::sleep_for(kPointerStep);
}

void WindowHarness::drag(int fromX, int fromY, int toX, int toY, int button) {
    // Takes its arguments by value because it puts the xdotool path in front of them.
    const auto step = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), tools_.xdotool);
        tool(argv);
        std::this_thread::sleep_for(kPointerStep);
    };
    step({"mousemove", std::to_string(fromX), std::to_string(fromY)});
    step({"mousedown", std::to_string(button)});
    // Stopping at the midpoint gives the program two movements with the button held: a drag from x
    // 100 to 300 passes through 200.
    step({"mousemove", std::to_string((fromX + toX) / 2), std::to_string((fromY + toY) / 2)});
    step({"mousemove", std::to_string(toX), std::to_string(toY)});
    step({"mouseup", std::to_string(button)});
}

std::string WindowHarness::closeWindow() {
    const std::optional<RunResult> close = tool({tools_.closeWindow, window_});
    if (!close)
        return "the close helper did not finish";
    if (!close->status.exited || close->status.code != 0)
        return describe(close->status) + ": " + close->err;
    return "";
}

// Also empty when there is no program to wait for, as before the first start or after kill.
std::optional<ExitStatus> WindowHarness::waitForExit(std::chrono::milliseconds timeout) {
    if (!program_)
        return std::nullopt;
    return program_->waitFor(timeout);
}

// Read from the file on each call, so the output stays available after the program has ended.
std::string WindowHarness::out() const {
    return readFile(folder_ + "/run-" + std::to_string(runs_) + ".out");
}

std::string WindowHarness::err() const {
    return readFile(folder_ + "/run-" + std::to_string(runs_) + ".err");
}

bool WindowHarness::waitForErr(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    do {
        // Searches everything written since the start, so text that came before this call counts
        // too.
        if (err().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(kPoll);
    } while (Clock::now() < deadline);
    return false;
}

}  // namespace glintkit_test
