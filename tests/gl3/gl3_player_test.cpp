// The effects player's core-profile draw: the same effect played through the core-profile
// renderer in a 3.3 core-profile context and with GL 1.1 arrays in a compatibility context
// gives the same frames, records and pictures, with TGA and PNG sprites; a player cannot load
// for it without such a context.
#include <glintkit/effects.h>
#include <gtest/gtest.h>
#include <png.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "rendering_comparison.h"
#include "scratch_folder.h"

namespace {

// Every look of the layer in one effect, over the demonstration's sprite cut as a sheet of 2 x
// 2: an additive emitter turned, spun and stretched, a premultiplied and a multiplied one, one
// of alpha with rotation alone at two depths, and a version-1 emitter (the core's frame drawn
// by GenerateGl3Particle against GenerateBatchedParticle).
const char* const kLookEffect = R"({
  "format": "glintkit-effect", "version": 2, "sprite": "particleTGA.tga",
  "emitters": [
    {"particles": 300, "life": {"min": 30, "max": 60}, "maxSize": 14,
     "origin": {"x": 200, "y": 160, "z": 0},
     "speed": {"min": {"x": 5, "y": 10}, "max": {"x": 25, "y": 30}}, "spread": 120,
     "blend": "additive", "rotation": {"min": 0, "max": 90},
     "spin": {"min": -4, "max": 4}, "stretch": 2,
     "sheet": {"columns": 2, "rows": 2, "mode": "age"},
     "red": {"start": 1, "end": 0.2}, "green": {"start": 0.6, "end": 0.1},
     "blue": {"start": 0.2, "end": 0}},
    {"particles": 120, "life": {"min": 40, "max": 50}, "maxSize": 20,
     "origin": {"x": 420, "y": 200, "z": 0}, "alpha": 0.7,
     "speed": {"min": {"x": -10, "y": 5}, "max": {"x": 10, "y": 20}},
     "blend": "premultiplied", "rotation": {"min": 10, "max": 80}},
    {"particles": 80, "life": {"min": 30, "max": 60}, "maxSize": 24,
     "origin": {"x": 320, "y": 300, "z": 0},
     "speed": {"min": {"x": -20, "y": -5}, "max": {"x": 20, "y": 5}},
     "blend": "multiply", "sheet": {"columns": 2, "rows": 2, "mode": "random"}},
    {"particles": 100, "life": {"min": 20, "max": 40}, "maxSize": 10,
     "origin": {"x": 500, "y": 100, "z": -2},
     "speed": {"min": {"x": -15, "y": 0}, "max": {"x": 15, "y": 25}},
     "rotation": {"min": -45, "max": 45, "align": true}},
    {"particles": 100, "life": {"min": 40, "max": 50}, "maxSize": 6,
     "origin": {"x": 100, "y": 300, "z": 0}, "gravity": 0.1,
     "speed": {"min": {"x": 0, "y": 5}, "max": {"x": 20, "y": 25}}}
  ]
})";

std::string writeEffect(const glintkit_test::ScratchFolder& scratch) {
    const std::string path = scratch.file("look.json");
    std::ofstream(path) << kLookEffect;
    return path;
}

// Records, frame numbers and active counts are the same; the pictures are the same but for
// rounding: both paths split a quad along the same diagonal, and llvmpipe's fixed-function
// blending and the renderer's shader round a few blended channels differently (measured over
// these 90 frames: 150 of 27.6 million pixels differ at all, 11 of them by 2 levels of 255,
// none by more). So at most one pixel in 10,000 may be more than one level off, as in the
// renderer's own comparison with the batched call.
TEST(Gl3Player, CoreProfileDrawsWhatTheArraysDraw) {
    glintkit_test::ScratchFolder scratch;
    const std::string effect = writeEffect(scratch);
    const std::string program =
        std::string(GLINTKIT_PLAYER_FRAMES) + " " + effect + " " + GLINTKIT_PRESET_DIR + " ";
    glintkit_test::expectSameRenderings("the player, core profile against arrays",
                                        program + "batched 90", program + "core 90", 90, 1);
}

// A sprite of 16 x 16 pixels written as PNG: a round dot, red in its top half and blue in its
// bottom half, so that a sheet of two rows shows which way up the picture was read.
void writeDotPng(const std::string& path) {
    constexpr int kSide = 16;
    std::vector<std::uint8_t> rgba(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* pixel = &rgba[static_cast<std::size_t>((y * kSide + x) * 4)];
            const float dx = static_cast<float>(x) - 7.5f;
            const float dy = static_cast<float>(y) - 7.5f;
            const bool inside = dx * dx + dy * dy <= 56.0f;
            pixel[0] = y < kSide / 2 ? 255 : 40;
            pixel[1] = 60;
            pixel[2] = y < kSide / 2 ? 40 : 255;
            pixel[3] = inside ? 255 : 0;
        }
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr))
        << image.message;
}

// A PNG sprite plays in the core profile as with arrays: an emitter of the layer cutting it as
// a sheet of two rows by age, and one of the core's own frame.
TEST(Gl3Player, CoreProfileDrawsPngSpritesAsTheArraysDo) {
    glintkit_test::ScratchFolder scratch;
    writeDotPng(scratch.file("dot.png"));
    const std::string effect = scratch.file("dots.json");
    std::ofstream(effect) << R"({
  "format": "glintkit-effect", "version": 2, "sprite": "dot.png",
  "emitters": [
    {"particles": 200, "life": {"min": 30, "max": 60}, "maxSize": 24,
     "origin": {"x": 220, "y": 200, "z": 0}, "spread": 180,
     "speed": {"min": {"x": 5, "y": 5}, "max": {"x": 25, "y": 25}},
     "rotation": {"min": -30, "max": 30}, "sheet": {"columns": 1, "rows": 2, "mode": "age"}},
    {"particles": 100, "life": {"min": 40, "max": 50}, "maxSize": 20,
     "origin": {"x": 440, "y": 200, "z": 0},
     "speed": {"min": {"x": -15, "y": 0}, "max": {"x": 15, "y": 25}}}
  ]
})";
    const std::string program =
        std::string(GLINTKIT_PLAYER_FRAMES) + " " + effect + " " + scratch.path() + " ";
    glintkit_test::expectSameRenderings("a PNG sprite, core profile against arrays",
                                        program + "batched 40", program + "core 40", 40, 1);
}

// The firework preset: sub-emitters' instances and trail ribbons drawn both ways alike. Its
// ribbons are made even along their length here: a ribbon whose width or opacity changes
// along it has quads that are not parallelograms, whose colours GL_QUADS (split along its
// other diagonal by llvmpipe) and the renderer's two triangles interpolate differently.
TEST(Gl3Player, SubEmittersAndTrailsDrawInTheCoreProfileAsWithArrays) {
    std::ifstream in(std::string(GLINTKIT_PRESET_DIR) + "/firework.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string tapered = "\"widthStart\": 0.6, \"alphaStart\": 0.7}";
    const std::string even =
        "\"widthStart\": 0.6, \"widthEnd\": 0.6, \"alphaStart\": 0.7, \"alphaEnd\": 0.7}";
    for (std::size_t at; (at = text.find(tapered)) != std::string::npos;)
        text.replace(at, tapered.size(), even);
    ASSERT_NE(text.find(even), std::string::npos);
    glintkit_test::ScratchFolder scratch;
    const std::string path = scratch.file("firework.json");
    std::ofstream(path) << text;
    const std::string program =
        std::string(GLINTKIT_PLAYER_FRAMES) + " " + path + " " + GLINTKIT_PRESET_DIR + " ";
    glintkit_test::expectSameRenderings("the firework, core profile against arrays",
                                        program + "batched 150", program + "core 150", 150, 1);
}

// No context at all is current in this process.
TEST(Gl3Player, RefusesTheCoreProfileDrawWithoutAContext) {
    glintkit_test::ScratchFolder scratch;
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    ASSERT_TRUE(Motewerk::loadEffectFile(writeEffect(scratch), &effect, &error)) << error.text();
    Motewerk::EffectPlayer player;
    Motewerk::EffectPlayerOptions options;
    options.draw = Motewerk::EffectDraw::CoreProfile;
    options.loadSprites = false;
    options.quietStdout = true;
    EXPECT_FALSE(player.load(effect, options, &error));
    EXPECT_EQ(error.text(),
              "error: the core-profile renderer cannot be made: needs a current OpenGL 3.3 "
              "core-profile, OpenGL ES 3.0 or WebGL 2 context (none is current)");
    EXPECT_EQ(player.emitterCount(), 0u);
}

}  // namespace
