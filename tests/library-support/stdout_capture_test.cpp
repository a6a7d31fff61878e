// The capture of standard output at the descriptor: whatever writes there is caught, and
// standard output is back as it was afterwards.
#include <glintkit_support/stdout_capture.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

using glintkit_support::StdoutCapture;

TEST(StdoutCaptureTest, CatchesPrintfStreamsAndDescriptorWritesAlike) {
    StdoutCapture outer;
    {
        StdoutCapture inner;
        // The descriptor's write goes first; what stdio holds in its buffer follows at finish.
        std::printf("printf ");
        std::cout << "cout ";
        EXPECT_EQ(::write(STDOUT_FILENO, "write\n", 6), 6);
        EXPECT_EQ(inner.finish(), "write\nprintf cout ");
        EXPECT_EQ(inner.finish(), "") << "a second finish returns nothing";
    }
    {
        StdoutCapture dropped(StdoutCapture::Caught::Dropped);
        std::cout << "Memory allocation finished." << std::endl;
        EXPECT_EQ(dropped.finish(), "");
    }
    std::printf("after\n");
    EXPECT_EQ(outer.finish(), "after\n") << "each capture puts back what it found";
}

}  // namespace
