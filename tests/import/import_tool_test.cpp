// glintkit-import run as its users run it: the exit statuses, the messages, the effect and the
// sprite it writes.
#include <glintkit/effect_import.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "child_process.h"
#include "import_samples.h"
#include "scratch_folder.h"

using glintkit_test::RunResult;

namespace {

// Runs the tool with the given arguments and a limit of 20 seconds. A run with no result is
// recorded as a failure and replaced by a default RunResult, so the calling test carries on to its
// own checks instead of reading an empty optional.
RunResult runImport(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv{GLINTKIT_IMPORT_TOOL};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto result = glintkit_test::runToEnd(argv, {}, std::chrono::seconds(20));
    EXPECT_TRUE(result.has_value());
    return result.value_or(RunResult{});
}

// Help is the exception: status 0 and the usage on standard output. Each bad argument list must
// instead give status 2 with the usage on standard error. The test creates neither a.pex nor
// b.pex, and a missing input gives 1 in the next test, so a 2 shows that the arguments are
// rejected before the input matters.
TEST(ImportTool, UsageErrorsExitWithTwo) {
    const RunResult help = runImport({"--help"});
    EXPECT_EQ(help.status.code, 0);
    EXPECT_NE(help.out.find("usage: glintkit-import FILE -o EFFECT.json"), std::string::npos);
    // In order: nothing at all, no output, an output option without its value, a rate of zero, a
    // fractional count, two inputs, and a trailing option with nothing after it.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{},
          {"a.pex"},
          {"a.pex", "-o"},
          {"a.pex", "-o", "e.json", "--fps", "0"},
          {"a.pex", "-o", "e.json", "--max-particles", "1.5"},
          {"a.pex", "b.pex", "-o", "e.json"},
          {"a.pex", "-o", "e.json", "--speed"}}) {
        const RunResult run = runImport(arguments);
        EXPECT_TRUE(run.status.exited);
        EXPECT_EQ(run.status.code, 2) << run.err;
        EXPECT_NE(run.err.find("usage:"), std::string::npos);
    }
}

TEST(ImportTool, ABadFileExitsWithOneAndLeavesTheOutputAlone) {
    const std::string folder = glintkit_test::scratchFolder();
    glintkit_test::writeFile(folder + "/bad.pex", "<particleEmitterConfig>\n<speed value=\"1\">\n");
    glintkit_test::writeFile(folder + "/out.json", "before");
    const RunResult run = runImport({folder + "/bad.pex", "-o", folder + "/out.json"});
    EXPECT_EQ(run.status.code, 1);
    EXPECT_EQ(run.err.rfind(folder + "/bad.pex:2:18: error: malformed XML", 0), 0u) << run.err;
    EXPECT_EQ(glintkit_test::readFile(folder + "/out.json"), "before");
    EXPECT_EQ(runImport({folder + "/none.pex", "-o", folder + "/out.json"}).status.code, 1);
}

// The sprite takes textureFileName's base name, beside the effect, whatever folder it names.
TEST(ImportTool, WritesTheEffectAndItsSpriteBesideIt) {
    const std::string folder = glintkit_test::scratchFolder();
    const std::string data =
        glintkit_test::gzipBase64(glintkit_test::solidPng(2, 2, 0, 255, 0, 255));
    glintkit_test::writeFile(
        folder + "/spark.plist",
        glintkit_test::plistFile({{"maxParticles", "<integer>30</integer>"},
                                  {"particleLifeSpan", "<real>1</real>"},
                                  {"startColorVarianceRed", "<real>0.2</real>"},
                                  {"textureFileName", "<string>../../up/spark.png</string>"},
                                  {"textureImageData", "<data>" + data + "</data>"}}));
    const RunResult run =
        runImport({folder + "/spark.plist", "-o", folder + "/spark.json", "--fps", "30"});
    ASSERT_EQ(run.status.code, 0) << run.err;
    EXPECT_EQ(run.err, folder +
                           "/spark.plist:7: warning: startColorVarianceRed: 0.2 is not carried "
                           "(the format has no per-particle colour variance)\n");
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    ASSERT_TRUE(Motewerk::loadEffectFile(folder + "/spark.json", &effect, &error)) << error.text();
    EXPECT_EQ(effect.sprite, "spark.tga");
    // One second at the --fps of 30 given above is 30 frames.
    EXPECT_EQ(effect.emitters.at(0).minLife, 30);
    const std::string tga = glintkit_test::readFile(folder + "/spark.tga");
    // An 18-byte header, then 2 x 2 pixels of 4 bytes: 34 bytes in all, with nothing after them.
    ASSERT_EQ(tga.size(), 18u + 2 * 2 * 4);
    // The length of 4 is needed because the literal starts with a zero byte and would otherwise
    // make an empty string. Opaque green reads the same in RGBA and BGRA order, so this does not
    // check the channel order.
    EXPECT_EQ(tga.substr(18, 4), std::string("\0\xff\0\xff", 4));
}

}  // namespace

#ifdef GLINTKIT_RENDER_TOOL
namespace {

// glintkit-render opens a .pex file directly: the same picture as importing it first, the
// import's warnings on its standard error, and no temporary sprite left behind.
TEST(ImportTool, RenderOpensAnImportedFileAsItsImport) {
    const std::string folder = glintkit_test::scratchFolder();
    const std::string data =
        glintkit_test::gzipBase64(glintkit_test::solidPng(8, 8, 255, 0, 0, 255));
    glintkit_test::writeFile(
        folder + "/dot.pex",
        glintkit_test::pexFile({"<maxParticles value=\"30\"/>", "<particleLifeSpan value=\"1\"/>",
                                "<speed value=\"60\"/>", "<angle value=\"90\"/>",
                                "<sourcePosition x=\"320\" y=\"100\"/>",
                                "<startParticleSize value=\"8\"/>",
                                "<startParticleSizeVariance value=\"2\"/>",
                                "<startColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>",
                                "<finishColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>",
                                "<texture name=\"dot.png\" data=\"" + data + "\"/>"}));
    ASSERT_EQ(runImport({folder + "/dot.pex", "-o", folder + "/dot.json"}).status.code, 0);
    glintkit_test::Environment environment;
    environment.set("ASAN_OPTIONS", "detect_leaks=0");
    // Points temporary files at the test's own folder, where the listing at the end would show one
    // left behind.
    environment.set("TMPDIR", folder);
    const auto render = [&](const std::string& input, const std::string& output) {
        const auto run = glintkit_test::runToEnd(
            {GLINTKIT_RENDER_TOOL, input, "-o", output, "--frames", "40", "--batched"}, environment,
            std::chrono::seconds(60));
        EXPECT_TRUE(run.has_value());
        return run.value_or(RunResult{});
    };
    const RunResult direct = render(folder + "/dot.pex", folder + "/direct.png");
    ASSERT_EQ(direct.status.code, 0) << direct.err;
    EXPECT_NE(direct.err.find("dot.pex:9: warning: startParticleSizeVariance:"), std::string::npos)
        << direct.err;
    ASSERT_EQ(render(folder + "/dot.json", folder + "/imported.png").status.code, 0);
    EXPECT_EQ(glintkit_test::readFile(folder + "/direct.png"),
              glintkit_test::readFile(folder + "/imported.png"));
    // The five entries are the input, the import's effect and sprite, and the two pictures; a
    // sixth would be a leftover.
    EXPECT_EQ(
        glintkit_test::folderEntries(folder),
        (std::vector<std::string>{"direct.png", "dot.json", "dot.pex", "dot.tga", "imported.png"}));
}

}  // namespace
#endif
