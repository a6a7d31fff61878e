/*
 * Edits an effect's list of emitters in place. Each operation that takes an index checks it before
 * changing anything, and a refusal goes through refuse, whose false result the caller returns
 * directly.
 */
#include "emitter_edits.h"

namespace glintkit_edits {

namespace {

bool refuse(std::string* why, const std::string& reason) {
    if (why != nullptr)
        *why = reason;
    return false;
}

// Indices count from 0 but messages from 1: index 2 is reported as emitter 3.
std::string noSuchEmitter(std::size_t i) {
    return "there is no emitter " + std::to_string(i + 1);
}

}  // namespace

Motewerk::EffectEmitter newEmitter(const std::string& name) {
    Motewerk::EffectEmitter emitter;
    emitter.name = name;
    emitter.origin = {320, 0, 0, 1};
    return emitter;
}

std::size_t addEmitter(Motewerk::Effect* effect) {
    const std::size_t n = effect->emitters.size();
    effect->emitters.push_back(newEmitter("emitter " + std::to_string(n + 1)));
    return n;
}

bool duplicateEmitter(Motewerk::Effect* effect, std::size_t i, std::string* why) {
    auto& emitters = effect->emitters;
    if (i >= emitters.size())
        return refuse(why, noSuchEmitter(i));
    Motewerk::EffectEmitter copy = emitters[i];
    copy.name += " copy";
    // With emitters A and B and i = 0, the list becomes A, "A copy", B; later emitters move up one
    // index.
    emitters.insert(emitters.begin() + static_cast<std::ptrdiff_t>(i) + 1, copy);
    return true;
}

bool removeEmitter(Motewerk::Effect* effect, std::size_t i, std::string* why) {
    auto& emitters = effect->emitters;
    if (i >= emitters.size())
        return refuse(why, noSuchEmitter(i));
    if (emitters.size() == 1)
        return refuse(why, "an effect needs at least one emitter");
    emitters.erase(emitters.begin() + static_cast<std::ptrdiff_t>(i));
    return true;
}

}  // namespace glintkit_edits
