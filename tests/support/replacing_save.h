// The check that a save replaces its target with a finished file instead of rewriting it in
// place, shared by the suites of everything that saves (the effects library, the studio, the
// renderer), whatever writes the file underneath.
#ifndef GLINTKIT_TESTS_REPLACING_SAVE_H
#define GLINTKIT_TESTS_REPLACING_SAVE_H

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "child_process.h"
#include "file_size_limit.h"

namespace glintkit_test {

// save() writes path and returns whether it did. A second hard link to the old file must still
// read the old text after a save; and a save that fails halfway (the target's files limited to
// halfway bytes, fewer than a save writes) must report the failure and leave the target whole,
// with nothing left beside it.
inline void expectSaveReplacesTheFile(const std::string& path, const std::function<bool()>& save,
                                      std::size_t halfway) {
    namespace fs = std::filesystem;
    const std::string link = path + ".second-link";
    const std::string old = "old contents that the save must not touch\n";
    {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr) << path;
        std::fputs(old.c_str(), file);
        std::fclose(file);
    }
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0) << link;
    ASSERT_TRUE(save()) << "the save failed";
    const std::string saved = readFile(path);
    EXPECT_NE(saved, old);
    EXPECT_EQ(readFile(link), old) << "the save wrote into the old file instead of replacing it";

    ASSERT_EQ(::unlink(link.c_str()), 0);
    ASSERT_EQ(::link(path.c_str(), link.c_str()), 0) << link;
    ASSERT_GT(saved.size(), halfway) << "the limit does not stop the save halfway";
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        ++entries;
    const std::optional<bool> limited = runWithFileSizeLimit(halfway, save);
    ASSERT_TRUE(limited.has_value()) << "the save under a file-size limit did not end normally";
    EXPECT_FALSE(*limited) << "a save that could not write the whole file reported success";
    EXPECT_EQ(readFile(path), saved) << "a failed save damaged the target";
    EXPECT_EQ(readFile(link), saved) << "a failed save damaged the old file";
    std::size_t after = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(fs::path(path).parent_path()))
        ++after;
    EXPECT_EQ(after, entries) << "a failed save left a file behind";
}

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_REPLACING_SAVE_H
