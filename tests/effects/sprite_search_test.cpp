// Where the player finds a sprite: the effect's own folder, then EffectPlayerOptions'
// spriteDirs in order; the first folder holding the path wins.
#include <glintkit/effects.h>
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "gl_test_fixture.h"
#include "scratch_folder.h"

using Motewerk::Effect;
using Motewerk::EffectEmitter;
using Motewerk::EffectError;
using Motewerk::EffectPlayer;
using Motewerk::EffectPlayerOptions;

namespace {

// An opaque 24-bit TGA one pixel high whose width tells which folder it came from.
std::string spriteOfWidth(int width) {
    // The braces build the string from single bytes, so the zeros are kept, where a quoted literal
    // would end at the first one. The width goes into one byte, enough for the widths 1 to 3 used
    // here.
    std::string file = {0, 0, 2, 0,  0, 0, 0, 0, 0, 0, 0, 0, static_cast<char>(width),
                        0, 1, 0, 24, 0};
    // Three bytes a pixel: width 2 adds 6 bytes.
    file.append(static_cast<std::size_t>(width) * 3, '\x7f');
    return file;
}

GLint textureWidth(unsigned int texture) {
    GLint width = 0;
    // The query reads whichever texture is bound, so this needs a current GL context; it leaves
    // texture 0 bound.
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_2D, 0);
    return width;
}

class SpriteSearchTest : public glintkit_test::GlTest {
  protected:
    void SetUp() override {
        glintkit_test::GlTest::SetUp();
        root_ = glintkit_test::scratchFolder();
        // mkdir makes one level at a time, so /first has to come before /first/sub.
        for (const char* folder : {"/own", "/first", "/second", "/first/sub"})
            ::mkdir((root_ + folder).c_str(), 0755);
    }

    // Puts the sprite of the given width at folder/name.
    void place(const std::string& folder, const std::string& name, int width) const {
        // Opening a file for writing makes no folders, so folder must be one that SetUp made.
        glintkit_test::writeFile(root_ + "/" + folder + "/" + name, spriteOfWidth(width));
    }

    EffectPlayerOptions options() const {
        EffectPlayerOptions o;
        o.spriteDir = root_ + "/own";
        o.spriteDirs = {root_ + "/first", root_ + "/second"};
        return o;
    }

    static Effect effectWith(const std::string& sprite) {
        return Effect{"searched", sprite, {EffectEmitter{}}};
    }

    std::string root_;
};

TEST_F(SpriteSearchTest, TheOwnFolderComesFirstThenTheOthersInOrder) {
    // Width 1 marks the own folder, 2 the first and 3 the second. everywhere.tga is in all three
    // and must come out as 1; later.tga is not in the own folder and gives 2; last.tga is only in
    // the second and gives 3.
    place("own", "everywhere.tga", 1);
    place("first", "everywhere.tga", 2);
    place("second", "everywhere.tga", 3);
    place("first", "later.tga", 2);
    place("second", "later.tga", 3);
    place("second", "last.tga", 3);
    place("first/sub", "nested.tga", 2);
    struct Row {
        const char* sprite;
        GLint width;
    };
    for (const Row& row : {Row{"everywhere.tga", 1}, Row{"later.tga", 2}, Row{"last.tga", 3},
                           Row{"sub/nested.tga", 2}}) {
        SCOPED_TRACE(row.sprite);
        EffectPlayer player;
        EffectError error{};
        ::testing::internal::CaptureStdout();
        // The result is kept until the capture of stdout has ended, because ASSERT_TRUE may leave
        // the test at once.
        const bool loaded = player.load(effectWith(row.sprite), options(), &error);
        ::testing::internal::GetCapturedStdout();
        ASSERT_TRUE(loaded) << error.text();
        EXPECT_EQ(textureWidth(*player.texture(0)), row.width);
    }
}

TEST_F(SpriteSearchTest, ASpriteFoundNowhereNamesTheOwnFolderAndEveryPlaceLookedIn) {
    EffectPlayer player;
    EffectError error{};
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(player.load(effectWith("absent.tga"), options(), &error));
    ::testing::internal::GetCapturedStdout();
    // The error's place is the path in the own folder; the other two follow in search order.
    EXPECT_EQ(error.text(), root_ +
                                "/own/absent.tga: error: cannot load the sprite: File does "
                                "not exist. (also looked for " +
                                root_ + "/first/absent.tga, " + root_ + "/second/absent.tga)");
}

TEST_F(SpriteSearchTest, AnAbsolutePathIsNotSearchedFor) {
    EffectPlayer player;
    EffectError error{};
    ::testing::internal::CaptureStdout();
    // The folder in this path exists, but no file was placed there. The error has no "also looked
    // for" part, since the extra folders do not apply to an absolute path.
    EXPECT_FALSE(player.load(effectWith(root_ + "/own/absolute.tga"), options(), &error));
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(error.text(), root_ +
                                "/own/absolute.tga: error: cannot load the sprite: File does "
                                "not exist.");
}

}  // namespace
