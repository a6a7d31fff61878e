/*
 * Imports an effect and, when it comes with a sprite, writes that sprite as a TGA file into a
 * fresh folder. load notes each path in the object before the step that follows can fail. The
 * destructor therefore also tidies up after a load that stopped halfway.
 */
#include "imported_effect.h"

#include <glintkit/effect_import.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace glintkit_tools {

ImportedEffect::~ImportedEffect() {
    // rmdir removes only an empty folder, so the sprite has to go first.
    if (!spritePath_.empty())
        std::remove(spritePath_.c_str());
    if (!folder_.empty())
        ::rmdir(folder_.c_str());
}

bool ImportedEffect::load(const std::string& path, std::int64_t maxParticles,
                          Motewerk::Effect* effect, Motewerk::EffectError* error,
                          std::vector<Motewerk::EffectError>* warnings) {
    Motewerk::ImportOptions options;
    options.maxParticles = maxParticles;
    Motewerk::ImportedEffect imported;
    if (!Motewerk::importEffectFile(path, options, &imported, error))
        return false;
    if (!imported.sprite.fileName.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/glintkit-render-XXXXXX";
        const auto fail = [&](const std::string& why) {
            *error = Motewerk::EffectError{path, 0, 0, "cannot write the imported sprite: " + why,
                                           Motewerk::EffectErrorKind::Unwritable};
            return false;
        };
        // mkdtemp replaces the XXXXXX in place, so from here on pattern holds the real folder
        // name.
        if (::mkdtemp(&pattern[0]) == nullptr)
            return fail(pattern + ": " + std::strerror(errno));
        folder_ = pattern;
        spritePath_ = folder_ + "/" + imported.sprite.fileName;
        const std::string tga = Motewerk::formatSpriteAsTga(imported.sprite);
        std::FILE* file = std::fopen(spritePath_.c_str(), "wb");
        const bool written =
            file != nullptr && std::fwrite(tga.data(), 1, tga.size(), file) == tga.size();
        // fclose is tested before written, so the file is closed after a short write too, and a
        // flush that fails on closing counts as a failure.
        if (file == nullptr || std::fclose(file) != 0 || !written)
            return fail(spritePath_ + ": " + std::strerror(errno));
    }
    *effect = std::move(imported.effect);
    *warnings = std::move(imported.warnings);
    return true;
}

}  // namespace glintkit_tools
