// Imported effects as they are drawn: the motion, the life and the embedded sprite of a file,
// checked in the pixels of the headless GL context.
#include <glintkit/effect_import.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <string>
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

}  // namespace
