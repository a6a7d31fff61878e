// One studio run for a window test: the studio in a window harness (window_harness.h) on a
// screen the size of its window, started in a scratch folder holding the effect files.
#ifndef GLINTKIT_TESTS_STUDIO_STUDIO_SESSION_H
#define GLINTKIT_TESTS_STUDIO_STUDIO_SESSION_H

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "window_harness.h"

namespace glintkit_test {

class StudioSession {
  public:
    // Starts Xvfb; folder is the test's scratch folder, where the studio runs.
    explicit StudioSession(const std::string& folder);

    // Empty when the display came up, otherwise why not.
    std::string problem() const { return harness_.problem(); }
    const std::string& scratch() const { return folder_; }

    // Starts the studio in the scratch folder with these arguments and waits until its window
    // is mapped and drawn. \returns an empty string, or what went wrong.
    std::string start(const std::vector<std::string>& arguments);
    // The studio's caption now.
    std::string caption() { return harness_.windowName(); }
    // Waits until the caption equals text. \returns whether it did in time.
    bool waitForCaption(const std::string& text);

    // Key presses sent to the window, in order.
    void keys(const std::vector<std::string>& names);
    // Types text into whatever field has the keyboard.
    void type(const std::string& text);
    // Opens a file as a user does: Ctrl+O, the path field's text replaced by name, Return.
    void openFile(const std::string& name);
    // Drags with the left button from one window point to another.
    void drag(int fromX, int fromY, int toX, int toY) { harness_.drag(fromX, fromY, toX, toY); }
    // A left click at a window point.
    void click(int x, int y) { harness_.click(x, y); }
    // Asks the window to close as a window manager does. \returns an empty string or why not.
    std::string closeWindow() { return harness_.closeWindow(); }

    // Restarts the effect and runs it to frame n while paused (Right, R, then n times Right).
    void goToFrame(int n);
    // Presses F12 and waits for the studio to name the picture it wrote. \returns its path
    // in the scratch folder, or an empty string.
    std::string screenshot();
    // The whole screen.
    bool grabScreen(Screenshot* shot) { return harness_.grabScreen(shot); }
    WindowHarness& harness() { return harness_; }

    bool running() { return harness_.running(); }
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout) {
        return harness_.waitForExit(timeout);
    }
    void kill() { harness_.kill(); }
    std::string out() const { return harness_.out(); }
    std::string err() const { return harness_.err(); }
    bool waitForErr(const std::string& text);

  private:
    std::string folder_;
    WindowHarness harness_;
};

// Runs glintkit-render (or the tests' stand-in) on an effect. \returns the PNG's bytes, or an
// empty string with the renderer's messages in *problem.
std::string renderReference(const std::string& effect, int frames, int seed, bool batched,
                            const std::string& scratch, std::string* problem);

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_STUDIO_STUDIO_SESSION_H
