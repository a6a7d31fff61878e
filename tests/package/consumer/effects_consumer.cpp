// A program using an installed glintkit effects library: reads an effect from text, builds its
// emitter and writes the effect back.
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
    Motewerk::Particles emitter;
    if (!Motewerk::buildEmitter(effect.emitters.at(0), &emitter, &error) ||
        emitter.head == nullptr) {
        std::fprintf(stderr, "the effect's emitter was not built\n");
        return 1;
    }
    if (Motewerk::formatEffect(effect).find("\"column\"") == std::string::npos) {
        std::fprintf(stderr, "the written effect lost its name\n");
        return 1;
    }
    std::puts("consumer done");
    return 0;
}
