// A .pex or particle .plist file opened directly: the effect imported at 60 frames a second,
// and its sprite written into a private temporary folder that lives as long as the object.
#ifndef GLINTKIT_RENDER_IMPORTED_EFFECT_H
#define GLINTKIT_RENDER_IMPORTED_EFFECT_H

#include <glintkit/effects.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glintkit_render {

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

  private:
    std::string folder_;
    std::string spritePath_;
};

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_IMPORTED_EFFECT_H
