// The particle budget: how many particles the emitters of an effect hold together, and the
// words for an effect that passes it.
#ifndef GLINTKIT_EFFECTS_PARTICLE_BUDGET_H
#define GLINTKIT_EFFECTS_PARTICLE_BUDGET_H

#include <glintkit/effects.h>

#include <cstdint>
#include <string>

namespace Motewerk {
namespace detail {

// Particles of every emitter together (no 32-bit sum can overflow it).
std::int64_t totalParticles(const Effect& effect);

// "2000000000 particles (about 149.0 GiB), more than the budget of 1000000 (about 76.3 MiB)".
std::string overBudget(std::int64_t particles, std::int64_t budget);

// "about 76.3 MiB": bytes in the largest binary unit that keeps the figure at 1 or more.
std::string aboutBytes(std::int64_t bytes);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_PARTICLE_BUDGET_H
