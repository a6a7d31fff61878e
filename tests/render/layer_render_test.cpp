// glintkit-render on an effect of version 2: drawn by the effects layer with vertex arrays by
// default, and looking as its keys say.
#include <gtest/gtest.h>

#include <string>

#include "png_file.h"
#include "render_runner.h"

namespace glintkit_test {
namespace {

// One emitter at the centre of the default 640 x 480 picture, all its speeds upward to the
// right, turned all round by the spread: particles on every side of the origin.
const char* const kSpreadEffect = R"({
  "format": "glintkit-effect", "version": 2,
  "emitters": [{
    "particles": 400, "life": {"min": 30, "max": 60}, "maxSize": 4,
    "origin": {"x": 320, "y": 240, "z": 0},
    "speed": {"min": {"x": 10, "y": 10}, "max": {"x": 30, "y": 30}},
    "spread": 180
  }]
})";

int litPixels(const RgbPicture& picture, int x, int y, int w, int h) {
    return picture.crop(x, y, w, h).countOtherThan(0x000000);
}

TEST(LayerRender, AVersion2EffectIsDrawnWithArraysByDefault) {
    ScratchDir scratch;
    const std::string effect = scratch.file("spread.json");
    writeText(effect, kSpreadEffect);
    const std::string out = scratch.file("spread.png");
    const RunResult run = runRender({effect, "--frames", "80", "-o", out});
    ASSERT_EQ(describe(run.status), describe({true, 0, 0})) << run.err;
    RgbPicture picture;
    std::string error;
    ASSERT_TRUE(readPng(out, &picture, &error)) << error;
    // Rows from the top: the quarters around the origin at (320, 240) all hold particles,
    // where the same speeds without the spread would fill only the upper right one.
    EXPECT_GT(litPixels(picture, 0, 0, 320, 240), 50) << "upper left";
    EXPECT_GT(litPixels(picture, 320, 0, 320, 240), 50) << "upper right";
    EXPECT_GT(litPixels(picture, 0, 240, 320, 240), 50) << "lower left";
    EXPECT_GT(litPixels(picture, 320, 240, 320, 240), 50) << "lower right";
}

}  // namespace
}  // namespace glintkit_test

namespace glintkit_test {
namespace {

TEST(LayerRender, CheckWarnsOfARateThePoolCannotSustain) {
    ScratchDir scratch;
    const std::string effect = scratch.file("rate.json");
    writeText(effect, R"({"format": "glintkit-effect", "version": 2,
 "emitters": [{"particles": 30, "emission": {"rate": 2}}]})");
    const RunResult run = runRender({effect, "--check"});
    ASSERT_EQ(describe(run.status), describe({true, 0, 0})) << run.err;
    EXPECT_EQ(run.err, effect +
                           ":2:54: warning: \"emission.rate\" 2 needs about 108 particles in "
                           "play, more than the pool's 30: spawns beyond the free particles are "
                           "skipped\n");
}

}  // namespace
}  // namespace glintkit_test
