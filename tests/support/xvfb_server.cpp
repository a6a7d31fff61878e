/*
 * Starts an Xvfb child process, learns its display number through a pipe and stops the child on
 * destruction. The constructor hands the pipe's write end to the child for -displayfd, then blocks
 * on the read end until a whole line arrives or the deadline passes. A failed pipe or wait leaves
 * display_ empty and the reason in error_, so display() must be checked before use.
 */
#include "xvfb_server.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace glintkit_test {

namespace {

constexpr auto kStartTimeout = std::chrono::seconds(15);

// Reads the display number that Xvfb writes, followed by a newline, once it is ready.
std::string readDisplayNumber(int fd, std::string* error) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + kStartTimeout;
    std::string text;
    while (text.find('\n') == std::string::npos) {
        // Worked out again on each pass, so interrupted polls and partial reads share one deadline
        // instead of each getting a fresh 15 seconds.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            *error = "Xvfb did not report a display within the time allowed";
            return "";
        }
        pollfd waiting = {fd, POLLIN, 0};
        const int ready = poll(&waiting, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            continue;
        char buffer[32];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) {
            *error = "Xvfb ended before reporting a display";
            return "";
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text.substr(0, text.find('\n'));
}

}  // namespace

XvfbServer::XvfbServer(const std::string& xvfbPath, const std::string& logPath,
                       const std::string& screen) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        error_ = std::string("pipe2: ") + std::strerror(errno);
        return;
    }
    ChildOptions options;
    // Without -noreset the server resets whenever its last client leaves, and a client that
    // connects during the reset is refused.
    options.argv = {xvfbPath,   "-displayfd", std::to_string(ends[1]),
                    "-noreset", "-nolisten",  "tcp",
                    "-screen",  "0",          screen};
    options.stderrPath = logPath;
    options.passFd = ends[1];
    server_ = std::make_unique<ChildProcess>(options);
    // This copy must go before the read below: while it is open, the death of Xvfb would not show
    // as end of file.
    close(ends[1]);
    const std::string number = readDisplayNumber(ends[0], &error_);
    close(ends[0]);
    if (!number.empty())
        display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    // Null when pipe2 failed.
    if (server_)
        server_->stop();
}

}  // namespace glintkit_test
