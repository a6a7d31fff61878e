// A program that uses only the installed effects library, none of the core's calls: reads an
// effect from text, builds it in a player without sprites (no GL needed) and writes it back.
// Linked with --as-needed, as Debian's compiler links by default, it does not name the core
// library itself: the effects library must find the core on its own.
#include <glintkit/effects.h>

#include <cstdio>
#include <string>

int main() {
    const std::string text = R"({"format": "glintkit-effect", "version": 1, "name": "column",
        "emitters": [{"name": "column", "particles": 50}]})";
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    if (!Motewerk::parseEffect(text, "column.json", &effect, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        return 1;
    }
    Motewerk::EffectPlayer player;
    Motewerk::EffectPlayerOptions options;
    options.loadSprites = false;
    if (!player.load(effect, options, &error) || player.emitterCount() != 1) {
        std::fprintf(stderr, "the effect was not built: %s\n", error.text().c_str());
        return 1;
    }
    if (Motewerk::formatEffect(effect).find("\"column\"") == std::string::npos) {
        std::fprintf(stderr, "the written effect lost its name\n");
        return 1;
    }
    std::puts("consumer done");
    return 0;
}
