// The studio in a real window: each test starts its own Xvfb, runs glintkit-studio in a
// scratch folder holding a copy of the demonstration preset and its sprite, drives it with
// keys and the mouse, and checks the screen, the files it writes and how it ends.
#include <gtest/gtest.h>

#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "import_samples.h"
#include "scratch_folder.h"
#include "studio_session.h"

namespace glintkit_test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The caption holds the effect's name, the file's name in brackets and the program's name. Tests
// wait for it by exact equality, so it tells them both which file is open and that no edit is
// unsaved.
const std::string kCaption = "demonstration column (demo.json) - glintkit-studio";
// The leading star marks unsaved edits. Waiting for this caption shows that the studio has handled
// a change, and waiting for kCaption afterwards shows that the save went through.
const std::string kDirtyCaption = "* " + kCaption;
// Passed to both goToFrame and the reference renderer, so both pictures are of the same frame. The
// expected picture names contain "frame60", so a new value here means changing those too.
constexpr int kFrames = 60;

// Where things are in the 1280 x 720 window: the preview fills the bottom left 640 x 480,
// the panel the right half. The "max size" drag field of the first emitter, and the path
// field at the top of the panel.
constexpr int kPreviewTop = 240;
constexpr int kMaxSizeX = 835;
constexpr int kMaxSizeY = 349;
// The "drag" field of the first emitter, eight rows of 23 pixels below "max size".
constexpr int kDragY = kMaxSizeY + 8 * 23;
// The batched and seed controls lie in the strip above the preview, at y below 240, one 23 pixel
// row apart: 36 + 23 = 59.
constexpr int kBatchedX = 325;
constexpr int kBatchedY = 36;
constexpr int kSeedX = 45;
constexpr int kSeedY = 59;
// A point in the panel, right of x 640. Like the other points here it is fixed by the layout, so a
// row added above the control moves the control away from it.
constexpr int kCopyAsCppX = 1104;
constexpr int kCopyAsCppY = 207;
// The demonstration's origin, (320, 0) in the effect, on the screen.
constexpr int kOriginX = 320;
// Effect y grows upwards while screen y grows downwards: y 0 is the window's last row, 719, and y
// 100 is row 619.
constexpr int kOriginY = 719;

// Reads a saved file back through the library, so tests compare values and not text. A file that
// does not load is recorded as a failure without ending the test; when there is no emitter the
// caller gets a default one.
Motewerk::EffectEmitter firstEmitterOf(const std::string& path) {
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    EXPECT_TRUE(Motewerk::loadEffectFile(path, &effect, &error)) << error.text();
    return effect.emitters.empty() ? Motewerk::EffectEmitter{} : effect.emitters.front();
}

// The temporary stream closes at the end of the statement, so the file is complete on return.
// Binary mode keeps the bytes as given, which tests rely on when they compare contents.
void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The fixture for tests that need a window. Each test gets its own folder, display and copy of the
// preset, so edits, saves and recovery files of one test cannot reach the next.
class StudioWindowTest : public ::testing::Test {
  protected:
    // A failed ASSERT here makes gtest skip the test's body but still run TearDown, which
    // therefore has to cope with a session that was not created.
    void SetUp() override {
        ASSERT_FALSE(scratch_.path().empty());
        // Must come before the copies below, because file() takes the folder from the session and
        // would dereference a null pointer.
        session_ = std::make_unique<StudioSession>(scratch_.path());
        ASSERT_EQ(session_->problem(), "");
        // The name demo.json is part of the expected captions, picture names and messages, so the
        // copy has to be called that whatever the preset's own file is called.
        fs::copy_file(GLINTKIT_DEMO_PRESET, file("demo.json"));
        fs::copy_file(GLINTKIT_DEMO_SPRITE, file("particleTGA.tga"));
        // Kept as exact bytes: tests compare the file with them to show that nothing was written,
        // or edit them to make a variant of the preset.
        original_ = readFile(file("demo.json"));
    }

    void TearDown() override {
        // The messages belong to the session, so they are printed before it is reset. The pointer
        // is null when SetUp stopped at its first check.
        if (HasFailure() && session_)
            std::cout << "studio stderr:\n" << session_->err();
        // Ends the session while the scratch folder it ran in still exists.
        session_.reset();
    }

    std::string file(const std::string& name) const { return session_->scratch() + "/" + name; }

    // Uses ASSERT, which only returns from this function, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. The wait for the caption adds to start()
    // the proof that demo.json is the open document.
    void startOnDemo() {
        ASSERT_EQ(session_->start({"demo.json"}), "");
        ASSERT_TRUE(session_->waitForCaption(kCaption)) << session_->caption();
    }

    // The studio's picture of frame kFrames, read back.
    std::string pictureAtFrame(const std::string& name = "demo-seed0-frame60.png") {
        // Restarts the effect and steps it while paused, so the frame does not depend on how fast
        // the machine draws or on what was shown before.
        session_->goToFrame(kFrames);
        const std::string path = session_->screenshot();
        // The name carries the effect file's stem, the seed, the frame and whether drawing is
        // batched, so this also checks the settings the studio believes it has. An empty path
        // fails here and returns an empty string below.
        EXPECT_EQ(fs::path(path).filename(), name) << session_->out();
        if (path.empty())
            return "";
        // Read before the rename below takes the file away. The rename also frees the name, since
        // a second picture of the same frame is expected under the same one: the first becomes
        // demo-seed0-frame60.png.1.png.
        const std::string bytes = readFile(path);
        // Kept under a name of its own, for a look when a test fails.
        fs::rename(path, path + "." + std::to_string(++pictures_) + ".png");
        return bytes;
    }

    // The reference for the studio's pictures, compared byte for byte as PNG. The renderer reads
    // the effect from disk, so it shows what was saved and not the edits still held in the studio.
    std::string rendered(const std::string& effect, int seed = 0, bool batched = false) {
        std::string problem;
        const std::string png =
            renderReference(effect, kFrames, seed, batched, session_->scratch(), &problem);
        // Recorded as a failure here, because an empty reference would compare equal to an empty
        // picture.
        EXPECT_FALSE(png.empty()) << problem;
        return png;
    }

    // Drags the "max size" field to the right: 100 pixels at 0.2 a pixel.
    void growMaxSize() { session_->drag(kMaxSizeX, kMaxSizeY, kMaxSizeX + 100, kMaxSizeY); }

    // The wait gives no status when the studio is still running after 20 seconds, and that stops
    // the test. Ending in any way other than an exit with code 0 is a failure too.
    void expectExitZero() {
        const std::optional<ExitStatus> status = session_->waitForExit(20s);
        ASSERT_TRUE(status.has_value()) << "the studio did not end";
        EXPECT_TRUE(status->exited && status->code == 0) << describe(*status);
    }

    // Declared before the session, so it is destroyed after it even if TearDown did not reset the
    // session.
    ScratchFolder scratch_;
    std::unique_ptr<StudioSession> session_;
    std::string original_;
    // Numbers the kept pictures, so several of the same frame in one test do not overwrite each
    // other.
    int pictures_ = 0;
};

TEST_F(StudioWindowTest, ShowsThePresetInThePreviewBesideThePanel) {
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    // Particles in the column above the origin, lit pixels nowhere else in the preview but
    // the origin's marker.
    int column = 0;
    int elsewhere = 0;
    // Writes into the counters outside it, so that the checks after the wait can report them. It
    // may be called for several screens, hence the reset at its start.
    const auto measure = [&](const Screenshot& shot) {
        column = 0;
        elsewhere = 0;
        for (int y = kPreviewTop; y < shot.height; ++y) {
            for (int x = 0; x < 640; ++x) {
                const Rgb& p = shot.at(x, y);
                // A box of 10 pixels to each side of the origin and 10 above it: x 310 to 330, y
                // 709 to 719. Pixels in it count neither as particles nor as stray ones.
                const bool marker = std::abs(x - kOriginX) <= 10 && kOriginY - y <= 10;
                // Bright with at least as much green as blue, which tells a particle from a faint
                // or bluish pixel.
                const bool particle = p.g > 100 && p.g >= p.b;
                // The column is 4 pixels to each side of x 320 and reaches 62 rows above the
                // origin; without the marker's box that leaves rows 657 to 708. A dim pixel inside
                // it adds nothing to either count, while any pixel outside it that is not black
                // counts as stray.
                if (x >= 316 && x <= 324 && kOriginY - y <= 62 && !marker)
                    column += particle;
                else if (!marker && !p.isBlack())
                    ++elsewhere;
            }
        }
        // Ends the wait as soon as enough of the column is lit, since the first screens may come
        // before the particles have spread.
        return column >= 20;
    };
    Screenshot shot;
    // The result is not used: the counters and the size of the shot are checked below, which gives
    // a clearer message than a timeout.
    session_->harness().waitForScreen(measure, 30s, &shot);
    ASSERT_EQ(shot.width, 1280);
    ASSERT_EQ(shot.height, 720);
    EXPECT_GE(column, 20) << "too few particle pixels above the origin";
    EXPECT_EQ(elsewhere, 0) << "lit pixels away from the particle column";
    int panel = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 640; x < 1280; ++x)
            panel += !shot.at(x, y).isBlack();
    // More than half of the right side must be lit, that is over 230400 of its 460800 pixels, so a
    // few stray widgets would not pass as a panel.
    EXPECT_GT(panel, 640 * 720 / 2) << "no panel right of the preview";
}

TEST_F(StudioWindowTest, DraggingAControlChangesThePictureAndCtrlSSavesTheNewValue) {
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    const std::string before = pictureAtFrame();
    EXPECT_EQ(before, rendered(file("demo.json")))
        << "the studio's picture differs from glintkit-render's";

    growMaxSize();
    // Shows that the drag has reached the document before the next picture is taken.
    ASSERT_TRUE(session_->waitForCaption(kDirtyCaption)) << session_->caption();
    const std::string after = pictureAtFrame();
    EXPECT_NE(after, before) << "the larger particles did not change the picture";
    EXPECT_EQ(readFile(file("demo.json")), original_) << "written before a save";

    session_->keys({"ctrl+s"});
    ASSERT_TRUE(session_->waitForCaption(kCaption)) << session_->caption();
    // The preset's size of 5 plus 100 pixels at 0.2 each: 5 + 20 = 25.
    EXPECT_EQ(firstEmitterOf(file("demo.json")).maxSize, 25);
    // Rendered only now, because before the save the file still held the old size. The picture
    // from before the save must match, so saving may not alter the effect.
    EXPECT_EQ(after, rendered(file("demo.json")))
        << "the saved file renders differently from the studio's picture";
    EXPECT_FALSE(fs::exists(file("demo.json.recovery")));
}

// An editor's range is the format's: a drag of -7, which a file may hold, moves on from -7
// when the field is dragged, rather than jumping to a narrower range's end.
TEST_F(StudioWindowTest, AControlKeepsTheFormatsRange) {
    // Changes the preset's text before the studio starts, so that -7 is a loaded value and not one
    // entered through the field. The check for the text comes first because replace() throws when
    // the position is npos.
    std::string negative = original_;
    const std::string from = "\"drag\": 1";
    ASSERT_NE(negative.find(from), std::string::npos);
    negative.replace(negative.find(from), from.size(), "\"drag\": -7");
    writeText(file("demo.json"), negative);
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    // 40 pixels to the left at half a unit a pixel.
    session_->drag(kMaxSizeX, kDragY, kMaxSizeX - 40, kDragY);
    ASSERT_TRUE(session_->waitForCaption(kDirtyCaption)) << session_->caption();
    session_->keys({"ctrl+s"});
    ASSERT_TRUE(session_->waitForCaption(kCaption)) << session_->caption();
    // The drag asks for about -7 - 40 × 0.5 = -27, but the check only needs a value below -7: a
    // field that first jumped up to a narrower range's lower end would not get there by the same
    // route.
    EXPECT_LT(firstEmitterOf(file("demo.json")).drag, -7);
}

TEST_F(StudioWindowTest, ScreenshotsMatchGlintkitRenderForAnotherSeedDrawnBatched) {
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    // The click switches batched drawing on. The next one gives the seed field the keyboard, where
    // the old number is cleared first, so that 7 replaces it instead of being added to its digits.
    session_->click(kBatchedX, kBatchedY);
    session_->click(kSeedX, kSeedY);
    session_->keys({"ctrl+a", "BackSpace"});
    session_->type("7");
    session_->keys({"Return"});
    const std::string picture = pictureAtFrame("demo-seed7-frame60-batched.png");
    EXPECT_EQ(picture, rendered(file("demo.json"), 7, true))
        << "the studio's picture differs from glintkit-render --seed 7 --batched";
    EXPECT_NE(picture, rendered(file("demo.json"))) << "the seed made no difference";
}

// An effect that uses every key of format version 2 (the effect's own timeline and every
// emitter key away from its default, the look over life included): the studio's picture is
// glintkit-render's, and the saved file holds the same effect.
TEST_F(StudioWindowTest, ScreenshotsMatchGlintkitRenderWithEveryVersion2KeyInUse) {
    writeText(file("every.json"), R"({
  "format": "glintkit-effect", "version": 2, "name": "every key", "sprite": "particleTGA.tga",
  "duration": 45, "loop": true,
  "emitters": [{
    "particles": 400, "life": {"min": 30, "max": 50}, "maxSize": 12, "gravity": 0.02,
    "origin": {"x": 320, "y": 200, "z": 0},
    "speed": {"min": {"x": 2, "y": 8}, "max": {"x": 6, "y": 20}}, "drag": 2,
    "area": {"shape": "ring", "width": 4, "height": 4, "radius": 40, "innerRadius": 20,
             "edge": true},
    "spread": 40, "mirror": "x", "speedScale": {"min": 0.8, "max": 1.2},
    "acceleration": {"x": 0.01, "y": -0.03, "radial": {"min": -0.02, "max": 0.01},
                     "tangential": {"min": 0.01, "max": 0.03}}, "dragY": 1,
    "orbit": {"enabled": true, "startRadius": {"min": 60, "max": 80},
              "endRadius": {"min": 10, "max": 20}, "spin": {"min": 1, "max": 4}},
    "emission": {"rate": 4.5, "delay": 2, "duration": 40, "loop": true, "prewarm": 20},
    "burst": {"frame": 5, "count": 30, "every": 25, "times": 0},
    "blend": "additive", "rotation": {"min": -30, "max": 30, "align": true},
    "spin": {"min": -3, "max": 3}, "stretch": 0.5,
    "sheet": {"columns": 2, "rows": 2, "mode": "rate", "rate": 0.5},
    "overLife": {
      "colour": [[0, 1, 0.9, 0.4], [0.5, 1, 0.4, 0.1], [1, 0.5, 0.1, 0.6]],
      "alpha": [[0, 0], [0.1, 1], [1, 0.2]],
      "size": [[0, 6], [0.4, 20], [1, 8]],
      "sizeFactor": [[0, 1], [1, 0.5]]
    },
    "frameRate": 30, "space": "world"
  }]
})");
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    ASSERT_TRUE(Motewerk::loadEffectFile(file("every.json"), &effect, &error)) << error.text();
    const Motewerk::EffectEmitter& e = effect.emitters.at(0);
    // Proves that the text above really uses each key. One key at a time is copied into a default
    // emitter, which needs version 2 only if the copied value differs from the default. A key
    // newly added to the schema with version 2 therefore fails here until the text above sets it.
    for (const Motewerk::EffectKey& key : Motewerk::listEmitterKeys()) {
        // Keys from version 1 cannot raise the version an emitter needs, so the check below would
        // fail for them.
        if (key.version < 2)
            continue;
        std::string first;
        Motewerk::EffectEmitter only;
        // The accessors take an emitter that is not const. The cast is only for reading: the write
        // goes to the other emitter.
        if (key.kind == Motewerk::EffectValueKind::Text)
            *key.text(only) = *key.text(const_cast<Motewerk::EffectEmitter&>(e));
        else if (key.kind == Motewerk::EffectValueKind::Stops)
            *key.stops(only) = *key.stops(const_cast<Motewerk::EffectEmitter&>(e));
        else
            ASSERT_TRUE(
                Motewerk::writeKeyNumber(key, &only, Motewerk::readKeyNumber(key, e), nullptr));
        // The version comes from the one copied key alone, so the failure names exactly the key
        // that was left at its default.
        EXPECT_EQ(Motewerk::findEmitterVersion(only, &first), 2) << key.path << " is not in use";
    }
    ASSERT_EQ(session_->start({"every.json"}), "");
    const std::string caption = "every key (every.json) - glintkit-studio";
    ASSERT_TRUE(session_->waitForCaption(caption)) << session_->caption();
    const std::string picture = pictureAtFrame("every-seed0-frame60.png");
    EXPECT_EQ(picture, rendered(file("every.json")))
        << "the studio's picture differs from glintkit-render's";
    // Nothing was edited, so the caption does not change on saving and cannot be waited for. The
    // keys are handled in order, and with no unsaved edits Ctrl+Q ends the studio without asking.
    session_->keys({"ctrl+s"});
    session_->keys({"ctrl+q"});
    ASSERT_NO_FATAL_FAILURE(expectExitZero());
    Motewerk::Effect saved;
    ASSERT_TRUE(Motewerk::loadEffectFile(file("every.json"), &saved, &error)) << error.text();
    // Compared as formatted effects and not as files, because the layout of the text written above
    // need not be the one the studio writes.
    EXPECT_EQ(Motewerk::formatEffect(saved), Motewerk::formatEffect(effect));
}

// The sprite is not beside the effect file but in a folder named with --sprite-dir: the
// preview draws it as glintkit-render draws the effect with the sprite beside it.
TEST_F(StudioWindowTest, FindsTheSpriteInASpriteDirFolder) {
    // Rendered while the sprite still lies beside the effect; it is moved away two lines further
    // down.
    const std::string reference = rendered(file("demo.json"));
    fs::create_directory(file("sprites"));
    fs::rename(file("particleTGA.tga"), file("sprites/particleTGA.tga"));
    // The folder is given relative to the scratch folder, in which the studio runs.
    ASSERT_EQ(session_->start({"--sprite-dir", "sprites", "demo.json"}), "");
    ASSERT_TRUE(session_->waitForCaption(kCaption)) << session_->caption();
    EXPECT_EQ(pictureAtFrame(), reference) << session_->err();
    EXPECT_EQ(session_->err().find("cannot load the sprite"), std::string::npos) << session_->err();
}

TEST_F(StudioWindowTest, DraggingTheOriginInThePreviewMovesTheEmitter) {
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    // 100 pixels right and 100 up. Screen y falls as effect y rises, so the origin goes from (320,
    // 0) to (420, 100).
    session_->drag(kOriginX, kOriginY, kOriginX + 100, kOriginY - 100);
    session_->keys({"ctrl+s"});
    ASSERT_TRUE(session_->waitForCaption(kCaption)) << session_->caption();
    const Motewerk::EffectEmitter emitter = firstEmitterOf(file("demo.json"));
    EXPECT_EQ(emitter.origin.x, 420);
    EXPECT_EQ(emitter.origin.y, 100);
}

TEST_F(StudioWindowTest, ASavedEffectReopensAsItWasSaved) {
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    growMaxSize();
    session_->keys({"ctrl+s"});
    ASSERT_TRUE(session_->waitForCaption(kCaption)) << session_->caption();
    // Taken after the clean caption, so the save is complete. The last check compares the file
    // with it after a second run that edits nothing.
    const std::string saved = readFile(file("demo.json"));
    const std::string picture = pictureAtFrame();
    session_->keys({"ctrl+q"});
    ASSERT_NO_FATAL_FAILURE(expectExitZero());

    // A second studio in the same folder, which has only the file to go by: an equal picture means
    // that the save left nothing out.
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    EXPECT_EQ(pictureAtFrame(), picture);
    session_->keys({"ctrl+q"});
    ASSERT_NO_FATAL_FAILURE(expectExitZero());
    EXPECT_EQ(readFile(file("demo.json")), saved) << "opening and quitting changed the file";
}

TEST_F(StudioWindowTest, AMalformedFileShowsItsMessageAndKeepsTheCurrentEffect) {
    writeText(file("broken.json"),
              "{\n  \"format\": \"glintkit-effect\",\n  \"version\": 1,\n"
              "  \"emitters\": [{\"particles\": 5, \"gravty\": 1}]\n}\n");
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    const std::string before = pictureAtFrame();

    session_->openFile("broken.json");
    EXPECT_TRUE(session_->waitForErr(
        "broken.json:4:33: error: unknown key \"gravty\" (did you mean \"gravity\"?)"))
        << session_->err();
    Screenshot shot;
    ASSERT_TRUE(session_->grabScreen(&shot));
    int red = 0;
    // Looks for the message's colour, strong red with little green, in the panel's top 240 rows.
    // More than 50 such pixels are taken as text.
    for (int y = 0; y < 240; ++y)
        for (int x = 640; x < 1280; ++x)
            red += shot.at(x, y).r > 200 && shot.at(x, y).g < 130;
    EXPECT_GT(red, 50) << "no message in red in the panel";
    // Still names demo.json without a star: the failed open neither changed the document nor
    // marked it as edited.
    EXPECT_EQ(session_->caption(), kCaption);
    EXPECT_EQ(pictureAtFrame(), before) << "the current effect changed";
}

TEST_F(StudioWindowTest, AFileOverTheBudgetKeepsTheCurrentEffectAndSpeedsThatCancelWarn) {
    writeText(file("big.json"),
              "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": [\n"
              "  {\"particles\": 600},\n  {\"particles\": 600}]}\n");
    writeText(file("spread.json"),
              "{\"format\": \"glintkit-effect\", \"version\": 1, \"emitters\": [\n"
              "  {\"particles\": 5, \"speed\": {\"min\": {\"x\": -8}, \"max\": {\"x\": 8}}}]}\n");
    ASSERT_EQ(session_->start({"--max-particles", "1000", "demo.json"}), "");
    ASSERT_TRUE(session_->waitForCaption(kCaption)) << session_->caption();
    const std::string before = pictureAtFrame();
    session_->openFile("big.json");
    // Both sizes come to 80 bytes a particle: 1200 × 80 / 1024 is 93.75 KiB and 1000 × 80 / 1024
    // is 78.1 KiB. A particle of another size would change this text.
    const std::string refused =
        "big.json:3:17: error: \"particles\" brings the effect to 1200 particles (about 93.8 "
        "KiB), more than the budget of 1000 (about 78.1 KiB) (--max-particles N raises the "
        "budget)";
    // Polls for up to 50 × 100 ms, about 5 seconds, and leaves early once the message is there.
    // The check after it decides.
    for (int tries = 0; tries < 50 && session_->err().find(refused) == std::string::npos; ++tries)
        std::this_thread::sleep_for(100ms);
    EXPECT_NE(session_->err().find(refused), std::string::npos) << session_->err();
    EXPECT_EQ(session_->caption(), kCaption);
    EXPECT_EQ(pictureAtFrame(), before) << "the current effect changed";

    session_->openFile("spread.json");
    const std::string warning =
        "glintkit-studio: spread.json:2:43: warning: \"speed.min.x\" -8 and \"speed.max.x\" 8 "
        "lie on both sides of zero";
    for (int tries = 0; tries < 50 && session_->err().find(warning) == std::string::npos; ++tries)
        std::this_thread::sleep_for(100ms);
    EXPECT_NE(session_->err().find(warning), std::string::npos) << session_->err();
}

TEST_F(StudioWindowTest, AFileEditedOnDiskIsReloadedUnlessItNoLongerLoads) {
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    std::string edited = original_;
    const std::string from = "\"maxSize\": 5";
    ASSERT_NE(edited.find(from), std::string::npos);
    edited.replace(edited.find(from), from.size(), "\"maxSize\": 25");
    writeText(file("demo.json"), edited);
    // Waits for the studio to say that it has reloaded, as a picture taken earlier could still
    // show the old size.
    EXPECT_TRUE(session_->waitForErr("reloaded demo.json")) << session_->err();
    const std::string reloaded = pictureAtFrame();
    EXPECT_EQ(reloaded, rendered(file("demo.json")));

    writeText(file("demo.json"), "{\"format\": \"glintkit-effect\",");
    EXPECT_TRUE(session_->waitForErr("demo.json:1:")) << session_->err();
    EXPECT_EQ(pictureAtFrame(), reloaded) << "a file that does not load replaced the effect";
    EXPECT_EQ(session_->caption(), kCaption);
}

TEST_F(StudioWindowTest, QuittingWithUnsavedChangesAsksFirst) {
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    growMaxSize();
    ASSERT_TRUE(session_->waitForCaption(kDirtyCaption)) << session_->caption();

    ASSERT_EQ(session_->closeWindow(), "");
    // Frames drawn after the request: the studio has handled it and is still there.
    const auto twoMoreFrames = [&] {
        // The first frame may have begun before the request arrived, so a second is waited for.
        // Without this wait the studio could still be running only because it had not read the
        // request yet.
        for (int frame = 0; frame < 2; ++frame)
            EXPECT_TRUE(session_->harness().waitForAnotherFrame(20s)) << "no frame drawn";
    };
    twoMoreFrames();
    EXPECT_TRUE(session_->running()) << "closed with unsaved changes";
    // Escape answers the question that closing the window raised. Ctrl+Q then asks anew, so both
    // ways of quitting are covered.
    session_->keys({"Escape"});
    session_->keys({"ctrl+q"});
    twoMoreFrames();
    EXPECT_TRUE(session_->running()) << "cancel did not cancel";
    EXPECT_EQ(readFile(file("demo.json")), original_);

    // S alone is no shortcut; it counts here only as the prompt's answer, which saves and then
    // ends the studio.
    session_->keys({"s"});
    ASSERT_NO_FATAL_FAILURE(expectExitZero());
    EXPECT_EQ(firstEmitterOf(file("demo.json")).maxSize, 25);
    EXPECT_FALSE(fs::exists(file("demo.json.recovery")));
}

TEST_F(StudioWindowTest, DiscardingOnQuitLeavesTheFileAsItWas) {
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    growMaxSize();
    ASSERT_TRUE(session_->waitForCaption(kDirtyCaption)) << session_->caption();
    session_->keys({"ctrl+q"});
    // The prompt's answer that ends the studio without saving. The file keeps its bytes, and no
    // recovery file may stay behind to offer the discarded edit at the next start.
    session_->keys({"d"});
    ASSERT_NO_FATAL_FAILURE(expectExitZero());
    EXPECT_EQ(readFile(file("demo.json")), original_);
    EXPECT_FALSE(fs::exists(file("demo.json.recovery")));
}

TEST_F(StudioWindowTest, AKilledStudioLeavesARecoveryFileThatTheNextStartOffers) {
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    growMaxSize();
    ASSERT_TRUE(session_->waitForCaption(kDirtyCaption)) << session_->caption();
    // The recovery file follows the edits once they settle.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // Waits for the final size and not just for the file, since the drag passes through smaller
    // sizes and an earlier one could have been written. The comma keeps a longer number, such as
    // 250, from matching.
    while (readFile(file("demo.json.recovery")).find("\"maxSize\": 25,") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(50ms);
    session_->kill();
    EXPECT_EQ(readFile(file("demo.json")), original_);
    ASSERT_TRUE(fs::exists(file("demo.json.recovery")));
    EXPECT_EQ(firstEmitterOf(file("demo.json.recovery")).maxSize, 25);

    // The caption is the clean one at first: the recovered edits are only offered and are not in
    // the document until the prompt is answered.
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    EXPECT_NE(session_->err().find("unsaved edits found in demo.json.recovery"), std::string::npos)
        << session_->err();
    // Accepts the offer. The edits come back as unsaved ones, hence the star, and reach demo.json
    // only with the save below.
    session_->keys({"Return"});
    ASSERT_TRUE(session_->waitForCaption(kDirtyCaption)) << session_->caption();
    session_->keys({"ctrl+s"});
    ASSERT_TRUE(session_->waitForCaption(kCaption)) << session_->caption();
    EXPECT_EQ(firstEmitterOf(file("demo.json")).maxSize, 25);
    EXPECT_FALSE(fs::exists(file("demo.json.recovery")));
}

TEST_F(StudioWindowTest, CopyAsCppPrintsTheInitParticleCallsOfTheEffect) {
    ASSERT_NO_FATAL_FAILURE(startOnDemo());
    session_->click(kCopyAsCppX, kCopyAsCppY);
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    ASSERT_TRUE(Motewerk::loadEffectFile(file("demo.json"), &effect, &error)) << error.text();
    const std::string cpp = Motewerk::formatEffectAsCpp(effect);
    // Makes sure that there is something to compare, as an empty text would equal the output of a
    // studio that printed nothing.
    ASSERT_NE(cpp.find("InitParticle("), std::string::npos) << cpp;
    // Standard output holds what was asked for and nothing else: no line of the core's from
    // loading the effect or rebuilding an emitter.
    EXPECT_EQ(session_->out(), cpp);
}

// Without a display there is no window to draw into: a message and a non-zero status, before
// anything is set up. Usage errors end with status 2 and the usage.
TEST(StudioCommandLineTest, EndsWithAMessageWithoutADisplayOrOnBadArguments) {
    // One run of the program: its arguments, the exit status it must end with and a piece of what
    // it must write to standard error.
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        int status;
        const char* message;
    };
    // All cases run without a display. Good arguments end with 3 and bad ones with 2, so the
    // arguments are checked before a window is tried.
    const Case cases[] = {
        {"no display", {"demo.json"}, 3, "glintkit-studio: cannot open a window: "},
        {"sprite folders, no display",
         {"--sprite-dir", "a", "--sprite-dir=b", "demo.json"},
         3,
         "glintkit-studio: cannot open a window: "},
        {"two files",
         {"a.json", "b.json"},
         2,
         "usage: glintkit-studio [--sprite-dir DIR]... [--max-particles N] [EFFECT.json]"},
        {"unknown option", {"--frames"}, 2, "glintkit-studio: unknown option --frames"},
        {"sprite folder missing",
         {"demo.json", "--sprite-dir"},
         2,
         "glintkit-studio: --sprite-dir needs a folder"},
        {"sprite folder empty",
         {"--sprite-dir="},
         2,
         "glintkit-studio: --sprite-dir needs a folder"},
        {"budget of none",
         {"--max-particles", "0"},
         2,
         "glintkit-studio: --max-particles takes a whole number of at least 1, not '0'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Environment environment;
        // Both variables are removed, so that neither a display nor a video driver set where the
        // tests run lets a window open after all.
        environment.unset("DISPLAY").unset("SDL_VIDEODRIVER").set("ASAN_OPTIONS", "detect_leaks=0");
        std::vector<std::string> argv = {GLINTKIT_STUDIO_PROGRAM};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const std::optional<RunResult> run = runToEnd(argv, environment, 20s);
        ASSERT_TRUE(run.has_value()) << "the studio kept running";
        EXPECT_TRUE(run->status.exited && run->status.code == c.status) << describe(run->status);
        // Searched for and not compared whole, because more text can follow, such as the reason
        // why no window opened.
        EXPECT_NE(run->err.find(c.message), std::string::npos) << run->err;
        EXPECT_EQ(run->out.find("Memory allocation finished."), std::string::npos);
    }
}

// A .pex file opened directly: the preview is glintkit-render's picture of the same file, the
// first save writes the effect beside it as spark.json (spark.json being taken: spark-2.json)
// with its sprite, and the .pex is left as it was.
TEST_F(StudioWindowTest, OpensAPexFileAndSavesItsImportBesideIt) {
    // A plain 8 x 8 sprite carried inside the .pex text itself, so the import needs no picture
    // file on disk.
    const std::string data = gzipBase64(solidPng(8, 8, 255, 128, 0, 255));
    const std::string pex =
        pexFile({"<maxParticles value=\"40\"/>", "<particleLifeSpan value=\"1\"/>",
                 "<speed value=\"120\"/>", "<angle value=\"90\"/>", "<angleVariance value=\"20\"/>",
                 "<sourcePosition x=\"320\" y=\"100\"/>", "<startParticleSize value=\"12\"/>",
                 "<startParticleSizeVariance value=\"2\"/>",
                 "<startColor red=\"1\" green=\"1\" blue=\"1\" alpha=\"1\"/>",
                 "<finishColor red=\"1\" green=\"0\" blue=\"0\" alpha=\"0\"/>",
                 "<texture name=\"art/spark.png\" data=\"" + data + "\"/>"});
    writeText(file("spark.pex"), pex);
    // Takes the name the import would use first. It is not a valid effect, and its exact text
    // shows later that it was not overwritten.
    writeText(file("spark.json"), "not this one");
    ASSERT_EQ(session_->start({"spark.pex"}), "");
    // The star is there from the start: an import counts as unsaved until its first save.
    const std::string caption = "* spark (spark-2.json) - glintkit-studio";
    ASSERT_TRUE(session_->waitForCaption(caption)) << session_->caption();
    EXPECT_TRUE(session_->waitForErr("spark.pex:10: warning: startParticleSizeVariance:"))
        << session_->err();
    session_->goToFrame(kFrames);
    const std::string shot = session_->screenshot();
    ASSERT_FALSE(shot.empty()) << session_->out();
    // The reference is rendered batched although the test does not click that control, so an
    // imported file has to come up drawn that way.
    EXPECT_EQ(readFile(shot), rendered(file("spark.pex"), 0, true))
        << "the studio's picture differs from glintkit-render spark.pex";
    session_->keys({"ctrl+s"});
    ASSERT_TRUE(session_->waitForCaption("spark (spark-2.json) - glintkit-studio"))
        << session_->caption();
    EXPECT_EQ(readFile(file("spark.pex")), pex);
    EXPECT_EQ(readFile(file("spark.json")), "not this one");
    Motewerk::Effect saved;
    Motewerk::EffectError error;
    ASSERT_TRUE(Motewerk::loadEffectFile(file("spark-2.json"), &saved, &error)) << error.text();
    // The texture is named with a folder, art/spark.png, but the sprite is written beside the
    // effect under a plain name.
    EXPECT_EQ(saved.sprite, "spark.tga");
    EXPECT_TRUE(fs::is_regular_file(file("spark.tga")));
    // Closes the circle: the saved effect with its own sprite file renders to the same bytes as
    // the .pex it came from.
    EXPECT_EQ(rendered(file("spark-2.json"), 0, true), rendered(file("spark.pex"), 0, true));
    session_->keys({"ctrl+q"});
    ASSERT_NO_FATAL_FAILURE(expectExitZero());
}

}  // namespace
}  // namespace glintkit_test
