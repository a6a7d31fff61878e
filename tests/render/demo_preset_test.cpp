// The presets as glintkit-render draws them: the demonstration's preset against the
// demonstration's own calls in the same kind of context, and every preset valid and visible.
#include <GL/gl.h>
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gl_test_fixture.h"
#include "png_file.h"
#include "render_runner.h"

namespace glintkit_test {
namespace {

// The demonstration's set-up and frames: its InitParticle call, its sprite, and per frame a
// clear, the identity and GenerateParticle.
class DemonstrationFrames {
  public:
    DemonstrationFrames() {
        Motewerk::particleOrigin myOrigin = {320, 0, 0, 1};
        Motewerk::particleColor red = {1.0f, 0.0f};
        Motewerk::particleColor green = {1.0f, 1.0f};
        Motewerk::particleColor blue = {1.0f, 0.0f};
        Motewerk::particleVelocity max = {0, 10};
        Motewerk::particleVelocity min = {0, 8};
        Motewerk::InitParticle(50, 40, 50, 0.0f, 5, myOrigin, red, green, blue, 1.0f, max, min, 1,
                               false, &particles_);
        const std::string sprite = presetDir() + "/particleTGA.tga";
        EXPECT_TRUE(Motewerk::loadTGA(&texture_, sprite.c_str())) << sprite;
    }
    ~DemonstrationFrames() {
        glDeleteTextures(1, &texture_.texID);
        std::free(texture_.imageData);
    }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glLoadIdentity();
            Motewerk::GenerateParticle(&texture_.texID, &particles_);
        }
    }

  private:
    Motewerk::Particles particles_;
    Motewerk::TextureImage texture_ = {};
};

// The framebuffer as RGB rows from the top down, as the tool writes it.
std::vector<std::uint8_t> framebufferRgb() {
    const std::vector<Rgba> frame = readFramebuffer();
    std::vector<std::uint8_t> rgb;
    rgb.reserve(frame.size() * 3);
    for (int y = kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < kWidth; ++x) {
            const Rgba& p = frame[static_cast<std::size_t>(y) * kWidth + x];
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    }
    return rgb;
}

TEST(DemonstrationPreset, DrawsTheDemonstrationsPixelsAfterNFrames) {
    ASSERT_EQ(ensureContext(), "");
    resetDemoState();
    // Built first in this fresh process, the emitter spawns with the counter at 0, as the
    // tool's default seed builds the preset.
    DemonstrationFrames demonstration;
    ScratchDir scratch;
    int done = 0;
    for (const int frames : {1, 2, 50, 120, 300}) {
        SCOPED_TRACE(std::to_string(frames) + " frames");
        demonstration.run(frames - done);
        done = frames;
        const std::string out = scratch.file(std::to_string(frames) + ".png");
        const RunResult run =
            runRender({preset("demo"), "--frames", std::to_string(frames), "-o", out});
        ASSERT_EQ(describe(run.status), describe({true, 0, 0})) << run.err;
        RgbPicture picture;
        std::string error;
        ASSERT_TRUE(readPng(out, &picture, &error)) << error;
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        const std::vector<std::uint8_t> expected = framebufferRgb();
        EXPECT_TRUE(picture.rgb == expected);
        // On the first frame nothing is drawn; soon the column is there.
        if (frames == 1) {
            EXPECT_EQ(picture.countOtherThan(0), 0);
        }
        if (frames >= 50) {
            EXPECT_GT(picture.countOtherThan(0), 100);
        }
    }
}

TEST(DemonstrationPreset, TheSeedIsWhereTheSpawnCounterStarts) {
    ASSERT_EQ(ensureContext(), "");
    resetDemoState();
    Motewerk::setSpawnSeed(-77);
    DemonstrationFrames demonstration;
    demonstration.run(90);
    ScratchDir scratch;
    const std::string out = scratch.file("seeded.png");
    const RunResult run = runRender({preset("demo"), "--frames", "90", "--seed", "-77", "-o", out});
    ASSERT_EQ(describe(run.status), describe({true, 0, 0})) << run.err;
    RgbPicture picture;
    std::string error;
    ASSERT_TRUE(readPng(out, &picture, &error)) << error;
    EXPECT_GT(picture.countOtherThan(0), 100);
    EXPECT_TRUE(picture.rgb == framebufferRgb());
}

// Each preset at a frame where it is in full play. The explosion is one burst that does not
// loop: long after it, nothing is left to draw.
struct PresetRun {
    const char* name;
    int frames;
    bool drawsSomething;
};

const PresetRun kPresetRuns[] = {
    {"demo", 300, true}, {"fire", 300, true},       {"smoke", 300, true},
    {"snow", 300, true}, {"sparks", 300, true},     {"fountain", 300, true},
    {"dust", 300, true}, {"explosion", 40, true},   {"explosion", 300, false},
    {"rain", 300, true}, {"magic-ring", 300, true},
};

TEST(Presets, EveryPresetIsValidAndDrawsSomething) {
    ScratchDir scratch;
    for (const PresetRun& expected : kPresetRuns) {
        const std::string name = expected.name;
        const std::string frames = std::to_string(expected.frames);
        SCOPED_TRACE(name + " after " + frames + " frames");
        const RunResult check = runRender({preset(name), "--check"});
        EXPECT_EQ(describe(check.status), describe({true, 0, 0})) << check.err;
        EXPECT_EQ(check.err, "");
        const std::string out = scratch.file(name + "-" + frames + ".png");
        const RunResult run = runRender({preset(name), "--frames", frames, "-o", out});
        ASSERT_EQ(describe(run.status), describe({true, 0, 0})) << run.err;
        RgbPicture picture;
        std::string error;
        ASSERT_TRUE(readPng(out, &picture, &error)) << error;
        if (expected.drawsSomething) {
            EXPECT_GT(picture.countOtherThan(0), 100);
        } else {
            EXPECT_EQ(picture.countOtherThan(0), 0);
        }
    }
}

}  // namespace
}  // namespace glintkit_test
