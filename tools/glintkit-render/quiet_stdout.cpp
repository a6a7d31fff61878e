/*
 * Works on the file descriptor rather than on a stream, so output through stdio and iostream is
 * silenced alike.
 */
#include "quiet_stdout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

namespace glintkit_render {

QuietStdout::QuietStdout() {
    std::cout.flush();
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0)
        return;
    saved_ = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0)
        dup2(null, STDOUT_FILENO);
    close(null);
}

QuietStdout::~QuietStdout() {
    // Flushed before the descriptor is restored, or text still buffered would reach the real
    // output.
    std::cout.flush();
    std::fflush(stdout);
    if (saved_ >= 0) {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }
}

}  // namespace glintkit_render
