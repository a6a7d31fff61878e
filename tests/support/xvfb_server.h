// A private X server for one test: Xvfb on a display number of its own choosing, so that
// tests running in parallel never share or fight over a display.
#ifndef GLINTKIT_TESTS_XVFB_SERVER_H
#define GLINTKIT_TESTS_XVFB_SERVER_H

#include <memory>
#include <string>

#include "child_process.h"

namespace glintkit_test {

class XvfbServer {
  public:
    // Starts Xvfb with one screen (640 x 480 unless screen, such as "1280x720x24", says
    // otherwise) and waits until it accepts clients. On failure display() is empty and
    // error() says what went wrong. logPath receives the server's messages.
    XvfbServer(const std::string& xvfbPath, const std::string& logPath,
               const std::string& screen = "640x480x24");
    // Stops the server.
    ~XvfbServer();

    // The display name to put in DISPLAY, such as ":3".
    const std::string& display() const { return display_; }
    const std::string& error() const { return error_; }

  private:
    std::unique_ptr<ChildProcess> server_;
    std::string display_;
    std::string error_;
};

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_XVFB_SERVER_H
