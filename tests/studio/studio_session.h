// One studio run for a window test: a private Xvfb the size of the studio's window, a scratch
// folder holding the effect files, and the studio started in it, driven with xdotool.
#ifndef GLINTKIT_TESTS_STUDIO_STUDIO_SESSION_H
#define GLINTKIT_TESTS_STUDIO_STUDIO_SESSION_H

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "ppm_screenshot.h"
#include "xvfb_server.h"

namespace glintkit_test {

class StudioSession {
  public:
    // Starts Xvfb; the scratch folder is a fresh folder under root.
    explicit StudioSession(const std::string& scratchRoot);
    // Stops the studio (if it still runs) and Xvfb; keeps the scratch folder when keep is set.
    ~StudioSession();

    // Empty when the display came up, otherwise why not.
    std::string problem() const;
    const std::string& scratch() const { return scratch_; }
    Environment environment() const;

    // Starts the studio in the scratch folder with these arguments and waits for its window.
    // \returns an empty string, or what went wrong.
    std::string start(const std::vector<std::string>& arguments);
    // The studio's caption now.
    std::string caption();
    // Waits until the caption equals text. \returns whether it did in time.
    bool waitForCaption(const std::string& text);

    // Key presses sent to the window, in order.
    void keys(const std::vector<std::string>& names);
    // Types text into whatever field has the keyboard.
    void type(const std::string& text);
    // Drags with the left button from one window point to another, in steps that the studio
    // sees as separate frames.
    void drag(int fromX, int fromY, int toX, int toY);
    // A left click at a window point.
    void click(int x, int y);
    // Asks the window to close as a window manager does.
    void closeWindow();

    // Restarts the effect and runs it to frame n while paused (Right, R, then n times Right).
    void goToFrame(int n);
    // Presses F12 and waits for the studio to name the picture it wrote. \returns its path
    // in the scratch folder, or an empty string.
    std::string screenshot();
    // The whole screen.
    bool grabScreen(Screenshot* shot);

    bool running() { return studio_ && studio_->running(); }
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);
    void kill();
    std::string out() const;
    std::string err() const;

    void keep() { keep_ = true; }

  private:
    void pointAtWindow();

    std::string scratch_;
    std::unique_ptr<XvfbServer> xvfb_;
    std::unique_ptr<ChildProcess> studio_;
    std::string window_;
    int runs_ = 0;
    bool keep_ = false;
};

// Runs glintkit-render (or the tests' stand-in) on an effect. \returns the PNG's bytes, or an
// empty string with the renderer's messages in *problem.
std::string renderReference(const std::string& effect, int frames, int seed, bool batched,
                            const std::string& scratch, std::string* problem);

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_STUDIO_STUDIO_SESSION_H
