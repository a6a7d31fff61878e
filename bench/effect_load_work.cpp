/*
 * Performs one round of each kind of work that the effect-file benchmarks time or count. Both
 * builders use a local emitter and delete it before returning, so rounds do not build on each
 * other.
 */
#include "effect_load_work.h"

#include <glintkit/effects.h>

namespace glintkit_bench {

int buildDemoByCall() {
    Motewerk::Particles emitter;
    // These are the arguments SpreadEmitter passes, with the count fixed at 50.
    const int result =
        Motewerk::InitParticle(50, 40, 50, 0.0f, 5, {320, 0, 0, 1}, {1.0f, 0.0f}, {1.0f, 1.0f},
                               {1.0f, 0.0f}, 1.0f, {0, 10}, {0, 8}, 1, false, &emitter);
    Motewerk::DeleteParticle(&emitter);
    return result;
}

int buildDemoFromFile(const std::string& path) {
    Motewerk::Effect effect;
    Motewerk::EffectError error{};
    if (!Motewerk::loadEffectFile(path, &effect, &error))
        return -1;
    Motewerk::Particles emitter;
    // Needs at least one emitter in the file; effect_load_bench.cpp checks for exactly one before
    // it runs.
    const int result = Motewerk::buildEmitter(effect.emitters[0], &emitter, nullptr)
                           ? Motewerk::kResultDone
                           : Motewerk::kResultInvalid;
    Motewerk::DeleteParticle(&emitter);
    return result;
}

int loadDemoFile(const std::string& path) {
    Motewerk::Effect effect;
    Motewerk::EffectError error{};
    if (!Motewerk::loadEffectFile(path, &effect, &error))
        return -1;
    return static_cast<int>(effect.emitters.size());
}

}  // namespace glintkit_bench
