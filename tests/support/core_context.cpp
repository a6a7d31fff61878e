/*
 * Sets up the GL state the renderer's tests draw under and reads the result back. makeCoreContext
 * must succeed first, since readFrame reads from the current context.
 */
#include "core_context.h"

#include <epoxy/gl.h>
#include <glintkit_support/headless_context.h>

namespace glintkit_gl3_test {

std::string makeCoreContext() {
    // Lives as long as the process, as the tests' GL objects do.
    static glintkit_support::HeadlessContext* const context = new glintkit_support::HeadlessContext;
    const std::string error =
        context->open(kFrameWidth, kFrameHeight, glintkit_support::GlProfile::Core, 3, 3);
    // GL calls need a current context, so a failed open returns before the state is touched.
    if (!error.empty())
        return error;
    glViewport(0, 0, kFrameWidth, kFrameHeight);
    glClearColor(0, 0, 0, 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glClear(GL_COLOR_BUFFER_BIT);
    return "";
}

std::vector<std::uint8_t> readFrame() {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 4);
    // The caller's pack alignment is saved and put back, so reading a frame leaves that state
    // unchanged.
    GLint alignment = 4;
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kFrameWidth, kFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    return pixels;
}

}  // namespace glintkit_gl3_test
