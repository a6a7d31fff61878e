/*
 * Adds up how many particles an effect can hold and words such counts, with their memory, for
 * messages. The capacity starts from the emitters' own counts and then gains what
 * reactionParticles gives for each emitter. The wording turns a count into bytes and scales those
 * to a binary unit. No state is kept between calls.
 */
#include "particle_budget.h"

#include <cstdio>

#include "emitter_children.h"

namespace Motewerk {
namespace detail {

std::int64_t totalParticles(const Effect& effect) {
    std::int64_t total = 0;
    for (const EffectEmitter& e : effect.emitters)
        total += e.particles > 0 ? e.particles : 0;
    return total;
}

}  // namespace detail

std::int64_t measureParticleCapacity(const Effect& effect) {
    std::int64_t total = detail::totalParticles(effect);
    for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
        const std::int64_t more = detail::reactionParticles(effect, i, nullptr);
        // Compared before adding, because signed overflow is undefined; the total stays at
        // INT64_MAX instead.
        total = total > INT64_MAX - more ? INT64_MAX : total + more;
    }
    return total;
}

namespace detail {

std::string aboutBytes(std::int64_t bytes) {
    static const char* const units[] = {"bytes", "KiB", "MiB", "GiB", "TiB", "PiB"};
    double figure = static_cast<double>(bytes);
    std::size_t unit = 0;
    // Stops at the last unit even if the figure is still large; 1536 bytes become 1.5 KiB.
    while (figure >= 1024.0 && unit + 1 < sizeof units / sizeof units[0]) {
        figure /= 1024.0;
        ++unit;
    }
    if (unit == 0)
        return std::to_string(bytes) + " bytes";
    char text[64];
    std::snprintf(text, sizeof text, "about %.1f %s", figure, units[unit]);
    return text;
}

std::string overBudget(std::int64_t particles, std::int64_t budget) {
    // A budget so large that the bytes do not fit in 64 bits says so rather than wrapping.
    const auto bytes = [](std::int64_t count) {
        return count > INT64_MAX / kBytesPerParticle ? std::string("more than 8 EiB")
                                                     : aboutBytes(count * kBytesPerParticle);
    };
    return std::to_string(particles) + " particles (" + bytes(particles) +
           "), more than the budget of " + std::to_string(budget) + " (" + bytes(budget) + ")";
}

}  // namespace detail
}  // namespace Motewerk
