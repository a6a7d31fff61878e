// The atomic write every tool and the effects library use: a new file replaces the old one
// whole, keeps its mode, and a failure leaves everything as it was.
#include <glintkit_support/atomic_file.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "scratch_folder.h"

namespace {

namespace fs = std::filesystem;

class AtomicFileTest : public testing::Test {
  protected:
    std::string path(const std::string& name) const { return folder_.file(name); }
    static std::string slurp(const std::string& file) { return glintkit_test::readFile(file); }
    static mode_t modeOf(const std::string& file) {
        struct stat s {};
        ::stat(file.c_str(), &s);
        return s.st_mode & 07777;
    }
    std::size_t entries() const { return folder_.entries().size(); }
    glintkit_test::ScratchFolder folder_;
};

// A write in place would change what a second hard link to the old file reads; a new file
// renamed over the target leaves the old one whole under the other name.
TEST_F(AtomicFileTest, ReplacesTheTargetWithANewFileOfTheSameMode) {
    glintkit_test::writeFile(path("a.txt"), "old contents, longer than the new ones");
    ASSERT_EQ(::chmod(path("a.txt").c_str(), 0640), 0);
    ASSERT_EQ(::link(path("a.txt").c_str(), path("old-link").c_str()), 0);
    std::string error;
    ASSERT_TRUE(glintkit_support::writeFileAtomically(path("a.txt"), "new", &error)) << error;
    EXPECT_EQ(slurp(path("a.txt")), "new");
    EXPECT_EQ(slurp(path("old-link")), "old contents, longer than the new ones");
    EXPECT_EQ(modeOf(path("a.txt")), 0640u);

    const mode_t mask = ::umask(022);
    ASSERT_TRUE(glintkit_support::writeFileAtomically(path("b.txt"), "", &error)) << error;
    ::umask(mask);
    EXPECT_EQ(modeOf(path("b.txt")), 0644u) << "a new file gets 0666 less the umask";
    EXPECT_EQ(entries(), 3u) << "a temporary file was left behind";
}

TEST_F(AtomicFileTest, AFailureLeavesTheTargetAndNoTemporaryFile) {
    struct Case {
        const char* what;
        std::string target;
        std::string message;
    };
    fs::create_directory(path("taken"));
    const Case cases[] = {
        {"a folder in the way", path("taken"),
         path("taken") + ": cannot replace the file: Is a directory"},
        {"no such folder", path("missing/b.txt"),
         path("missing/b.txt") + ": cannot create a temporary file: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(glintkit_support::writeFileAtomically(c.target, "x", &error));
        EXPECT_EQ(error, c.message);
    }
    EXPECT_TRUE(fs::is_directory(path("taken")));
    EXPECT_EQ(entries(), 1u) << "a temporary file was left behind";

    // An abandoned file, never committed, leaves nothing either.
    {
        glintkit_support::AtomicFile abandoned(path("c.txt"));
        ASSERT_NE(abandoned.file(), nullptr) << abandoned.error();
        std::fputs("half", abandoned.file());
    }
    EXPECT_FALSE(fs::exists(path("c.txt")));
    EXPECT_EQ(entries(), 1u);
}

}  // namespace
