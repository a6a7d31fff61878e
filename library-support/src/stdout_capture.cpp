/*
 * Redirects standard output at descriptor level to a temporary file or /dev/null, so stdio and
 * iostream output are both caught. Construction swaps the descriptor; finish() puts it back and
 * returns any kept text; the destructor restores it if finish() was not called.
 */
#include "glintkit_support/stdout_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace glintkit_support {
namespace {

// An unnamed temporary file, removed as soon as it is closed.
int temporaryFile() {
    const char* folder = std::getenv("TMPDIR");
    std::string name = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                       "/glintkit-stdout-XXXXXX";
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0)
        ::unlink(name.c_str());
    return fd;
}

void flushBoth() {
    std::cout.flush();
    std::fflush(stdout);
}

}  // namespace

StdoutCapture::StdoutCapture(Caught caught) : caught_(caught) {
    // Text buffered earlier must reach the old stdout before the swap.
    flushBoth();
    capture_ = caught == Caught::Kept ? temporaryFile() : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (capture_ < 0)
        return;
    saved_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && ::dup2(capture_, STDOUT_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
    }
}

StdoutCapture::~StdoutCapture() {
    restore();
    if (capture_ >= 0)
        ::close(capture_);
}

void StdoutCapture::restore() {
    if (saved_ < 0)
        return;
    // Text still buffered belongs to the capture, so it is flushed before stdout is switched back.
    flushBoth();
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
    // Makes a second call, as from the destructor after finish(), do nothing.
    saved_ = -1;
}

std::string StdoutCapture::finish() {
    restore();
    std::string text;
    if (capture_ < 0)
        return text;
    if (caught_ == Caught::Dropped) {
        ::close(capture_);
        capture_ = -1;
        return text;
    }
    char buffer[4096];
    off_t at = 0;
    for (;;) {
        // pread takes its own offset, so reading starts at 0 although the writes moved the shared
        // file offset.
        const ssize_t got = ::pread(capture_, buffer, sizeof buffer, at);
        if (got <= 0)
            break;
        text.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
    ::close(capture_);
    capture_ = -1;
    return text;
}

}  // namespace glintkit_support
