// A .pex or particle .plist file opened directly by a tool (glintkit-render, the studio): the
// effect imported at 60 frames a second, and its sprite written into a private temporary
// folder that lives as long as the object.
#ifndef GLINTKIT_TOOLS_IMPORTED_EFFECT_H
#define GLINTKIT_TOOLS_IMPORTED_EFFECT_H

#include <glintkit/effects.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glintkit_tools {

class ImportedEffect {
  public:
    ImportedEffect() = default;
    /// Removes the sprite and its folder.
    ~ImportedEffect();
    ImportedEffect(const ImportedEffect&) = delete;
    ImportedEffect& operator=(const ImportedEffect&) = delete;

    /// Imports the file at path within the particle budget. \returns true with *effect and
    /// *warnings filled; false with *error filled (the import's error, or a sprite that cannot
    /// be written).
    bool load(const std::string& path, std::int64_t maxParticles, Motewerk::Effect* effect,
              Motewerk::EffectError* error, std::vector<Motewerk::EffectError>* warnings);

    /// The folder the sprite is in; empty when the effect has none.
    const std::string& spriteFolder() const { return folder_; }
    /// The sprite's TGA file in that folder (named as the effect's sprite); empty when none.
    const std::string& spritePath() const { return spritePath_; }

  private:
    std::string folder_;
    std::string spritePath_;
};

}  // namespace glintkit_tools

#endif  // GLINTKIT_TOOLS_IMPORTED_EFFECT_H
