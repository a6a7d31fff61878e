// A test on its own 3.3 core-profile context (each test case runs in its own process).
#ifndef GLINTKIT_TESTS_GL3_CORE_FIXTURE_H
#define GLINTKIT_TESTS_GL3_CORE_FIXTURE_H

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "core_context.h"

namespace glintkit_gl3_test {

class CoreContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const std::string error = makeCoreContext();
        ASSERT_EQ(error, "");
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
};

// The pixel at (x, y) of a frame from readFrame, as 0xRRGGBBAA.
inline std::uint32_t pixelAt(const std::vector<std::uint8_t>& frame, int x, int y) {
    const std::uint8_t* p = &frame[(static_cast<std::size_t>(y) * kFrameWidth + x) * 4];
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

}  // namespace glintkit_gl3_test

#endif  // GLINTKIT_TESTS_GL3_CORE_FIXTURE_H
