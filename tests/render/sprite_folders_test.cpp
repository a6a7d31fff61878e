// Where glintkit-render finds an effect's sprites: the file's own folder, the --sprite-dir
// folders in the order given, then the presets' folder of the installation the program runs
// from (share/glintkit/effects beside its bin folder).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "render_runner.h"

namespace glintkit_test {
namespace {

namespace fs = std::filesystem;

// Twelve bytes of a valid header and no more: loading it fails with "Could not read file.",
// and the message names the path the search settled on.
const std::string kTruncatedSprite = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};

struct SearchCase {
    const char* what;
    std::vector<std::string> holders;  // folders holding the sprite
    std::string chosen;                // the one the search settles on; empty: none
};

TEST(RenderSpriteFolders, OwnFolderThenEachSpriteDirInOrderThenTheInstalledPresets) {
    ScratchDir scratch;
    const fs::path root = scratch.path();
    // An installation of the tool: bin/glintkit-render and share/glintkit/effects beside it.
    fs::create_directories(root / "prefix/bin");
    fs::create_directories(root / "prefix/share/glintkit/effects");
    const fs::path tool = root / "prefix/bin/glintkit-render";
    fs::copy_file(renderTool(), tool);
    const std::string presets = (root / "prefix/share/glintkit/effects").string();
    for (const char* folder : {"own", "first", "second"})
        fs::create_directories(root / folder);
    const std::string effect = (root / "own/effect.json").string();
    std::string text = readFile(preset("demo"));
    text.replace(text.find("particleTGA.tga"), 15, "dot.tga");
    writeText(effect, text);
    const std::string first = (root / "first").string();
    const std::string second = (root / "second").string();
    const std::string own = (root / "own").string();

    const std::vector<SearchCase> cases = {
        {"everywhere", {own, first, second, presets}, own},
        {"not in the own folder", {first, second, presets}, first},
        {"in the second and the presets", {second, presets}, second},
        {"only among the presets", {presets}, presets},
        {"nowhere", {}, ""},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& folder : {own, first, second, presets})
            fs::remove(folder + "/dot.tga");
        for (const std::string& folder : c.holders)
            writeText(folder + "/dot.tga", kTruncatedSprite);
        const std::optional<RunResult> run = runToEnd(
            {tool.string(), effect, "--check", "--sprite-dir", first, "--sprite-dir=" + second},
            Environment().set("ASAN_OPTIONS", "detect_leaks=0"), std::chrono::milliseconds(60000));
        ASSERT_TRUE(run.has_value());
        EXPECT_EQ(run->status.code, 1);
        const std::string expected =
            c.chosen.empty()
                ? own +
                      "/dot.tga: error: cannot load the sprite: File does not exist. (also "
                      "looked for " +
                      first + "/dot.tga, " + second + "/dot.tga, " + presets + "/dot.tga)\n"
                : c.chosen + "/dot.tga: error: cannot load the sprite: Could not read file.\n";
        EXPECT_EQ(run->err, expected);
    }
    // The build tree's program has no presets installed beside it: they are neither searched
    // nor listed.
    const RunResult run =
        runRender({effect, "--check", "--sprite-dir", first, "--sprite-dir=" + second});
    EXPECT_EQ(run.err, own +
                           "/dot.tga: error: cannot load the sprite: File does not exist. (also "
                           "looked for " +
                           first + "/dot.tga, " + second + "/dot.tga)\n");
}

TEST(RenderSpriteFolders, AnEmptySpriteDirIsAUsageError) {
    const RunResult run = runRender({preset("demo"), "--check", "--sprite-dir="}, false);
    EXPECT_EQ(run.status.code, 2);
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "glintkit-render: --sprite-dir needs a folder");
}

}  // namespace
}  // namespace glintkit_test
