// Which emitters InitParticle runs, with the reason for each one it refuses, so that the
// loader, the player and checkEmitter share one rule.
#ifndef GLINTKIT_EFFECTS_EMITTER_RULES_H
#define GLINTKIT_EFFECTS_EMITTER_RULES_H

#include <glintkit/effects.h>

#include <string>
#include <vector>

namespace Motewerk {
namespace detail {

// A roll may need at most this many draws per spawn on average.
constexpr long long kMaxAverageDraws = 1LL << 20;

struct EmitterProblem {
    // The key path of the value to change, as in an effect file: {"life", "max"}.
    std::vector<std::string> field;
    std::string cause;
};

// \returns true when InitParticle would refuse the emitter, with the first reason in *problem.
bool findEmitterProblem(const EffectEmitter& emitter, EmitterProblem* problem);

// What InitParticle takes but surely does not do as meant: a speed axis whose bounds lie on
// both sides of zero, which gives every particle speed 0 on that axis.
std::vector<EmitterProblem> findEmitterWarnings(const EffectEmitter& emitter);

// The emitter's InitParticle call, unchecked; the core's result (kResultRefused, the
// configuration stored all the same, when *particles already has a pool). Lets running out of
// memory escape as InitParticle does.
int callInitParticle(const EffectEmitter& emitter, Particles* particles);

// "emitter 2 \"embers\"" (from 0, as the player counts), for messages without a place.
std::string emitterLabel(std::size_t i, const EffectEmitter& emitter);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_EMITTER_RULES_H
