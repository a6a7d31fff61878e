#include "studio_session.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <thread>

namespace glintkit_test {

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string kStudio = GLINTKIT_STUDIO_PROGRAM;
const std::string kRender = GLINTKIT_REFERENCE_RENDER;
const std::string kCloseWindow = GLINTKIT_CLOSE_WINDOW;
const std::string kXvfb = GLINTKIT_XVFB;
const std::string kXdotool = GLINTKIT_XDOTOOL;
const std::string kImport = GLINTKIT_IMPORT;
// Any caption of the studio's window ends so.
const std::string kWindowName = "glintkit-studio$";

constexpr auto kWindowTimeout = 30s;
constexpr auto kToolTimeout = 20s;
constexpr auto kShotTimeout = 20s;
// A step of a drag, long enough for the studio to draw a frame in between, also under the
// sanitizers.
constexpr auto kDragStep = 250ms;

std::string firstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

std::vector<std::string> pngLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 4 && line.compare(line.size() - 4, 4, ".png") == 0)
            lines.push_back(line);
    return lines;
}

}  // namespace

StudioSession::StudioSession(const std::string& scratchRoot) {
    fs::create_directories(scratchRoot);
    std::string pattern = scratchRoot + "/run-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr)
        scratch_ = pattern;
    xvfb_ = std::make_unique<XvfbServer>(kXvfb, scratch_ + "/xvfb.log", "1280x720x24");
}

StudioSession::~StudioSession() {
    studio_.reset();
    xvfb_.reset();
    if (!keep_ && !scratch_.empty())
        fs::remove_all(scratch_);
}

std::string StudioSession::problem() const {
    if (scratch_.empty())
        return "cannot make a scratch folder";
    if (xvfb_->display().empty())
        return xvfb_->error() + "\n" + readFile(scratch_ + "/xvfb.log");
    return "";
}

Environment StudioSession::environment() const {
    Environment environment;
    environment.set("DISPLAY", xvfb_->display())
        .unset("SDL_VIDEODRIVER")
        .set("ASAN_OPTIONS", "detect_leaks=0");
    return environment;
}

std::string StudioSession::start(const std::vector<std::string>& arguments) {
    ++runs_;
    ChildOptions options;
    options.argv = {kStudio};
    options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
    options.environment = environment();
    options.workingDirectory = scratch_;
    options.stdoutPath = scratch_ + "/studio-" + std::to_string(runs_) + ".out";
    options.stderrPath = scratch_ + "/studio-" + std::to_string(runs_) + ".err";
    studio_ = std::make_unique<ChildProcess>(options);
    const std::optional<RunResult> search = runToEnd(
        {kXdotool, "search", "--sync", "--name", kWindowName}, environment(), kWindowTimeout);
    if (!search || !search->status.exited || search->status.code != 0)
        return "no studio window appeared\n" + err();
    window_ = firstLine(search->out);
    // The first frames load the effect and the panel's font.
    std::this_thread::sleep_for(500ms);
    return "";
}

std::string StudioSession::caption() {
    const std::optional<RunResult> name =
        runToEnd({kXdotool, "getwindowname", window_}, environment(), kToolTimeout);
    return name ? firstLine(name->out) : std::string();
}

bool StudioSession::waitForCaption(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kWindowTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (caption() == text)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

// Keys go through the XTEST extension, as a keyboard's do, to the window under the pointer.
// (Keys sent to the window directly carry no time, and SDL takes a release and press of the
// same key with the same time for a key held down, so it drops repeated presses.)
void StudioSession::pointAtWindow() {
    runToEnd({kXdotool, "mousemove", "600", "260"}, environment(), kToolTimeout);
}

void StudioSession::keys(const std::vector<std::string>& names) {
    pointAtWindow();
    std::vector<std::string> argv = {kXdotool, "key", "--delay", "40"};
    argv.insert(argv.end(), names.begin(), names.end());
    runToEnd(argv, environment(), kToolTimeout);
    std::this_thread::sleep_for(200ms);
}

void StudioSession::type(const std::string& text) {
    pointAtWindow();
    runToEnd({kXdotool, "type", "--delay", "40", text}, environment(), kToolTimeout);
    std::this_thread::sleep_for(200ms);
}

void StudioSession::drag(int fromX, int fromY, int toX, int toY) {
    const auto run = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), kXdotool);
        runToEnd(argv, environment(), kToolTimeout);
        std::this_thread::sleep_for(kDragStep);
    };
    run({"mousemove", std::to_string(fromX), std::to_string(fromY)});
    run({"mousedown", "1"});
    run({"mousemove", std::to_string((fromX + toX) / 2), std::to_string((fromY + toY) / 2)});
    run({"mousemove", std::to_string(toX), std::to_string(toY)});
    run({"mouseup", "1"});
}

void StudioSession::click(int x, int y) {
    runToEnd({kXdotool, "mousemove", std::to_string(x), std::to_string(y)}, environment(),
             kToolTimeout);
    std::this_thread::sleep_for(kDragStep);
    runToEnd({kXdotool, "click", "1"}, environment(), kToolTimeout);
    std::this_thread::sleep_for(kDragStep);
}

void StudioSession::closeWindow() {
    runToEnd({kCloseWindow, window_}, environment(), kToolTimeout);
    std::this_thread::sleep_for(200ms);
}

void StudioSession::goToFrame(int n) {
    std::vector<std::string> names = {"Right", "r"};
    names.insert(names.end(), static_cast<std::size_t>(n), "Right");
    keys(names);
}

std::string StudioSession::screenshot() {
    const std::size_t before = pngLines(out()).size();
    keys({"F12"});
    const auto deadline = std::chrono::steady_clock::now() + kShotTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> lines = pngLines(out());
        if (lines.size() > before)
            return scratch_ + "/" + lines.back();
        std::this_thread::sleep_for(50ms);
    }
    return "";
}

bool StudioSession::grabScreen(Screenshot* shot) {
    const std::string path = scratch_ + "/screen.ppm";
    const std::optional<RunResult> grab = runToEnd(
        {kImport, "-window", "root", "-depth", "8", "ppm:" + path}, environment(), kToolTimeout);
    return grab && grab->status.exited && grab->status.code == 0 && parsePpm(readFile(path), shot);
}

std::optional<ExitStatus> StudioSession::waitForExit(std::chrono::milliseconds timeout) {
    return studio_->waitFor(timeout);
}

void StudioSession::kill() {
    studio_.reset();
}

std::string StudioSession::out() const {
    return readFile(scratch_ + "/studio-" + std::to_string(runs_) + ".out");
}

std::string StudioSession::err() const {
    return readFile(scratch_ + "/studio-" + std::to_string(runs_) + ".err");
}

std::string renderReference(const std::string& effect, int frames, int seed, bool batched,
                            const std::string& scratch, std::string* problem) {
    const std::string out = scratch + "/reference.png";
    Environment environment;
    environment.set("ASAN_OPTIONS", "detect_leaks=0");
    std::vector<std::string> argv = {kRender,    effect,
                                     "-o",       out,
                                     "--frames", std::to_string(frames),
                                     "--seed",   std::to_string(seed)};
    if (batched)
        argv.push_back("--batched");
    const std::optional<RunResult> run = runToEnd(argv, environment, kToolTimeout);
    if (!run || !run->status.exited || run->status.code != 0) {
        *problem = run ? describe(run->status) + "\n" + run->err : "the renderer did not end";
        return "";
    }
    return readFile(out);
}

}  // namespace glintkit_test
