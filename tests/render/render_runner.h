// Running glintkit-render as its users do: a process with arguments, its exit status, its
// standard output and error, the files it writes in a scratch folder.
#ifndef GLINTKIT_TESTS_RENDER_RENDER_RUNNER_H
#define GLINTKIT_TESTS_RENDER_RENDER_RUNNER_H

#include <string>
#include <vector>

#include "child_process.h"
#include "scratch_folder.h"

namespace glintkit_test {

/// The tool in the build tree, and the folder of the build copies of the presets.
const std::string& renderTool();
const std::string& presetDir();
std::string preset(const std::string& name);

/// Runs the tool with args. A run that makes a GL context has leak detection turned off (the
/// driver leaks a few hundred bytes at exit); the others keep it. Fails the test (and returns
/// an exit status of -1) when the tool hangs.
RunResult runRender(const std::vector<std::string>& args, bool makesContext = true,
                    const Environment& environment = Environment());

/// A fresh folder for one test's files, removed at the end of the test unless it failed.
using ScratchDir = ScratchFolder;

/// Writes text to path.
void writeText(const std::string& path, const std::string& text);

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_RENDER_RENDER_RUNNER_H
