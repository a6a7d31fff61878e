// glintkit-render's memory stays bounded by what one frame needs, whatever the effect asks the
// GL to draw and however long the run.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "render_runner.h"

namespace glintkit_test {
namespace {

// The demonstration's column with its sprite, its particles as large as asked.
std::string columnOfSize(const std::string& maxSize) {
    return R"({"format": "glintkit-effect", "version": 1, "sprite": "particleTGA.tga",
  "emitters": [{
  "particles": 50, "life": {"min": 40, "max": 50}, "maxSize": )" +
           maxSize + R"(, "origin": {"x": 320, "y": 0, "z": 0},
  "speed": {"min": {"x": 0, "y": 8}, "max": {"x": 0, "y": 10}}, "drag": 1}]})";
}

// The largest resident size of the children this process has waited for, in kilobytes.
long largestChildKilobytes() {
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

// Each particle of 2e9 units covers the whole picture: a software GL that is never waited for
// queues every frame's full-picture triangles, 600 frames of them some 200 megabytes more
// than the same column of small particles needs.
TEST(RenderMemory, HugeParticlesNeedNoMoreMemoryThanSmallOnes) {
    ScratchDir scratch;
    writeText(scratch.file("particleTGA.tga"), readFile(presetDir() + "/particleTGA.tga"));
    writeText(scratch.file("small.json"), columnOfSize("5"));
    writeText(scratch.file("huge.json"), columnOfSize("2000000000"));
    const std::vector<std::string> run = {"--size", "64x48", "--frames", "600"};
    // The runs make a GL context (whose driver leaks a little at exit), and under
    // AddressSanitizer freed blocks wait in a quarantine that would count as held memory.
    const Environment environment =
        Environment().set("ASAN_OPTIONS", "detect_leaks=0:quarantine_size_mb=0");

    std::vector<std::string> small = run;
    small.insert(small.end(), {scratch.file("small.json"), "-o", scratch.file("small.png")});
    ASSERT_EQ(describe(runRender(small, false, environment).status), describe({true, 0, 0}));
    const long smallPeak = largestChildKilobytes();

    std::vector<std::string> huge = run;
    huge.insert(huge.end(), {scratch.file("huge.json"), "-o", scratch.file("huge.png")});
    ASSERT_EQ(describe(runRender(huge, false, environment).status), describe({true, 0, 0}));
    // The largest of both runs: above the small run's only if the huge one took more.
    EXPECT_LT(largestChildKilobytes() - smallPeak, 32 * 1024)
        << "the small run's peak was " << smallPeak << " kB";
}

}  // namespace
}  // namespace glintkit_test
