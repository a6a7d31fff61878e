// The studio's files without a window: atomic writes, the document's unsaved-changes mark and
// saving, noticing a change on disk, and the recovery file's life.
#include <gtest/gtest.h>

#include <glintkit/effects.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "atomic_file.h"
#include "document.h"
#include "effect_list.h"
#include "emitter_edits.h"
#include "import_samples.h"
#include "recovery.h"
#include "replacing_save.h"
#include "scratch_folder.h"

namespace glintkit_studio {
namespace {

namespace fs = std::filesystem;

std::string slurp(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(readWholeFile(path, &bytes)) << path;
    return bytes;
}

void spill(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

class StudioFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = scratch_.path();
        ASSERT_FALSE(folder_.empty());
        Motewerk::Effect effect;
        effect.name = "test";
        effect.emitters.push_back(glintkit_edits::newEmitter("one"));
        effectPath_ = path("effect.json");
        Motewerk::EffectError error;
        ASSERT_TRUE(Motewerk::saveEffectFile(effect, effectPath_, &error)) << error.text();
    }

    std::string path(const std::string& name) const { return (fs::path(folder_) / name).string(); }
    std::vector<std::string> names() const { return scratch_.entries(); }

    glintkit_test::ScratchFolder scratch_;
    std::string folder_;
    std::string effectPath_;
};

// The files to pick from: effect files, and the .pex and .plist files the studio imports.
TEST_F(StudioFilesTest, TheListOffersEffectFilesAndImportableOnes) {
    for (const char* name : {"fire.PEX", "smoke.plist", "notes.txt", "sprite.tga"})
        spill(path(name), "x");
    fs::create_directory(path("folder.json"));
    EXPECT_EQ(
        effectFilesIn(folder_),
        (std::vector<std::string>{path("effect.json"), path("fire.PEX"), path("smoke.plist")}));
}

// An imported file is a new effect beside it until the first save, which writes its sprite
// and the effect under names no other file holds, and never the imported file.
TEST_F(StudioFilesTest, AnImportedFileIsSavedBesideItUnderFreeNames) {
    const std::string pex = glintkit_test::pexFile(
        {"<maxParticles value=\"5\"/>", "<particleLifeSpan value=\"1\"/>",
         "<texture name=\"spark.png\" data=\"" +
             glintkit_test::gzipBase64(glintkit_test::solidPng(2, 2, 9, 9, 9, 255)) + "\"/>"});
    spill(path("spark.pex"), pex);
    spill(path("spark.tga"), "someone else's sprite");
    Document document;
    Motewerk::EffectError error;
    std::vector<Motewerk::EffectError> warnings;
    ASSERT_TRUE(document.open(path("spark.pex"), &error, Motewerk::EffectLimits(), &warnings))
        << error.text();
    EXPECT_EQ(document.path(), path("spark.json"));
    EXPECT_EQ(document.importedFrom(), path("spark.pex"));
    EXPECT_TRUE(document.dirty());
    EXPECT_NE(document.spriteFolder(), document.folder());
    EXPECT_TRUE(fs::is_regular_file(fs::path(document.spriteFolder()) / "spark.tga"));
    std::string why;
    ASSERT_TRUE(document.save(&why)) << why;
    EXPECT_FALSE(document.dirty());
    EXPECT_EQ(document.effect().sprite, "spark-2.tga");
    EXPECT_EQ(slurp(path("spark.tga")), "someone else's sprite");
    EXPECT_EQ(slurp(path("spark.pex")), pex);
    EXPECT_EQ(document.spriteFolder(), document.folder());
    Motewerk::Effect saved;
    ASSERT_TRUE(Motewerk::loadEffectFile(path("spark.json"), &saved, &error)) << error.text();
    EXPECT_EQ(saved.sprite, "spark-2.tga");
    EXPECT_EQ(slurp(path("spark-2.tga")).size(), 18u + 2 * 2 * 4);
    // Opened again, the name spark.json is taken: the next import is spark-2.json, and its
    // sprite, the same bytes as spark-2.tga, is that file again.
    Document again;
    ASSERT_TRUE(again.open(path("spark.pex"), &error)) << error.text();
    EXPECT_EQ(again.path(), path("spark-2.json"));
    ASSERT_TRUE(again.save(&why)) << why;
    EXPECT_EQ(again.effect().sprite, "spark-2.tga");
}

TEST_F(StudioFilesTest, AnAtomicWriteReplacesTheWholeFileOrLeavesEverythingAsItWas) {
    std::string error;
    spill(path("a.txt"), "old contents, longer than the new ones");
    ASSERT_TRUE(writeFileAtomically(path("a.txt"), "new", &error)) << error;
    EXPECT_EQ(slurp(path("a.txt")), "new");

    // A target that cannot be replaced (a folder) and a folder that does not exist.
    fs::create_directory(path("taken"));
    EXPECT_FALSE(writeFileAtomically(path("taken"), "x", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(fs::is_directory(path("taken")));
    EXPECT_FALSE(writeFileAtomically(path("missing/b.txt"), "x", &error));
    EXPECT_NE(error.find("cannot create a temporary file"), std::string::npos) << error;
    EXPECT_EQ(names(), (std::vector<std::string>{"a.txt", "effect.json", "taken"}))
        << "a temporary file was left behind";
}

TEST_F(StudioFilesTest, TheUnsavedMarkFollowsTheContentsAndASaveWritesThem) {
    Document document;
    Motewerk::EffectError loadError;
    ASSERT_TRUE(document.open(effectPath_, &loadError)) << loadError.text();
    EXPECT_FALSE(document.dirty());

    const int size = document.effect().emitters[0].maxSize;
    document.edit().emitters[0].maxSize = size + 3;
    document.changed();
    EXPECT_TRUE(document.dirty());
    document.edit().emitters[0].maxSize = size;
    document.changed();
    EXPECT_FALSE(document.dirty()) << "an edit undone by hand still counts as a change";

    document.edit().emitters[0].maxSize = size + 3;
    document.changed();
    std::string error;
    ASSERT_TRUE(document.save(&error)) << error;
    EXPECT_FALSE(document.dirty());
    EXPECT_EQ(slurp(effectPath_), document.text());
}

// The document's save and the recovery file (which goes through the studio's own atomic write)
// replace their files whole.
TEST_F(StudioFilesTest, SavesReplaceTheFileInsteadOfWritingIntoIt) {
    Document document;
    Motewerk::EffectError loadError;
    ASSERT_TRUE(document.open(effectPath_, &loadError)) << loadError.text();
    document.edit().emitters[0].particles += 1;
    document.changed();
    const std::size_t halfway = document.text().size() / 2;
    {
        SCOPED_TRACE("the document");
        glintkit_test::expectSaveReplacesTheFile(
            effectPath_,
            [&] {
                std::string error;
                return document.save(&error);
            },
            halfway);
    }
    SCOPED_TRACE("the recovery file");
    document.edit().emitters[0].particles += 1;
    document.changed();
    glintkit_test::expectSaveReplacesTheFile(
        recoveryPathFor(effectPath_),
        [&] {
            RecoveryKeeper keeper;
            std::string error;
            const RecoveryKeeper::Clock::time_point now = RecoveryKeeper::Clock::now();
            return keeper.update(document, now, &error) &&
                   keeper.update(document, now + RecoveryKeeper::kSettleTime, &error);
        },
        halfway);
}

TEST_F(StudioFilesTest, NothingIsWrittenOrReplacedByWhatCannotLoadAgain) {
    Document document;
    Motewerk::EffectError loadError;
    ASSERT_TRUE(document.open(effectPath_, &loadError)) << loadError.text();
    const std::string before = slurp(effectPath_);

    // An emitter InitParticle refuses would make a file that does not load.
    document.edit().emitters[0].maxSize = 0;
    document.changed();
    std::string error;
    EXPECT_FALSE(document.save(&error));
    EXPECT_NE(error.find("emitter \"one\""), std::string::npos) << error;
    EXPECT_EQ(slurp(effectPath_), before);

    // A file that does not load leaves the document as it was.
    spill(path("broken.json"), "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": [");
    const std::string held = document.text();
    EXPECT_FALSE(document.open(path("broken.json"), &loadError));
    EXPECT_NE(loadError.text().find("broken.json:1:"), std::string::npos) << loadError.text();
    EXPECT_EQ(document.text(), held);
    EXPECT_EQ(document.path(), effectPath_);
    EXPECT_TRUE(document.dirty());
}

TEST_F(StudioFilesTest, AChangeOnDiskIsNoticedOnceButTheDocumentsOwnSaveIsNot) {
    Document document;
    Motewerk::EffectError loadError;
    ASSERT_TRUE(document.open(effectPath_, &loadError)) << loadError.text();
    EXPECT_FALSE(document.changedOnDisk());
    std::string error;
    document.edit().name = "renamed";
    document.changed();
    ASSERT_TRUE(document.save(&error)) << error;
    EXPECT_FALSE(document.changedOnDisk()) << "its own save counted as a change on disk";

    // Another program replaces the file, as editors do.
    ASSERT_TRUE(writeFileAtomically(effectPath_, slurp(effectPath_) + "\n", &error)) << error;
    EXPECT_TRUE(document.changedOnDisk());
    EXPECT_FALSE(document.changedOnDisk());
}

TEST_F(StudioFilesTest, TheRecoveryFileHoldsUnsavedEditsAndGoesWithThem) {
    using Clock = RecoveryKeeper::Clock;
    Document document;
    Motewerk::EffectError loadError;
    ASSERT_TRUE(document.open(effectPath_, &loadError)) << loadError.text();
    const std::string saved = document.text();
    const std::string recovery = recoveryPathFor(effectPath_);
    EXPECT_EQ(recovery, effectPath_ + ".recovery");

    RecoveryKeeper keeper;
    std::string error;
    Clock::time_point now = Clock::now();
    document.edit().emitters[0].particles += 1;
    document.changed();
    ASSERT_TRUE(keeper.update(document, now, &error)) << error;
    EXPECT_FALSE(fs::exists(recovery)) << "written before the edits settled";
    now += RecoveryKeeper::kSettleTime;
    ASSERT_TRUE(keeper.update(document, now, &error)) << error;
    ASSERT_TRUE(fs::exists(recovery));
    EXPECT_EQ(slurp(recovery), document.text());

    // The next start finds it, unless it holds just what the file holds.
    RecoveredEdits found;
    std::string problem;
    ASSERT_TRUE(findRecoveredEdits(effectPath_, saved, &found, &problem)) << problem;
    EXPECT_EQ(found.path, recovery);
    EXPECT_EQ(Motewerk::formatEffect(found.effect), document.text());
    EXPECT_FALSE(findRecoveredEdits(effectPath_, document.text(), &found, &problem));
    EXPECT_FALSE(fs::exists(recovery)) << "a recovery file of nothing new was kept";

    // One that does not read is reported and left for the user.
    spill(recovery, "{");
    EXPECT_FALSE(findRecoveredEdits(effectPath_, saved, &found, &problem));
    EXPECT_NE(problem.find("effect.json.recovery:1:"), std::string::npos) << problem;
    EXPECT_TRUE(fs::exists(recovery));

    // Once the edits are saved the keeper removes it.
    ASSERT_TRUE(keeper.update(document, now, &error)) << error;
    ASSERT_TRUE(document.save(&error)) << error;
    ASSERT_TRUE(keeper.update(document, now, &error)) << error;
    EXPECT_FALSE(fs::exists(recovery));
}

}  // namespace
}  // namespace glintkit_studio
