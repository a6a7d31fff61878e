#include "render_runner.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>

namespace glintkit_test {

namespace fs = std::filesystem;

const std::string& renderTool() {
    static const std::string path = GLINTKIT_RENDER_TOOL;
    return path;
}

const std::string& presetDir() {
    static const std::string path = GLINTKIT_PRESET_DIR;
    return path;
}

std::string preset(const std::string& name) {
    return presetDir() + "/" + name + ".json";
}

RunResult runRender(const std::vector<std::string>& args, bool makesContext,
                    const Environment& environment) {
    std::vector<std::string> argv = {renderTool()};
    argv.insert(argv.end(), args.begin(), args.end());
    Environment childEnvironment = environment;
    if (makesContext)
        childEnvironment.set("ASAN_OPTIONS", "detect_leaks=0");
    std::optional<RunResult> result =
        runToEnd(argv, childEnvironment, std::chrono::milliseconds(120000));
    if (!result) {
        ADD_FAILURE() << "glintkit-render did not finish in time";
        RunResult hung;
        hung.status.exited = true;
        hung.status.code = -1;
        return hung;
    }
    return *result;
}

ScratchDir::ScratchDir() {
    std::string pattern = std::string(GLINTKIT_RENDER_TEST_SCRATCH) + "/run-XXXXXX";
    fs::create_directories(GLINTKIT_RENDER_TEST_SCRATCH);
    if (mkdtemp(pattern.data()) == nullptr)
        ADD_FAILURE() << "cannot make a scratch folder under " << GLINTKIT_RENDER_TEST_SCRATCH;
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    if (::testing::Test::HasFailure())
        std::cout << "The files of this test are kept in " << path_ << "\n";
    else
        fs::remove_all(path_);
}

std::vector<std::string> ScratchDir::entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace glintkit_test
