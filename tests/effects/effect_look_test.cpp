// The effects layer's look keys, by the pixels they draw: blend modes against real GL
// blending, the frames of a sprite sheet over a life, turned and stretched quads.
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <png.h>

#include <cstdint>
#include <cstring>

#include <functional>
#include <string>
#include <vector>

#include "gl_test_fixture.h"
#include "scratch_folder.h"

using glintkit_test::pixelAt;
using glintkit_test::readFramebuffer;
using glintkit_test::Rgba;
using glintkit_test::scratchFolder;
using glintkit_test::writeFile;
using Motewerk::Effect;
using Motewerk::EffectDraw;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::EffectPlayer;
using Motewerk::EffectPlayerOptions;
using Motewerk::Particle;

namespace {

class EffectLookTest : public glintkit_test::GlTest {};

// Still particles at (100, 100) released together on the first frame, long lived, untextured.
EffectEmitter stillParticles(int count, float grey, float alpha) {
    EffectEmitter e;
    e.particles = count;
    e.minLife = 100;
    e.maxLife = 100;
    e.maxSize = 1;
    e.origin = {100, 100, 0, 1};
    e.red = {grey, grey};
    e.green = {grey, grey};
    e.blue = {grey, grey};
    e.alpha = alpha;
    e.burstCount = count;
    return e;
}

bool load(EffectPlayer* player, const Effect& effect, const std::string& spriteDir = "") {
    EffectPlayerOptions options;
    options.draw = EffectDraw::Batched;
    options.spriteDir = spriteDir;
    options.loadSprites = !spriteDir.empty();
    EffectError error;
    const bool loaded = player->load(effect, options, &error);
    EXPECT_TRUE(loaded) << error.text();
    return loaded;
}

// Every particle of emitter i a square of side size.
void setSizes(EffectPlayer* player, std::size_t i, int size) {
    for (Particle* p = player->emitter(i)->head; p != nullptr; p = p->next)
        p->width = p->height = size;
}

struct BlendCase {
    const char* blend;
    int particles;
    float grey;
    float alpha;
    float background;
    int expected;  // the red level at the particles
};

TEST_F(EffectLookTest, BlendModesBlendAsGlDoesAndLeaveTheCallersStateAsItWas) {
    const std::vector<BlendCase> cases = {
        {"alpha", 2, 0.25f, 1.0f, 0.0f, 64},           // the last one on top
        {"additive", 2, 0.25f, 1.0f, 0.0f, 128},       // the two add up
        {"additive", 3, 0.25f, 0.5f, 0.0f, 96},        // alpha weighs each
        {"premultiplied", 1, 0.25f, 0.5f, 0.5f, 128},  // 0.25 + 0.5 * 0.5
        {"multiply", 1, 0.25f, 1.0f, 0.5f, 32},        // 0.5 * 0.25
    };
    for (const BlendCase& c : cases) {
        SCOPED_TRACE(std::string(c.blend) + " x" + std::to_string(c.particles));
        glintkit_test::resetDemoState();
        EffectEmitter e = stillParticles(c.particles, c.grey, c.alpha);
        e.blend = c.blend;
        EffectPlayer player;
        ASSERT_TRUE(load(&player, Effect{"", "", {e}}));
        setSizes(&player, 0, 4);
        glClearColor(c.background, c.background, c.background, 1.0f);
        player.frame(EffectDraw::Batched);
        glClear(GL_COLOR_BUFFER_BIT);
        player.frame(EffectDraw::Batched);
        EXPECT_NEAR(pixelAt(readFramebuffer(), 100, 100).r, c.expected, 1);
        GLint source = 0, destination = 0;
        glGetIntegerv(GL_BLEND_SRC, &source);
        glGetIntegerv(GL_BLEND_DST, &destination);
        EXPECT_EQ(source, GL_SRC_ALPHA);
        EXPECT_EQ(destination, GL_ONE_MINUS_SRC_ALPHA);
        EXPECT_TRUE(glIsEnabled(GL_BLEND));
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// A sheet of two 2 x 2 frames side by side: the left one red, the right one green.
std::string twoFrameSheet() {
    std::string file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 2, 0, 32, 8};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // Pixels are blue, green, red, alpha.
            file += x < 2 ? std::string{'\0', '\0', '\xff', '\xff'}
                          : std::string{'\0', '\xff', '\0', '\xff'};
        }
    }
    return file;
}

// The colours a particle of size 8 at (100, 100) shows over the 20 frames after its release,
// 'r' red, 'g' green, '?' anything else.
std::string framesSeen(EffectPlayer* player) {
    setSizes(player, 0, 8);
    player->frame(EffectDraw::Batched);
    std::string seen;
    for (int f = 0; f < 20; ++f) {
        glClear(GL_COLOR_BUFFER_BIT);
        player->frame(EffectDraw::Batched);
        const Rgba p = pixelAt(readFramebuffer(), 100, 100);
        seen += p.r > 200 && p.g < 50 ? 'r' : p.g > 200 && p.r < 50 ? 'g' : '?';
    }
    return seen;
}

// How far lit pixels reach from (100, 100) along x and y.
std::pair<int, int> reach() {
    const std::vector<Rgba> frame = readFramebuffer();
    int x = 0, y = 0;
    while (x < 60 && pixelAt(frame, 100 + x + 1, 100).r > 0)
        ++x;
    while (y < 60 && pixelAt(frame, 100, 100 + y + 1).r > 0)
        ++y;
    return {x, y};
}

TEST_F(EffectLookTest, RotationTurnsAndStretchDrawsOutTheQuad) {
    struct Case {
        const char* name;
        std::function<void(EffectEmitter&)> set;
        std::pair<int, int> reach;
    };
    const std::vector<Case> cases = {
        {"square", [](EffectEmitter& e) { e.rotationMin = e.rotationMax = 0.0f; }, {9, 9}},
        // Turned by 45 degrees, the square of side 20 reaches its half diagonal, 14.1.
        {"turned 45", [](EffectEmitter& e) { e.rotationMin = e.rotationMax = 45.0f; }, {13, 13}},
        // Moving 2 units a frame across, stretched over 10 frames: 20 units longer, along x.
        {"stretched",
         [](EffectEmitter& e) {
             e.minSpeed = e.maxSpeed = {20, 0};
             e.stretch = 10.0f;
         },
         {19, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glintkit_test::resetDemoState();
        EffectEmitter e = stillParticles(1, 1.0f, 1.0f);
        c.set(e);
        // Spawned 10 units to the left, so that after 5 frames of 2 units it is at 100.
        const bool moves = e.maxSpeed.x != 0;
        if (moves)
            e.origin.x = 90;
        EffectPlayer player;
        ASSERT_TRUE(load(&player, Effect{"", "", {e}}));
        setSizes(&player, 0, 20);
        for (int f = 0; f < (moves ? 6 : 2); ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            player.frame(EffectDraw::Batched);
        }
        const std::pair<int, int> seen = reach();
        EXPECT_NEAR(seen.first, c.reach.first, 1);
        EXPECT_NEAR(seen.second, c.reach.second, 1);
    }
}

// The look over life at chosen ages: a white particle of life 20 (rolled size 4) on black, first
// drawn at age 1/20, so that the frame n after its release draws it at age n / 20.
TEST_F(EffectLookTest, TheLookOverLifeGivesTheColourOpacityAndSizeOfTheAge) {
    struct Case {
        const char* name;
        std::function<void(EffectEmitter&)> set;
        int frames;  // after the release
        Rgba colour;
        int reach;
    };
    const auto colour = [](EffectEmitter& e) {
        e.colourOverLife = {{0.0f, {1.0f, 0.0f, 0.0f}}, {1.0f, {0.0f, 0.0f, 1.0f}}};
    };
    const auto size = [](EffectEmitter& e) { e.sizeOverLife = {{0.0f, {2.0f}}, {1.0f, {22.0f}}}; };
    const std::vector<Case> cases = {
        {"rolled size, core colour", [](EffectEmitter&) {}, 10, {255, 255, 255, 255}, 1},
        {"colour at age 1/4", colour, 5, {191, 0, 64, 255}, 1},
        {"colour at age 1/2", colour, 10, {128, 0, 128, 255}, 1},
        {"colour held after the last stop",
         [](EffectEmitter& e) {
             e.colourOverLife = {{0.0f, {1.0f, 0.0f, 0.0f}}, {0.25f, {0.0f, 1.0f, 0.0f}}};
         },
         10,
         {0, 255, 0, 255},
         1},
        {"alpha at age 1/2",
         [](EffectEmitter& e) {
             e.alphaOverLife = {{0.0f, {1.0f}}, {1.0f, {0.0f}}};
         },
         10,
         {128, 128, 128, 255},
         1},
        {"size at age 1/2: 12 units", size, 10, {255, 255, 255, 255}, 5},
        {"size at age 3/4: 17 units", size, 15, {255, 255, 255, 255}, 7},
        {"size factor at age 1/2: 4 times 3",
         [](EffectEmitter& e) {
             e.sizeFactorOverLife = {{0.0f, {1.0f}}, {1.0f, {5.0f}}};
         },
         10,
         {255, 255, 255, 255},
         5},
        {"size curve times the factor: 12 times 2",
         [&](EffectEmitter& e) {
             size(e);
             e.sizeFactorOverLife = {{0.0f, {2.0f}}};
         },
         10,
         {255, 255, 255, 255},
         11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glintkit_test::resetDemoState();
        EffectEmitter e = stillParticles(1, 1.0f, 1.0f);
        e.minLife = e.maxLife = 20;
        c.set(e);
        EffectPlayer player;
        ASSERT_TRUE(load(&player, Effect{"", "", {e}}));
        setSizes(&player, 0, 4);
        player.frame(EffectDraw::Batched);
        for (int f = 0; f < c.frames; ++f) {
            glClear(GL_COLOR_BUFFER_BIT);
            player.frame(EffectDraw::Batched);
        }
        const Rgba seen = pixelAt(readFramebuffer(), 100, 100);
        EXPECT_NEAR(seen.r, c.colour.r, 1);
        EXPECT_NEAR(seen.g, c.colour.g, 1);
        EXPECT_NEAR(seen.b, c.colour.b, 1);
        EXPECT_NEAR(reach().first, c.reach, 1);
        // The core's own colour stays in the records.
        EXPECT_EQ(player.emitter(0)->head->r, 1.0f);
    }
}

// The core fades a particle out after its life: the curve's opacity goes down with it.
TEST_F(EffectLookTest, TheAlphaOverLifeFadesOutWithTheCore) {
    EffectEmitter e = stillParticles(1, 1.0f, 1.0f);
    e.minLife = e.maxLife = 10;
    e.alphaOverLife = {{0.0f, {0.5f}}};
    EffectPlayer player;
    ASSERT_TRUE(load(&player, Effect{"", "", {e}}));
    setSizes(&player, 0, 4);
    std::vector<int> levels;
    for (int f = 0; f < 16; ++f) {
        glClear(GL_COLOR_BUFFER_BIT);
        player.frame(EffectDraw::Batched);
        levels.push_back(pixelAt(readFramebuffer(), 100, 100).r);
    }
    // Nothing drawn on the release frame; half opacity through the life; then 0.9, 0.8, ... of
    // it while the core fades the particle.
    const std::vector<int> expected = {0,   128, 128, 128, 128, 128, 128, 128,
                                       128, 128, 115, 102, 89,  77,  64,  51};
    ASSERT_EQ(levels.size(), expected.size());
    for (std::size_t i = 0; i < levels.size(); ++i)
        EXPECT_NEAR(levels[i], expected[i], 1) << "frame " << i;
}

}  // namespace

namespace {

// A PNG of 2 x 4 pixels, its top half red and its bottom half green, as libpng writes it.
std::string redOverGreenPng() {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 2; ++x)
            rgba.insert(rgba.end(),
                        {std::uint8_t(y < 2 ? 255 : 0), std::uint8_t(y < 2 ? 0 : 255), 0, 255});
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 2;
    image.height = 4;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, &bytes[0], &size, 0, rgba.data(), 0, nullptr));
    bytes.resize(size);
    return bytes;
}

// A sheet by age shows its frames in turn over the life, in a TGA of two frames side by side
// and in a PNG of two rows, which stands as in its picture: its top row is the first frame.
TEST_F(EffectLookTest, ASheetByAgeShowsItsFramesInTurnOverTheLifeInTgaAndPng) {
    struct Case {
        const char* file;
        std::string bytes;
        int columns;
        int rows;
    };
    const std::vector<Case> cases = {{"sheet.tga", twoFrameSheet(), 2, 1},
                                     {"sheet.png", redOverGreenPng(), 1, 2}};
    const std::string folder = scratchFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(folder + "/" + c.file, c.bytes);
        EffectEmitter e = stillParticles(1, 1.0f, 1.0f);
        e.minLife = 20;
        e.maxLife = 20;
        e.sheetColumns = c.columns;
        e.sheetRows = c.rows;
        e.sprite = c.file;
        EffectPlayer player;
        ASSERT_TRUE(load(&player, Effect{"", "", {e}}, folder));
        // Released on the first frame, first drawn on the second at age 1/20; age reaches 1/2
        // when 10 of its 20 frames are lived.
        EXPECT_EQ(framesSeen(&player), "rrrrrrrrrggggggggggg");
    }
}

TEST_F(EffectLookTest, ADamagedPngSpriteIsAnErrorThatNamesIt) {
    const std::string folder = scratchFolder();
    EffectEmitter e = stillParticles(1, 1.0f, 1.0f);
    e.sprite = "sheet.png";
    EffectPlayer player;
    std::string damaged = redOverGreenPng();
    damaged.resize(damaged.size() / 2);
    writeFile(folder + "/sheet.png", damaged);
    EffectPlayerOptions options;
    options.draw = EffectDraw::Batched;
    options.spriteDir = folder;
    EffectError error;
    EXPECT_FALSE(player.load(Effect{"", "", {e}}, options, &error));
    EXPECT_EQ(error.text().rfind(folder + "/sheet.png: error: cannot load the sprite: the PNG "
                                          "image cannot be read: ",
                                 0),
              0u)
        << error.text();
}

TEST_F(EffectLookTest, ASheetOfMoreFramesThanItsSpriteHasPixelsIsRefused) {
    const std::string folder = scratchFolder();
    writeFile(folder + "/sheet.tga", twoFrameSheet());
    EffectEmitter e = stillParticles(1, 1.0f, 1.0f);
    e.name = "flames";
    e.sheetColumns = 5;
    e.sprite = "sheet.tga";
    EffectPlayer player;
    EffectPlayerOptions options;
    options.draw = EffectDraw::Batched;
    options.spriteDir = folder;
    EffectError error;
    EXPECT_FALSE(player.load(Effect{"", "", {e}}, options, &error));
    EXPECT_EQ(error.text(),
              "error: emitter 0 \"flames\": \"sheet.columns\" 5 is more than the sprite's 4 "
              "pixels across");
    e.sheetColumns = 4;
    e.sheetRows = 3;
    EXPECT_FALSE(player.load(Effect{"", "", {e}}, options, &error));
    EXPECT_EQ(error.text(),
              "error: emitter 0 \"flames\": \"sheet.rows\" 3 is more than the sprite's 2 pixels "
              "down");
    e.sheetRows = 2;
    EXPECT_TRUE(player.load(Effect{"", "", {e}}, options, &error)) << error.text();
}

}  // namespace
