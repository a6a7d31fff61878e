// Importing a .pex or particle .plist file: telling the two apart, reading their quantities,
// mapping them (import_mapping.cpp) and decoding the sprite.
#include <glintkit/effect_import.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

#include "effect_file_bytes.h"
#include "embedded_image.h"
#include "import_mapping.h"
#include "import_quantities.h"
#include "import_readers.h"
#include "import_xml.h"
#include "png_pixels.h"
#include "tiff_pixels.h"

namespace Motewerk {

namespace {

// The part of path after its last folder separator ('/' or '\\': the files come from
// anywhere).
std::string baseName(const std::string& path) {
    // A path that ends in a separator gives an empty name; "C:\art\spark.png" gives "spark.png" on
    // this platform too.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string withoutExtension(const std::string& name) {
    const std::size_t dot = name.find_last_of('.');
    // A dot in first place does not start an extension, so ".pex" stays whole, while
    // "fire.v2.plist" loses its last part and becomes "fire.v2".
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Just the end of text is lowered, so suffix has to be given in lower case or it cannot match.
bool hasSuffix(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           detail::lowerCase(text.substr(text.size() - suffix.size())) == suffix;
}

// The sprite's file name: textureFileName's base name as a TGA, or the effect's name.
std::string spriteFileName(const std::string& textureName, const std::string& effectName) {
    std::string stem = withoutExtension(baseName(textureName));
    // Names made of dots can leave such a stem: "..png" gives "." and "...png" gives "..". Those
    // and an empty stem fall back to the effect's name, then to "sprite"; "art/fire.png" becomes
    // "fire.tga".
    if (stem.empty() || stem == "." || stem == "..")
        stem = effectName.empty() ? "sprite" : effectName;
    return stem + ".tga";
}

EffectError warningOf(const std::string& fileName, const detail::ImportQuantity* quantity,
                      const std::string& message) {
    // Without a quantity the line is 0, which EffectError::text leaves out, and the message has no
    // name in front.
    return EffectError{fileName, quantity != nullptr ? quantity->line : 0, 0,
                       (quantity != nullptr ? quantity->name + ": " : std::string()) + message,
                       EffectErrorKind::Warning};
}

// Decodes image bytes into the sprite; anything but a PNG or a TIFF is a warning and no sprite.
void decodeSprite(const std::string& bytes, const std::string& fileName,
                  const detail::ImportQuantity* quantity, ImportedSprite* sprite,
                  std::vector<EffectError>* warnings) {
    std::string why;
    // The bytes decide the format, not the extension of the texture's name, so a TIFF called
    // "spark.png" still goes to the TIFF decoder.
    const bool png = detail::isPng(bytes);
    if (!png && !detail::isTiff(bytes)) {
        warnings->push_back(
            warningOf(fileName, quantity,
                      "the image is neither PNG nor TIFF; the particles are plain squares"));
        return;
    }
    const bool decoded = png ? detail::decodePng(bytes, kMaxImportedSpritePixels, &sprite->width,
                                                 &sprite->height, &sprite->rgba, &why)
                             : detail::decodeTiff(bytes, kMaxImportedSpritePixels, &sprite->width,
                                                  &sprite->height, &sprite->rgba, &why);
    if (!decoded) {
        warnings->push_back(
            warningOf(fileName, quantity, why + "; the particles are plain squares"));
        // A decoder may have filled part of the output before it failed. The empty rgba is what
        // tells importSprite that there is no sprite.
        sprite->width = sprite->height = 0;
        sprite->rgba.clear();
    }
}

// The sprite: the embedded image, or (when folder is not empty and nothing is embedded) the
// file named by textureFileName's base name in folder.
void importSprite(const detail::ImportQuantities& quantities, const std::string& fileName,
                  const std::string& folder, bool lookBeside, ImportedEffect* result) {
    // Nothing in this function fails the import: each problem becomes a warning, and the effect is
    // left without a sprite.
    const detail::ImportQuantity* name = quantities.find("texturefilename");
    const detail::ImportQuantity* data = quantities.find("textureimagedata");
    const std::string textureName = name != nullptr ? name->text : "";
    ImportedSprite sprite;
    std::vector<EffectError>* warnings = &result->warnings;
    // Embedded data wins over the file name. It is unpacked in two steps, base64 and then inflate,
    // with kMaxEmbeddedImageBytes limiting the unpacked size. If either step fails, the function
    // returns and does not try the named file instead.
    if (data != nullptr && !data->text.empty()) {
        std::string compressed;
        std::string bytes;
        std::string why;
        if (!detail::decodeBase64(data->text, &compressed, &why) ||
            !detail::inflateUpTo(compressed, kMaxEmbeddedImageBytes, &bytes, &why)) {
            warnings->push_back(
                warningOf(fileName, data, why + "; the particles are plain squares"));
            return;
        }
        decodeSprite(bytes, fileName, data, &sprite, warnings);
    } else if (!textureName.empty()) {
        if (!lookBeside) {
            warnings->push_back(warningOf(fileName, name,
                                          "the texture file \"" + textureName +
                                              "\" is not read from text alone; the particles "
                                              "are plain squares"));
            return;
        }
        // folder.back() needs a folder that is not empty; importEffectFile passes at least ".".
        // The check keeps "/" from giving "//spark.png". Taking the base name drops any folders in
        // the texture's name, so the lookup stays beside the effect file.
        const std::string path = folder + (folder.back() == '/' ? "" : "/") + baseName(textureName);
        struct stat info;
        std::string bytes;
        std::string why;
        // Checked before the file is opened, because opening a named pipe for reading can wait for
        // a writer. It also turns away a texture name such as "..", which leads to a folder.
        if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            warnings->push_back(warningOf(
                fileName, name, "no texture file " + path + "; the particles are plain squares"));
            return;
        }
        if (!detail::readWholeFile(path, &bytes, &why)) {
            warnings->push_back(
                warningOf(fileName, name, path + ": " + why + "; the particles are plain squares"));
            return;
        }
        decodeSprite(bytes, fileName, name, &sprite, warnings);
    }
    // Reached with no pixels when the file names no texture or when decodeSprite gave up; the
    // effect then keeps its empty sprite name.
    if (sprite.rgba.empty())
        return;
    // The fallback uses the effect's name, so importChecked has to set that before it calls
    // importSprite.
    sprite.fileName = spriteFileName(textureName, result->effect.name);
    result->effect.sprite = sprite.fileName;
    result->sprite = std::move(sprite);
}

bool importChecked(const std::string& text, const std::string& fileName, const std::string& folder,
                   bool lookBeside, const ImportOptions& options, ImportedEffect* result,
                   EffectError* error) {
    // Written as a negated range so that a NaN rate is refused too: both comparisons with NaN are
    // false, and the negation makes that a refusal.
    if (!(options.framesPerSecond > 0.0 && options.framesPerSecond <= 1000.0) ||
        options.maxParticles < 1) {
        *error = EffectError{"", 0, 0,
                             "the import needs a rate above 0 and at most 1000 frames a second "
                             "and a budget of at least 1 particle",
                             EffectErrorKind::Invalid};
        return false;
    }
    // Tested before the XML parser sees the text, so a binary list gets a message that says what
    // to do. A text shorter than six characters compares unequal and goes on.
    if (text.compare(0, 6, "bplist") == 0) {
        *error = EffectError{fileName, 0, 0,
                             "a binary property list is not read; save it as an XML property "
                             "list",
                             EffectErrorKind::Invalid};
        return false;
    }
    detail::ImportXml xml;
    if (!xml.parse(text, fileName, error))
        return false;
    // Everything is gathered in this local and moved to *result as the last step, so a refusal on
    // the way leaves the caller's result as it was.
    ImportedEffect imported;
    detail::ImportQuantities quantities;
    // The root element's name picks the reader. Any root other than plist goes to the .pex reader,
    // whatever the file's extension says.
    const bool plist = detail::sameName(xml.root().name(), "plist");
    if (!(plist ? detail::readPlistQuantities(xml, &quantities, &imported.warnings, error)
                : detail::readPexQuantities(xml, &quantities, &imported.warnings, error)))
        return false;
    EffectEmitter emitter;
    emitter.name = withoutExtension(baseName(fileName));
    if (!detail::mapImportedQuantities(quantities, fileName, options, &emitter, &imported.warnings,
                                       error))
        return false;
    EffectError refused;
    if (!checkEmitter(emitter, &refused)) {
        *error = EffectError{fileName, 0, 0, "the imported emitter is refused: " + refused.message,
                             EffectErrorKind::Invalid};
        return false;
    }
    imported.effect.name = emitter.name;
    imported.effect.emitters.push_back(emitter);
    importSprite(quantities, fileName, folder, lookBeside, &imported);
    // In the order of the file, whichever step found them.
    std::stable_sort(imported.warnings.begin(), imported.warnings.end(),
                     [](const EffectError& a, const EffectError& b) { return a.line < b.line; });
    *result = std::move(imported);
    return true;
}

bool importGuarded(const std::string& text, const std::string& fileName, const std::string& folder,
                   bool lookBeside, const ImportOptions& options, ImportedEffect* result,
                   EffectError* error) {
    EffectError ignored;
    // importChecked and the handler below write through this pointer without a test, so a caller's
    // null is replaced by a local that is thrown away.
    EffectError* out = error != nullptr ? error : &ignored;
    try {
        return importChecked(text, fileName, folder, lookBeside, options, result, out);
    } catch (const std::bad_alloc&) {
        *out = EffectError{fileName, 0, 0, "not enough memory to import the file",
                           EffectErrorKind::OutOfMemory};
        return false;
    }
}

}  // namespace

bool isImportablePath(const std::string& path) {
    // Goes by the name alone, in any letter case: "FIRE.PLIST" passes, and the content is not
    // looked at.
    return hasSuffix(path, ".pex") || hasSuffix(path, ".plist");
}

bool importEffect(const std::string& text, const std::string& fileName,
                  const ImportOptions& options, ImportedEffect* result, EffectError* error) {
    // Text has no folder to search, so lookBeside is false: a texture that is named but not
    // embedded gives a warning. The empty folder is not used on that path.
    return importGuarded(text, fileName, "", false, options, result, error);
}

bool importEffectFile(const std::string& path, const ImportOptions& options, ImportedEffect* result,
                      EffectError* error) {
    std::string text;
    if (!detail::readEffectFileText(path, &text, error))
        return false;
    // Here "/" alone separates, unlike in baseName, because this path is opened on this system.
    // "fire.pex" gives ".", "fx/fire.pex" gives "fx", and "/fire.pex" gives "/", where the plain
    // substr would give the empty folder that importSprite cannot take.
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : path.substr(0, slash);
    return importGuarded(text, path, folder, true, options, result, error);
}

}  // namespace Motewerk
