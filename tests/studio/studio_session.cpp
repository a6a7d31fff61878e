#include "studio_session.h"

#include <sstream>
#include <thread>

namespace glintkit_test {

namespace {

using namespace std::chrono_literals;

const std::string kStudio = GLINTKIT_STUDIO_PROGRAM;
const std::string kRender = GLINTKIT_REFERENCE_RENDER;
// Any caption of the studio's window ends so.
const std::string kWindowName = "glintkit-studio$";

constexpr auto kWaitTimeout = 30s;
constexpr auto kRenderTimeout = 20s;
// After keys, time for the studio to handle them in a frame before the next step, also under
// the sanitizers.
constexpr auto kKeysSettle = 200ms;

std::vector<std::string> pngLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.size() > 4 && line.compare(line.size() - 4, 4, ".png") == 0)
            lines.push_back(line);
    return lines;
}

}  // namespace

StudioSession::StudioSession(const std::string& folder)
    : folder_(folder), harness_(windowTestTools(), folder, "1280x720x24") {
    // Keys go to the window under the pointer: it rests over the preview.
    harness_.restPointerAt(600, 260);
}

std::string StudioSession::start(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {kStudio};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return harness_.start(argv, kWindowName);
}

bool StudioSession::waitForCaption(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + kWaitTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (caption() == text)
            return true;
        std::this_thread::sleep_for(100ms);
    }
    return false;
}

void StudioSession::keys(const std::vector<std::string>& names) {
    harness_.keys(names);
    std::this_thread::sleep_for(kKeysSettle);
}

void StudioSession::type(const std::string& text) {
    harness_.type(text);
    std::this_thread::sleep_for(kKeysSettle);
}

void StudioSession::openFile(const std::string& name) {
    keys({"ctrl+o"});
    // The path field takes the keyboard in the frame after the one that handled Ctrl+O: keys
    // sent before then would go nowhere, however long a frame takes under load.
    for (int frame = 0; frame < 2; ++frame)
        harness_.waitForAnotherFrame(kWaitTimeout);
    keys({"ctrl+a", "BackSpace"});
    type(name);
    keys({"Return"});
}

void StudioSession::goToFrame(int n) {
    std::vector<std::string> names = {"Right", "r"};
    names.insert(names.end(), static_cast<std::size_t>(n), "Right");
    keys(names);
}

std::string StudioSession::screenshot() {
    const std::size_t before = pngLines(out()).size();
    keys({"F12"});
    const auto deadline = std::chrono::steady_clock::now() + kWaitTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<std::string> lines = pngLines(out());
        if (lines.size() > before)
            return folder_ + "/" + lines.back();
        std::this_thread::sleep_for(50ms);
    }
    return "";
}

bool StudioSession::waitForErr(const std::string& text) {
    return harness_.waitForErr(text, kWaitTimeout);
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
    const std::optional<RunResult> run = runToEnd(argv, environment, kRenderTimeout);
    if (!run || !run->status.exited || run->status.code != 0) {
        *problem = run ? describe(run->status) + "\n" + run->err : "the renderer did not end";
        return "";
    }
    return readFile(out);
}

}  // namespace glintkit_test
