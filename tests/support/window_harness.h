// One program in a real window on a private X server, as the window tests drive it: Xvfb is
// started, the program is started in it and waited for until it is ready (its one window
// mapped and drawn), then driven with keys, the mouse and window-manager messages, its screen
// read back, and ended. The demonstration's, the SDL 2 example's and the studio's tests all
// use it. xdotool, ImageMagick's import and the close helper are found when the tests are
// configured (GLINTKIT_PROGRAM_<name>) and named to the test by glintkit_add_window_test().
#ifndef GLINTKIT_TESTS_WINDOW_HARNESS_H
#define GLINTKIT_TESTS_WINDOW_HARNESS_H

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "ppm_screenshot.h"
#include "xvfb_server.h"

namespace glintkit_test {

// The programs the harness runs besides the one under test.
struct WindowTools {
    std::string xvfb;
    std::string xdotool;
    std::string import;       // ImageMagick's
    std::string closeWindow;  // tests/helpers/close_window.cpp
};

#ifdef GLINTKIT_XVFB
// The tools as glintkit_add_window_test() names them to a window test.
inline WindowTools windowTestTools() {
    return {GLINTKIT_XVFB, GLINTKIT_XDOTOOL, GLINTKIT_IMPORT, GLINTKIT_CLOSE_WINDOW};
}
#endif

// Whether a screenshot shows the program ready, such as "something is drawn".
using ScreenCheck = std::function<bool(const Screenshot&)>;

// True when some pixel is not black: the program has drawn into its window.
bool anythingDrawn(const Screenshot& shot);

class WindowHarness {
  public:
    // Starts Xvfb with one screen ("640x480x24"); its log and the program's output go into
    // folder, which must exist.
    WindowHarness(const WindowTools& tools, const std::string& folder,
                  const std::string& screen = "640x480x24");
    // Ends the program (if it still runs), then Xvfb.
    ~WindowHarness();
    WindowHarness(const WindowHarness&) = delete;
    WindowHarness& operator=(const WindowHarness&) = delete;

    // Empty when the display came up, otherwise why not.
    std::string problem() const;
    // The environment of a program on the display: DISPLAY set, the SDL video driver SDL's own
    // choice, audio through SDL's dummy driver, and leak detection off (Mesa's driver leaks at
    // exit, which LeakSanitizer cannot attribute).
    Environment environment() const;

    // Starts argv in workingDirectory (empty: the folder) and waits until it is ready: one
    // window whose name matches windowName (a regular expression) is mapped, and the screen
    // passes ready. A window that goes away meanwhile (SDL 1.2 makes its window again when the
    // video mode is set) is dropped for the one that replaces it. \returns an empty string, or
    // what went wrong with the program's output.
    std::string start(const std::vector<std::string>& argv, const std::string& windowName,
                      const std::string& workingDirectory = "",
                      const ScreenCheck& ready = anythingDrawn);
    // The program's window, as an X window id in decimal.
    const std::string& window() const { return window_; }

    // Reads the whole screen back. \returns false when import fails or gives no picture.
    bool grabScreen(Screenshot* shot);
    // Looks at the screen until check passes or the timeout ends. \returns whether it passed;
    // *shot holds the last look.
    bool waitForScreen(const ScreenCheck& check, std::chrono::milliseconds timeout,
                       Screenshot* shot);
    // Waits until the screen differs from what it is now: the program has drawn another frame
    // (and so handled the events sent before). \returns whether it did in time.
    bool waitForAnotherFrame(std::chrono::milliseconds timeout);
    // The window's name now.
    std::string windowName();

    // Keys go through the XTEST extension, as a keyboard's do, to the window under the pointer,
    // which rests at (x, y) in the screen first (set with restPointerAt; the centre unless
    // set). Keys sent to a window directly carry no time, and SDL takes a release and press of
    // the same key with the same time for a key held down, so it drops repeated presses.
    void restPointerAt(int x, int y);
    // Presses and releases each key, in order. \returns whether xdotool finished in time.
    bool keys(const std::vector<std::string>& names);
    // Types text into whatever has the keyboard.
    bool type(const std::string& text);
    // A left click at a screen point.
    void click(int x, int y);
    // Drags with a button (1 left, 3 right) from one point to another, in steps the program sees as
    // separate frames.
    void drag(int fromX, int fromY, int toX, int toY, int button = 1);
    // Asks the window to close as a window manager does (WM_DELETE_WINDOW). \returns an empty
    // string, or what went wrong.
    std::string closeWindow();

    bool running() { return program_ && program_->running(); }
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);
    // Ends the program at once (SIGKILL), as a crash or the kernel would.
    void kill() { program_.reset(); }
    // The standard output and error of the latest start.
    std::string out() const;
    std::string err() const;
    // Waits until the latest start's standard error contains text. \returns whether it did.
    bool waitForErr(const std::string& text, std::chrono::milliseconds timeout);

  private:
    std::optional<RunResult> tool(const std::vector<std::string>& argv);
    std::vector<std::string> visibleWindows(const std::string& name);
    void pointerToRest();

    WindowTools tools_;
    std::string folder_;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<XvfbServer> xvfb_;
    std::unique_ptr<ChildProcess> program_;
    std::string windowName_;
    std::string window_;
    int restX_ = -1;
    int restY_ = -1;
    int runs_ = 0;
};

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_WINDOW_HARNESS_H
