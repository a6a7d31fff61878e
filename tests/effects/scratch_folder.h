// A fresh folder per test under the build tree, for the files a test writes.
#ifndef GLINTKIT_TESTS_EFFECTS_SCRATCH_FOLDER_H
#define GLINTKIT_TESTS_EFFECTS_SCRATCH_FOLDER_H

#include <string>
#include <vector>

namespace glintkit_test {

// Makes an empty folder named after the running test and returns its path.
std::string scratchFolder();

// The names in a folder, sorted.
std::vector<std::string> folderEntries(const std::string& folder);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_EFFECTS_SCRATCH_FOLDER_H
