// Imported effects as they are drawn: the motion, the life and the embedded sprite of a file,
// checked in the pixels of the headless GL context.
#include <glintkit/effect_import.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "gl_test_fixture.h"
#include "import_samples.h"
#include "scratch_folder.h"

using glintkit_test::pexFile;
using glintkit_test::readFramebuffer;
using glintkit_test::Rgba;
using Motewerk::EffectDraw;
using Motewerk::EffectError;
using Motewerk::EffectPlayer;
using Motewerk::EffectPlayerOptions;
using Motewerk::ImportedEffect;

namespace {

class ImportDrawnTest : public glintkit_test::GlTest {
  protected:
    // Imports text, writes its sprite into a scratch folder and loads the player with it.
    void load(const std::string& text) {
        EffectError error;
        ASSERT_TRUE(
            Motewerk::importEffect(text, "test.pex", Motewerk::ImportOptions(), &imported_, &error))
            << error.text();
        EffectPlayerOptions options;
        options.spriteDir = glintkit_test::scratchFolder();
        options.draw = EffectDraw::Batched;
        if (!imported_.sprite.fileName.empty()) {
            glintkit_test::writeFile(options.spriteDir + "/" + imported_.sprite.fileName,
                                     Motewerk::formatSpriteAsTga(imported_.sprite));
        }
        ASSERT_TRUE(player_.load(imported_.effect, options, &error)) << error.text();
    }

    // Draws one frame. \returns the lowest lit row, or -1 when nothing is drawn.
    int frame(std::vector<Rgba>* pixels = nullptr) {
        glClear(GL_COLOR_BUFFER_BIT);
        glLoadIdentity();
        player_.frame(EffectDraw::Batched);
        const std::vector<Rgba> picture = readFramebuffer();
        if (pixels != nullptr)
            *pixels = picture;
        for (int y = 0; y < glintkit_test::kHeight; ++y) {
            for (int x = 0; x < glintkit_test::kWidth; ++x) {
                if (glintkit_test::pixelAt(picture, x, y) != Rgba{0, 0, 0, 0})
                    return y;
            }
        }
        return -1;
    }

    ImportedEffect imported_;
    EffectPlayer player_;
};

// Angle 90 and speed 120 at 60 frames a second: 2 units up a frame; a life of 2 s is drawn
// for 120 frames before the particle starts again at the origin.
TEST_F(ImportDrawnTest, AParticleRisesTwoUnitsAFrameForTheFilesLife) {
    for (const char* alpha : {"1", "0.05"}) {
        SCOPED_TRACE(std::string("alpha ") + alpha);
        load(pexFile(
            {"<maxParticles value=\"1\"/>", "<particleLifeSpan value=\"2\"/>",
             "<angle value=\"90\"/>", "<speed value=\"120\"/>",
             "<sourcePosition x=\"100\" y=\"20\"/>", "<startParticleSize value=\"1\"/>",
             std::string("<startColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"") + alpha + "\"/>",
             std::string("<finishColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"") + alpha +
                 "\"/>"}));
        // The core releases the particle after its emission interval; from then on it is drawn.
        std::vector<int> rows{-1};
        for (int i = 0; i < 400 && rows.back() == -1; ++i)
            rows.back() = frame();
        for (int i = 0; i < 400; ++i)
            rows.push_back(frame());
        std::vector<int> restarts;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            ASSERT_NE(rows[i], -1) << "frame " << i;
            if (rows[i] < rows[i - 1])
                restarts.push_back(static_cast<int>(i));
            else
                ASSERT_EQ(rows[i] - rows[i - 1], 2) << "frame " << i;
        }
        ASSERT_GE(restarts.size(), 2u);
        for (std::size_t i = 1; i < restarts.size(); ++i)
            EXPECT_EQ(restarts[i] - restarts[i - 1], 120);
    }
}

// The sprite drawn is the file's embedded image: red, where plain squares would be white.
TEST_F(ImportDrawnTest, TheEmbeddedImageIsTheSpriteDrawn) {
    const std::string data =
        glintkit_test::gzipBase64(glintkit_test::solidPng(8, 8, 255, 0, 0, 255));
    load(pexFile({"<maxParticles value=\"1\"/>", "<particleLifeSpan value=\"2\"/>",
                  "<sourcePosition x=\"320\" y=\"240\"/>", "<startParticleSize value=\"8\"/>",
                  "<startColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>",
                  "<finishColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>",
                  "<texture name=\"art/dot.png\" data=\"" + data + "\"/>"}));
    ASSERT_EQ(imported_.effect.sprite, "dot.tga");
    ASSERT_NE(*player_.texture(0), 0u);
    std::vector<Rgba> pixels;
    int row = -1;
    for (int i = 0; i < 400 && row == -1; ++i)
        row = frame(&pixels);
    ASSERT_NE(row, -1);
    EXPECT_EQ(glintkit_test::pixelAt(pixels, 320, 240), (Rgba{255, 0, 0, 255}));
}

// The lit pixels of frames drawn one over the other, for where particles go over a while.
struct LitPixels {
    int count = 0;
    int left = glintkit_test::kWidth, right = -1, bottom = glintkit_test::kHeight, top = -1;
    std::vector<std::pair<int, int>> points;
};

class ImportDrawnSpanTest : public ImportDrawnTest {
  protected:
    LitPixels drawOver(int frames) {
        glClear(GL_COLOR_BUFFER_BIT);
        for (int i = 0; i < frames; ++i) {
            glLoadIdentity();
            player_.frame(EffectDraw::Batched);
        }
        const std::vector<Rgba> picture = readFramebuffer();
        LitPixels lit;
        for (int y = 0; y < glintkit_test::kHeight; ++y) {
            for (int x = 0; x < glintkit_test::kWidth; ++x) {
                if (glintkit_test::pixelAt(picture, x, y).r == 0)
                    continue;
                ++lit.count;
                lit.left = std::min(lit.left, x);
                lit.right = std::max(lit.right, x);
                lit.bottom = std::min(lit.bottom, y);
                lit.top = std::max(lit.top, y);
                lit.points.emplace_back(x, y);
            }
        }
        return lit;
    }
};

// sourcePositionVariance 100, 40 around (320, 240): the spawns fill the rectangle from
// (220, 200) to (420, 280) and stay in it (particles of 2 units that do not move).
TEST_F(ImportDrawnSpanTest, ASourceVarianceSpreadsTheSpawnsOverItsRectangle) {
    load(
        pexFile({"<maxParticles value=\"300\"/>", "<particleLifeSpan value=\"0.5\"/>",
                 "<sourcePosition x=\"320\" y=\"240\"/>",
                 "<sourcePositionVariance x=\"100\" y=\"40\"/>", "<startParticleSize value=\"2\"/>",
                 "<startColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>",
                 "<finishColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>"}));
    const LitPixels lit = drawOver(120);
    EXPECT_GT(lit.count, 1000);
    EXPECT_GE(lit.left, 219);
    EXPECT_LE(lit.right, 421);
    EXPECT_GE(lit.bottom, 199);
    EXPECT_LE(lit.top, 281);
    EXPECT_LT(lit.left, 226);
    EXPECT_GT(lit.right, 414);
    EXPECT_LT(lit.bottom, 206);
    EXPECT_GT(lit.top, 274);
}

// The radial type: particles circle the source at their radius (100 units, from the maximum
// to the same minimum), all round with a spread of 180 degrees.
TEST_F(ImportDrawnSpanTest, RadialParticlesKeepToTheirRadius) {
    load(pexFile({"<maxParticles value=\"60\"/>", "<particleLifeSpan value=\"1\"/>",
                  "<emitterType value=\"1\"/>", "<maxRadius value=\"100\"/>",
                  "<minRadius value=\"100\"/>", "<rotatePerSecond value=\"90\"/>",
                  "<angleVariance value=\"180\"/>", "<speed value=\"500\"/>",
                  "<gravity x=\"0\" y=\"-500\"/>", "<sourcePosition x=\"320\" y=\"240\"/>",
                  "<startParticleSize value=\"2\"/>",
                  "<startColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>",
                  "<finishColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>"}));
    const LitPixels lit = drawOver(180);
    ASSERT_GT(lit.count, 200);
    std::vector<bool> octants(8, false);
    for (const auto& point : lit.points) {
        const double dx = point.first + 0.5 - 320.0;
        const double dy = point.second + 0.5 - 240.0;
        ASSERT_NEAR(std::hypot(dx, dy), 100.0, 2.0) << point.first << ", " << point.second;
        octants[static_cast<int>((std::atan2(dy, dx) + 3.15) / 6.3 * 8)] = true;
    }
    EXPECT_EQ(std::count(octants.begin(), octants.end(), true), 8);
}

// The imported presets (effects/imported, written by scripts/imported_presets.py): each
// effect file and sprite is what importing its source gives today, and it draws.
TEST_F(ImportDrawnSpanTest, TheImportedPresetsAreTheirSourcesImportedAndDraw) {
    const std::string folder = GLINTKIT_IMPORTED_PRESETS;
    const std::pair<const char*, const char*> presets[] = {{"fire.pex", "flame.tga"},
                                                           {"smoke.plist", "puff.tga"},
                                                           {"sun.pex", "glow.tga"},
                                                           {"spiral.plist", "spark.tga"}};
    for (const auto& preset : presets) {
        SCOPED_TRACE(preset.first);
        ImportedEffect fresh;
        EffectError error;
        ASSERT_TRUE(Motewerk::importEffectFile(folder + "/" + preset.first,
                                               Motewerk::ImportOptions(), &fresh, &error))
            << error.text();
        const std::string name =
            std::string(preset.first).substr(0, std::string(preset.first).find('.'));
        EXPECT_EQ(Motewerk::formatEffect(fresh.effect),
                  glintkit_test::readFile(folder + "/" + name + ".json"));
        EXPECT_EQ(fresh.sprite.fileName, preset.second);
        EXPECT_EQ(Motewerk::formatSpriteAsTga(fresh.sprite),
                  glintkit_test::readFile(folder + "/" + preset.second));
        Motewerk::Effect effect;
        ASSERT_TRUE(Motewerk::loadEffectFile(folder + "/" + name + ".json", &effect, &error))
            << error.text();
        EffectPlayerOptions options;
        options.spriteDir = folder;
        options.draw = EffectDraw::Batched;
        ASSERT_TRUE(player_.load(effect, options, &error)) << error.text();
        EXPECT_GT(drawOver(120).count, 2000);
    }
}

// Blend 770, 1 adds the particle's colour to the picture; 770, 771 draws it over.
TEST_F(ImportDrawnTest, BlendSevenSeventyAndOneDrawsAdditively) {
    struct Case {
        const char* destination;
        Rgba expected;
    };
    for (const Case& c : {Case{"1", Rgba{255, 64, 64, 255}}, Case{"771", Rgba{255, 0, 0, 255}}}) {
        SCOPED_TRACE(c.destination);
        load(pexFile({"<maxParticles value=\"1\"/>", "<particleLifeSpan value=\"2\"/>",
                      "<sourcePosition x=\"320\" y=\"240\"/>", "<startParticleSize value=\"8\"/>",
                      "<blendFuncSource value=\"770\"/>",
                      std::string("<blendFuncDestination value=\"") + c.destination + "\"/>",
                      "<startColor red=\"1\" green=\"0\" blue=\"0\" alpha=\"1\"/>",
                      "<finishColor red=\"1\" green=\"0\" blue=\"0\" alpha=\"1\"/>"}));
        std::vector<Rgba> pixels;
        bool drawn = false;
        for (int i = 0; i < 400 && !drawn; ++i) {
            glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            glLoadIdentity();
            player_.frame(EffectDraw::Batched);
            pixels = readFramebuffer();
            drawn = glintkit_test::pixelAt(pixels, 320, 240).r == 255;
        }
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        ASSERT_TRUE(drawn);
        EXPECT_EQ(glintkit_test::pixelAt(pixels, 320, 240), c.expected);
    }
}

}  // namespace
