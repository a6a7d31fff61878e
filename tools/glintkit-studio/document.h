// The effect being edited and the file it belongs to: opening, saving, the unsaved-changes
// mark, and noticing when the file is changed on disk by someone else.
#ifndef GLINTKIT_STUDIO_DOCUMENT_H
#define GLINTKIT_STUDIO_DOCUMENT_H

#include <glintkit/effects.h>

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "imported_effect.h"

namespace glintkit_studio {

// What the file on disk looked like when it was last read or written.
struct DiskStamp {
    bool exists = false;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    bool operator==(const DiskStamp& o) const {
        return exists == o.exists && modified == o.modified && size == o.size && inode == o.inode;
    }
    bool operator!=(const DiskStamp& o) const { return !(*this == o); }
};

DiskStamp stampOf(const std::string& path);

class Document {
  public:
    // An untitled effect with one emitter, glintkit_edits::newEmitter("emitter").
    Document();

    // Reads an effect file within limits. On failure *error holds the loader's message and
    // nothing changes; on success *warnings (when not null) holds the loader's warnings.
    // A .pex or particle .plist file (Motewerk::isImportablePath) is imported instead, as
    // glintkit-import does at 60 frames a second: the document is then the effect file
    // beside it (its name with .json, or with -2.json, -3.json, ... when that exists), not
    // saved yet, and its sprite waits in a temporary folder until the first save writes it
    // beside the effect file. The imported file itself is never written.
    bool open(const std::string& path, Motewerk::EffectError* error,
              const Motewerk::EffectLimits& limits = Motewerk::EffectLimits(),
              std::vector<Motewerk::EffectError>* warnings = nullptr);
    // Starts a new effect that will be saved as path (a file that does not exist yet).
    void startNew(const std::string& path);
    // Writes the effect to its file atomically. \returns false with the reason in *error
    // (also for an untitled document or an emitter InitParticle would refuse).
    bool save(std::string* error);
    // Writes the effect to path and makes that its file.
    bool saveAs(const std::string& path, std::string* error);

    // Replaces the effect with edits read back from a recovery file: the document keeps its
    // file and shows as changed.
    void restoreEdits(const Motewerk::Effect& effect);

    const Motewerk::Effect& effect() const { return effect_; }
    // Access for edits; call changed() after each one.
    Motewerk::Effect& edit() { return effect_; }
    void changed();

    // Unsaved changes: the effect differs from the file's last saved or loaded state.
    bool dirty() const { return dirty_; }
    // Counts every edit, so that an observer can tell that something happened since it looked.
    std::uint64_t revision() const { return revision_; }
    const std::string& path() const { return path_; }
    bool untitled() const { return path_.empty(); }
    // The effect's name, or the file's name when it has none.
    std::string displayName() const;
    // The folder of the document's file.
    std::string folder() const;
    // The folder sprite paths are relative to: folder(), or the imported sprite's temporary
    // folder until the first save.
    std::string spriteFolder() const;
    // The file the document was imported from, until the first save; empty otherwise.
    const std::string& importedFrom() const { return importedFrom_; }
    // The effect as it would be saved.
    std::string text() const { return Motewerk::formatEffect(effect_); }

    // True once each time the file's stamp differs from the one it had when last read or
    // written by the document.
    bool changedOnDisk();

  private:
    void settle(const std::string& savedText);
    bool import(const std::string& path, Motewerk::EffectError* error,
                const Motewerk::EffectLimits& limits, std::vector<Motewerk::EffectError>* warnings);
    // Writes the imported sprite beside path, under a name no other file there holds.
    bool writeImportedSprite(const std::string& path, std::string* error);

    Motewerk::Effect effect_;
    std::string path_;
    std::string savedText_;
    DiskStamp stamp_;
    bool dirty_ = false;
    std::uint64_t revision_ = 0;
    // An imported file's sprite, until the first save writes it (shared, so the document
    // stays copyable; the folder goes with the last copy).
    std::shared_ptr<glintkit_tools::ImportedEffect> imported_;
    std::string importedFrom_;
};

// The cause of the first emitter InitParticle would refuse, or empty.
std::string firstInvalidEmitter(const Motewerk::Effect& effect);

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_DOCUMENT_H
