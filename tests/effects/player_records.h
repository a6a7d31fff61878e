// The particle records of every emitter of a player as words (floats as their bits), so that
// equal means identical: what the player suites compare frame by frame.
#ifndef GLINTKIT_TESTS_PLAYER_RECORDS_H
#define GLINTKIT_TESTS_PLAYER_RECORDS_H

#include <glintkit/effects.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace glintkit_test {

inline std::vector<std::uint32_t> recordsOf(Motewerk::EffectPlayer& player) {
    std::vector<std::uint32_t> words;
    for (std::size_t i = 0; i < player.emitterCount(); ++i) {
        for (const Motewerk::Particle* p = player.emitter(i)->head; p != nullptr; p = p->next) {
            for (float f : {p->x, p->y, p->z, p->vx, p->vy, p->r, p->g, p->b, p->a}) {
                std::uint32_t u;
                std::memcpy(&u, &f, sizeof u);
                words.push_back(u);
            }
            for (std::int32_t v : {p->life, p->lifeSpan, p->width, p->active ? 1 : 0})
                words.push_back(static_cast<std::uint32_t>(v));
        }
        words.push_back(static_cast<std::uint32_t>(player.emitter(i)->emitCounter));
    }
    return words;
}

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_PLAYER_RECORDS_H
