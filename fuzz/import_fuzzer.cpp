// The import of .pex and particle .plist files on arbitrary bytes. Every input either imports,
// or fails with a message; an imported effect must have a warning with a line for every
// warning, must save to text that loads back to the same effect, and its sprite must make a
// TGA of the size it says. GL calls are made with no current context and do nothing.
#include <glintkit/effect_import.h>
#include <glintkit/effects.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "import_fuzzer: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every build prints the core's allocation line.
    require(std::freopen("/dev/null", "w", stdout) != nullptr, "cannot silence stdout");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Motewerk::ImportOptions options;
    options.maxParticles = 2000;
    Motewerk::ImportedEffect imported;
    Motewerk::EffectError error{};
    if (!Motewerk::importEffect(text, "fuzz.pex", options, &imported, &error)) {
        require(!error.message.empty(), "a refusal without a message");
        require(error.kind != Motewerk::EffectErrorKind::Warning, "a refusal that is a warning");
        return 0;
    }
    for (const Motewerk::EffectError& warning : imported.warnings) {
        require(warning.kind == Motewerk::EffectErrorKind::Warning, "a warning of another kind");
        require(!warning.message.empty(), "a warning without a message");
    }
    require(imported.effect.emitters.size() == 1, "not one emitter");
    require(imported.effect.emitters[0].particles <= options.maxParticles, "over the budget");

    const std::string saved = Motewerk::formatEffect(imported.effect);
    Motewerk::Effect reloaded;
    require(Motewerk::parseEffect(saved, "saved.json", &reloaded, &error),
            "an imported effect does not load back");
    require(Motewerk::formatEffect(reloaded) == saved, "an imported effect changes on reload");

    const Motewerk::ImportedSprite& sprite = imported.sprite;
    if (!sprite.fileName.empty()) {
        require(sprite.fileName.find('/') == std::string::npos &&
                    sprite.fileName.find('\\') == std::string::npos,
                "a sprite name with a folder");
        const std::string tga = Motewerk::formatSpriteAsTga(sprite);
        require(tga.size() == 18 + static_cast<std::size_t>(sprite.width) * sprite.height * 4,
                "a TGA of the wrong size");
    }
    return 0;
}
