/*
 * Keeps an effect in memory together with its path, the text that counts as saved and a stamp of
 * the file on disk. Loading, importing, starting anew and saving put their new values in place and
 * then go through settle(), which works out the unsaved mark, takes the stamp and raises the
 * revision. Edits go through changed() instead, which leaves the saved text and the stamp alone.
 * An imported effect also holds on to its sprite until saveAs() has written the sprite and then
 * the effect file.
 */
#include "document.h"

#include <glintkit/effect_import.h>
#include <glintkit_support/atomic_file.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "emitter_edits.h"

namespace glintkit_studio {

namespace fs = std::filesystem;

// An empty path and a failed stat both give the default stamp, so a file that stays missing
// compares equal to itself.
DiskStamp stampOf(const std::string& path) {
    DiskStamp stamp;
    struct stat info = {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    // Seconds and nanoseconds join into one number: 5 s and 20 ns give 5000000020, so writes
    // within one second can still differ.
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    return stamp;
}

// saveAs() takes an empty result as leave to write; an effect without emitters passes the loop and
// is refused after it.
std::string firstInvalidEmitter(const Motewerk::Effect& effect) {
    for (const Motewerk::EffectEmitter& emitter : effect.emitters) {
        Motewerk::EffectError why;
        if (!Motewerk::checkEmitter(emitter, &why))
            return "emitter \"" + emitter.name + "\": " + why.message;
    }
    if (effect.emitters.empty())
        return "the effect has no emitter";
    return "";
}

Document::Document() {
    effect_.name = "new effect";
    effect_.emitters.push_back(glintkit_edits::newEmitter("emitter"));
    settle(text());
}

// effect_ and path_ must already hold their new values, since the text and the stamp are taken
// from them here.
void Document::settle(const std::string& savedText) {
    savedText_ = savedText;
    dirty_ = text() != savedText_;
    stamp_ = stampOf(path_);
    ++revision_;
}

namespace {

// folder/stem + extension, or folder/stem-2 + extension, -3, ... : the first that names no
// file, or names one holding exactly sameBytes (when given). Empty after a thousand tries.
std::string freePath(const fs::path& folder, const std::string& stem, const std::string& extension,
                     const std::string* sameBytes) {
    // With spark.tga held by other bytes, n = 1 is passed over and n = 2 tries spark-2.tga.
    for (int n = 1; n <= 1000; ++n) {
        const fs::path candidate =
            folder / (stem + (n == 1 ? "" : "-" + std::to_string(n)) + extension);
        std::error_code error;
        // A failed check sets error and counts the name as taken.
        if (!fs::exists(candidate, error) && !error)
            return candidate.string();
        if (sameBytes != nullptr && fs::is_regular_file(candidate, error)) {
            std::ifstream in(candidate, std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            if (bytes.str() == *sameBytes)
                return candidate.string();
        }
    }
    return "";
}

}  // namespace

// Works on locals until both the load and the name search have succeeded, so a failure leaves the
// members as they were.
bool Document::import(const std::string& path, Motewerk::EffectError* error,
                      const Motewerk::EffectLimits& limits,
                      std::vector<Motewerk::EffectError>* warnings) {
    auto imported = std::make_shared<glintkit_tools::ImportedEffect>();
    Motewerk::Effect effect;
    std::vector<Motewerk::EffectError> found;
    if (!imported->load(path, limits.maxParticles, &effect, error, &found))
        return false;
    const fs::path source(path);
    const std::string target =
        freePath(source.parent_path(), source.stem().string(), ".json", nullptr);
    if (target.empty()) {
        *error = Motewerk::EffectError{path, 0, 0, "no free name for its effect file beside it",
                                       Motewerk::EffectErrorKind::Unwritable};
        return false;
    }
    effect_ = std::move(effect);
    path_ = target;
    // Null when the import brought no sprite file, which makes saveAs() skip the sprite step.
    imported_ = imported->spritePath().empty() ? nullptr : std::move(imported);
    importedFrom_ = path;
    // Nothing is on disk yet: the effect counts as unsaved.
    settle("");
    if (warnings != nullptr)
        *warnings = std::move(found);
    return true;
}

// Needs imported_ to be set. A file beside path that already holds the same bytes is reused, so
// saving again adds no further copy.
bool Document::writeImportedSprite(const std::string& path, std::string* error) {
    std::ifstream in(imported_->spritePath(), std::ios::binary);
    std::ostringstream read;
    read << in.rdbuf();
    const std::string bytes = read.str();
    const fs::path sprite(effect_.sprite);
    fs::path folder = fs::path(path).parent_path();
    const std::string target =
        freePath(folder.empty() ? fs::path(".") : folder, sprite.stem().string(), ".tga", &bytes);
    std::string why;
    if (bytes.empty() || target.empty() ||
        !glintkit_support::writeFileAtomically(target, bytes, &why)) {
        *error = "not saved, the imported sprite cannot be written beside it" +
                 (why.empty() ? std::string() : ": " + why);
        return false;
    }
    // The name found may carry a number, so the effect must take it over before it is written.
    effect_.sprite = fs::path(target).filename().string();
    return true;
}

bool Document::open(const std::string& path, Motewerk::EffectError* error,
                    const Motewerk::EffectLimits& limits,
                    std::vector<Motewerk::EffectError>* warnings) {
    if (Motewerk::isImportablePath(path)) {
        // The import fills a separate document, so this one is replaced only as a whole and only
        // on success.
        Document imported;
        if (!imported.import(path, error, limits, warnings))
            return false;
        *this = std::move(imported);
        return true;
    }
    Motewerk::Effect loaded;
    if (!Motewerk::loadEffectFile(path, &loaded, error, limits, warnings))
        return false;
    effect_ = std::move(loaded);
    path_ = path;
    // The baseline is the effect formatted again, not the file's own bytes, so a file laid out
    // differently does not show as changed.
    settle(text());
    return true;
}

void Document::startNew(const std::string& path) {
    *this = Document();
    path_ = path;
    effect_.name = fs::path(path).stem().string();
    // Nothing is on disk yet, so the new effect counts as unsaved.
    settle("");
}

bool Document::save(std::string* error) {
    if (untitled()) {
        *error = "the effect has no file yet: give it a path and use Save as";
        return false;
    }
    return saveAs(path_, error);
}

bool Document::saveAs(const std::string& path, std::string* error) {
    const std::string invalid = firstInvalidEmitter(effect_);
    if (!invalid.empty()) {
        *error = "not saved, " + invalid;
        return false;
    }
    // An imported sprite goes beside the file first, so that the file never names a sprite
    // that is not there.
    const std::string spriteBefore = effect_.sprite;
    if (imported_ && !writeImportedSprite(path, error))
        return false;
    Motewerk::EffectError failure;
    if (!Motewerk::saveEffectFile(effect_, path, &failure)) {
        // The sprite still has to be found in the temporary folder under its old name. A later try
        // starts from that name and picks up the copy already written.
        effect_.sprite = spriteBefore;
        *error = failure.file + ": " + failure.message;
        return false;
    }
    imported_.reset();
    importedFrom_.clear();
    path_ = path;
    // Runs after the write and with the new path, so the document's own save is not taken for a
    // change from outside.
    settle(text());
    return true;
}

void Document::restoreEdits(const Motewerk::Effect& effect) {
    effect_ = effect;
    changed();
}

void Document::changed() {
    // Compares whole texts, so an edit that is taken back clears the unsaved mark, while the
    // revision still goes up.
    dirty_ = text() != savedText_;
    ++revision_;
}

std::string Document::displayName() const {
    if (!effect_.name.empty())
        return effect_.name;
    if (!path_.empty())
        return fs::path(path_).filename().string();
    return "untitled";
}

std::string Document::spriteFolder() const {
    return imported_ ? imported_->spriteFolder() : folder();
}

std::string Document::folder() const {
    if (path_.empty())
        return ".";
    const fs::path parent = fs::path(path_).parent_path();
    return parent.empty() ? "." : parent.string();
}

bool Document::changedOnDisk() {
    if (path_.empty())
        return false;
    const DiskStamp now = stampOf(path_);
    if (now == stamp_)
        return false;
    // Remembered before returning, so one change is reported once. A deletion is recorded but
    // gives false; the file coming back then differs and gives true.
    stamp_ = now;
    return now.exists;
}

}  // namespace glintkit_studio
