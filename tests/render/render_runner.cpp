/*
 * Supplies the paths the tests need, from macros set at build time, and runs the tool under a
 * limit of 120 seconds.
 */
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
    // Built on the first call and kept until exit, so the returned reference stays valid.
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
    // A caller with ASAN_OPTIONS of its own passes false, which leaves them alone.
    if (makesContext)
        childEnvironment.set("ASAN_OPTIONS", "detect_leaks=0");
    std::optional<RunResult> result =
        runToEnd(argv, childEnvironment, std::chrono::milliseconds(120000));
    if (!result) {
        // This failure does not end the test, and no real exit status is -1, so the caller's
        // status check fails too.
        ADD_FAILURE() << "glintkit-render did not finish in time";
        RunResult hung;
        hung.status.exited = true;
        hung.status.code = -1;
        return hung;
    }
    return *result;
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    ASSERT_TRUE(out.good()) << "cannot write " << path;
}

}  // namespace glintkit_test
