// glintkit effects: reading the particle files other runtimes use (.pex, an XML
// particleEmitterConfig, and particle .plist, an XML property list with the same quantities)
// into an effect of one emitter.
//
// Every quantity of such a file either maps onto the effect format (listed in
// docs/importing.md) or is reported as a warning naming it and its line
// ("FILE:LINE: warning: ..."); nothing is dropped silently. A malformed file is an error with its
// line and column. Binary property lists are refused.
//
// Conventions of the files, as read here: x grows to the right and y grows upwards (as in the
// effect format); angles are in degrees, counter-clockwise from +x, so angle 0 points right and
// 90 up; a sprite's rotation is in degrees clockwise (the format's counter-clockwise: it is
// negated); speeds are units per second, accelerations units per second squared, lives and
// durations seconds. Seconds become frames at ImportOptions::framesPerSecond. What each
// quantity becomes is in docs/importing.md: every one lands on the format's version-2 keys
// (rate, area, spread, speed scale, accelerations, orbit, look over life, blend, rotation and
// spin, duration), so an imported effect is drawn by the effects layer.
//
// Names: types are nouns (ImportedEffect), functions begin with a verb (importEffect).
#ifndef GLINTKIT_EFFECT_IMPORT_H
#define GLINTKIT_EFFECT_IMPORT_H

#include <glintkit/effects.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Motewerk {

/// The most bytes an embedded image (textureImageData) may inflate to; more is a warning and
/// no sprite. A 1024 x 1024 PNG of the files in use is well below it.
constexpr std::size_t kMaxEmbeddedImageBytes = std::size_t{16} << 20;

/// The most pixels an imported sprite may have (2048 x 2048); a larger image is a warning and
/// no sprite.
constexpr std::int64_t kMaxImportedSpritePixels = std::int64_t{2048} * 2048;

/// How seconds become frames, and the budget the pool must keep to.
struct ImportOptions {
    double framesPerSecond = 60.0;  ///< frames a second, above 0 and at most 1000
    /// The most particles the imported emitter may hold (maxParticles above it is an error of
    /// kind ParticleBudget).
    std::int64_t maxParticles = kDefaultMaxParticles;
};

/// A sprite the import decoded (the file's embedded image, or a PNG or TIFF beside the file), to be
/// written beside the effect as an uncompressed 32-bit TGA under fileName.
struct ImportedSprite {
    /// The base name of textureFileName (never a folder) with its extension replaced by
    /// ".tga"; empty when the import has no sprite.
    std::string fileName;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> rgba;  ///< width x height pixels, R G B A, the top row first
};

/// What an import gives.
struct ImportedEffect {
    /// One emitter; effect.sprite is sprite.fileName (relative to the effect file) when there
    /// is a sprite, otherwise empty (plain squares).
    Effect effect;
    ImportedSprite sprite;
    /// Every quantity that does not map, or maps only in part, in the order of the file; each
    /// has the file, its line and kind Warning.
    std::vector<EffectError> warnings;
};

/// Whether path names a file importEffectFile reads, by its extension (".pex" or ".plist",
/// in any case).
GLINTKIT_EFFECTS_API bool isImportablePath(const std::string& path);

/// Imports the text of a .pex or particle .plist file (told apart by their root element,
/// whatever fileName says). fileName is used in messages and to name the effect (its base
/// name without the extension). An embedded image is decoded when it is PNG or TIFF (libtiff
/// allocating at most 32 MiB at a time, whatever sizes the file claims); a texture file is not
/// looked for (importEffectFile does that).
/// \returns true and fills *result; false with *error filled (a malformed file, with its line
/// and column; a binary property list; a pool over options.maxParticles; options out of
/// range; memory running out), *result left as it was.
GLINTKIT_EFFECTS_API bool importEffect(const std::string& text, const std::string& fileName,
                                       const ImportOptions& options, ImportedEffect* result,
                                       EffectError* error);

/// Reads the file at path (at most kMaxEffectFileBytes) and imports it as importEffect does.
/// When the file embeds no image, a PNG or TIFF file beside it named by the base name of
/// textureFileName is decoded as the sprite (a folder in textureFileName is ignored).
GLINTKIT_EFFECTS_API bool importEffectFile(const std::string& path, const ImportOptions& options,
                                           ImportedEffect* result, EffectError* error);

/// The sprite as the bytes of an uncompressed 32-bit TGA file (origin at the bottom left), as
/// the effect player's loadTGA reads it. Empty when the sprite has no pixels.
GLINTKIT_EFFECTS_API std::string formatSpriteAsTga(const ImportedSprite& sprite);

}  // namespace Motewerk

#endif  // GLINTKIT_EFFECT_IMPORT_H
