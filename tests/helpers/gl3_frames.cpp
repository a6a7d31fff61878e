// Renders one of the comparison scenes through the core-profile renderer, in a 3.3 core-profile
// context, and writes what it drew to standard output in batched_frames' format, for
// gl3_renderer_test to compare with the fixed-function batched call. A fresh process per
// rendering, so that the spawn counter starts at 0 as in batched_frames.
//
// Usage: gl3_frames demo|emitter10k|crowd
#include <epoxy/gl.h>
#include <glintkit/gl3.h>
#include <glintkit/glintkit.h>
#include <glintkit_support/stdout_capture.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "comparison_scenes.h"
#include "core_context.h"
#include "emitter_list.h"
#include "particle_records.h"
#include "sprite_texture.h"

int main(int argc, char** argv) {
    const glintkit_test::Scene* scene = argc == 2 ? glintkit_test::findScene(argv[1]) : nullptr;
    if (scene == nullptr) {
        std::fprintf(stderr, "usage: %s demo|emitter10k|crowd\n", argv[0]);
        return 2;
    }
    const std::string error = glintkit_gl3_test::makeCoreContext();
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::vector<std::uint8_t> spritePixels = glintkit_support::spritePixels();
    Motewerk::TextureImage sprite = {spritePixels.data(), 32, glintkit_support::kSpriteSize,
                                     glintkit_support::kSpriteSize, 0};
    Motewerk::Gl3Renderer* renderer = nullptr;
    Motewerk::Gl3Error failure;
    if (Motewerk::CreateGl3Renderer(&renderer, &failure) != Motewerk::kResultDone ||
        Motewerk::UploadGl3Texture(&sprite, &failure) != Motewerk::kResultDone) {
        std::fprintf(stderr, "no renderer or no sprite texture: %s\n", failure.message.c_str());
        return 1;
    }
    float projection[16];
    Motewerk::WriteGl3OrthoProjection(0, glintkit_gl3_test::kFrameWidth, 0,
                                      glintkit_gl3_test::kFrameHeight, projection);

    Motewerk::Particles emitter;
    {
        // InitParticle reports the allocation on standard output, which carries the frames
        // here.
        glintkit_support::StdoutCapture quiet(glintkit_support::StdoutCapture::Caught::Dropped);
        scene->build(&emitter);
    }

    for (int frame = 0; frame < scene->frames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT);
        const int result =
            Motewerk::GenerateGl3Particle(renderer, projection, sprite.texID, &emitter);
        const std::vector<std::uint8_t> pixels = glintkit_gl3_test::readFrame();
        std::printf("frame %d %d %d\n", result, emitter.emitCounter,
                    glintkit_test::indexIn(emitter, emitter.current));
        std::fwrite(pixels.data(), 1, pixels.size(), stdout);
    }
    glintkit_test::writeParticles(emitter);
    Motewerk::DestroyGl3Renderer(renderer);
    glDeleteTextures(1, &sprite.texID);
    return std::fflush(stdout) == 0 && glGetError() == GL_NO_ERROR ? 0 : 1;
}
