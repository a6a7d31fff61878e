#include "document.h"

#include <sys/stat.h>

#include <filesystem>

#include "emitter_edits.h"

namespace glintkit_studio {

namespace fs = std::filesystem;

DiskStamp stampOf(const std::string& path) {
    DiskStamp stamp;
    struct stat info = {};
    if (path.empty() || stat(path.c_str(), &info) != 0)
        return stamp;
    stamp.exists = true;
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 +
                     static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    stamp.size = static_cast<std::int64_t>(info.st_size);
    stamp.inode = static_cast<std::uint64_t>(info.st_ino);
    return stamp;
}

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

void Document::settle(const std::string& savedText) {
    savedText_ = savedText;
    dirty_ = text() != savedText_;
    stamp_ = stampOf(path_);
    ++revision_;
}

bool Document::open(const std::string& path, Motewerk::EffectError* error,
                    const Motewerk::EffectLimits& limits,
                    std::vector<Motewerk::EffectError>* warnings) {
    Motewerk::Effect loaded;
    if (!Motewerk::loadEffectFile(path, &loaded, error, limits, warnings))
        return false;
    effect_ = std::move(loaded);
    path_ = path;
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
    Motewerk::EffectError failure;
    if (!Motewerk::saveEffectFile(effect_, path, &failure)) {
        *error = failure.file + ": " + failure.message;
        return false;
    }
    path_ = path;
    settle(text());
    return true;
}

void Document::restoreEdits(const Motewerk::Effect& effect) {
    effect_ = effect;
    changed();
}

void Document::changed() {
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
    stamp_ = now;
    return now.exists;
}

}  // namespace glintkit_studio
