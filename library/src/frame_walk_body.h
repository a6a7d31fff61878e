// The frame's update, written once and compiled twice by frame_walk.h: in namespace detail,
// for any processor, and in namespace detail::avx2, for processors with AVX2. No include guard
// and no includes: it is included inside a namespace that names FrameWrites, how the colour
// steps and the quads are written (see PortableWrites). Its functions call each other with
// the name in parentheses, which keeps argument-dependent lookup from also finding the other
// copy's function.

// UpdateParticle's step on one particle, without the respawn: motion, drift, drag, colour,
// life, fade. Every operation, its order and its precision are UpdateParticle's. Steps is
// ColourSteps or DividedColourSteps.
// \returns true when the fade is over and the particle respawns now. A frame that has found
// with gravityDrifts that the drift cannot change y passes kDrift false, which leaves out the
// subtraction of the zero gravity.
template <bool kDrift, typename Steps>
GLINTKIT_FRAME_INLINE bool advanceDrifting(const FrameConstants& k, const Steps& steps,
                                           Particle& p) {
    p.x += p.vx;
    p.y += p.vy;
    if (kDrift)
        p.y -= k.gravity;
    // Both tests fail for a speed of zero, of either sign (a particle that only rises): one
    // look at its bits skips them.
    if (!isZero(p.vx)) {
        if (p.vx > 0)
            p.vx -= k.drag;
        if (p.vx < 0)
            p.vx += k.drag;
    }

    if (p.life > 0) {
        // The channel difference is a float; the step and the sum are taken in double.
        if (const double* step = steps.find(p.lifeSpan)) {
            FrameWrites::colourSteps(p, step);
        } else {
            p.r = static_cast<float>(p.r + static_cast<double>(k.red) / p.lifeSpan);
            p.g = static_cast<float>(p.g + static_cast<double>(k.green) / p.lifeSpan);
            p.b = static_cast<float>(p.b + static_cast<double>(k.blue) / p.lifeSpan);
        }
    }

    // Life keeps counting down while the particle fades; it stops at the smallest value
    // rather than overflow when an opacity never fades out.
    if (p.life > std::numeric_limits<std::int32_t>::min())
        --p.life;

    if (p.life <= 0) {
        p.a = static_cast<float>(p.a - 0.1);
        return p.a <= 0;
    }
    return false;
}

// advanceDrifting with the drift always subtracted.
template <typename Steps>
GLINTKIT_FRAME_INLINE bool advance(const FrameConstants& k, const Steps& steps, Particle& p) {
    return (advanceDrifting<true>)(k, steps, p);
}

// The walk over the pool with the drift subtracted or not (see advanceDrifting).
template <bool kDrift, typename Visit>
GLINTKIT_FRAME_INLINE EmissionScan walkActive(Particles* particles, const FrameConstants& constants,
                                              const ColourSteps& steps, RunDraws& draws,
                                              Visit& visit) {
    EmissionScan scan{nullptr, nullptr};
    for (Particle* p = particles->head; p != nullptr; p = p->next) {
        scan.last = p;
        if (!p->active) {
            if (scan.firstInactive == nullptr)
                scan.firstInactive = p;
            continue;
        }
        if ((advanceDrifting<kDrift>)(constants, steps, *p))
            respawn(*particles, *p, draws);
        visit(p);
    }
    return scan;
}

// Advances every active particle in list order, respawning those whose fade is over with the
// run's draws, and calls visit(particle) after each update. The same walk notes the last
// particle and the first inactive one, for the emission. Leaves current null.
template <typename Visit>
GLINTKIT_FRAME_INLINE EmissionScan updateActive(Particles* particles, RunDraws& draws,
                                                Visit&& visit) {
    const FrameConstants constants = frameConstants(*particles);
    const ColourSteps steps(*particles, constants);
    const EmissionScan scan = gravityDrifts(constants.gravity)
                                  ? (walkActive<true>)(particles, constants, steps, draws, visit)
                                  : (walkActive<false>)(particles, constants, steps, draws, visit);
    particles->current = nullptr;
    return scan;
}

// A whole frame: the update walk, the C library's generator caught up, the emission.
template <typename Visit>
GLINTKIT_FRAME_INLINE void runFrame(Particles* particles, Visit&& visit) {
    RunDraws draws;
    const EmissionScan scan = (updateActive)(particles, draws, visit);
    draws.finish();
    emitNext(particles, scan);
}

// walkActive for a frame written as quads, from p on while there is room for quads (kRoom) or
// to the end of the list (no room: the particles are updated without quads). The same updates
// and respawns in the same order, but a particle whose fade is over is held, with the place of
// its quad, and respawned with the others held after it once kHeldRespawns are waiting, the
// room has run out or the list ends. The respawns draw in list order as before, and no particle
// reads another, so every value is the same; the walk between them makes no call, which keeps
// its constants in registers. Leaves p at the first particle in play that found no room.
template <bool kDrift, bool kRoom>
GLINTKIT_FRAME_INLINE void walkToQuadsFrom(Particle*& p, Particles* particles,
                                           const FrameConstants& constants,
                                           const ColourSteps& steps, RunDraws& draws,
                                           const FrameWrites& writes, ParticleVertex*& next,
                                           ParticleVertex* end, EmissionScan& scan) {
    HeldRespawn held[kHeldRespawns];
    bool roomLeft = true;
    while (p != nullptr && roomLeft) {
        int waiting = 0;
        for (; p != nullptr; p = p->next) {
            Particle& particle = *p;
            scan.last = &particle;
            if (!particle.active) {
                if (scan.firstInactive == nullptr)
                    scan.firstInactive = &particle;
                continue;
            }
            if (kRoom && next == end) {
                roomLeft = false;
                break;
            }
            ParticleVertex* const quad = next;
            if (kRoom)
                next += kVerticesPerQuad;
            if ((advanceDrifting<kDrift>)(constants, steps, particle)) {
                held[waiting++] = {&particle, quad};
                if (waiting == kHeldRespawns) {
                    p = p->next;
                    break;
                }
            } else if (kRoom) {
                writes.quad(quad, particle);
            }
        }
        for (int i = 0; i < waiting; ++i) {
            respawn(*particles, *held[i].particle, draws);
            if (kRoom)
                writes.quad(held[i].quad, *held[i].particle);
        }
    }
}

// The whole walk of a frame written as quads: with room, then without.
template <bool kDrift>
GLINTKIT_FRAME_INLINE EmissionScan walkToQuads(Particles* particles,
                                               const FrameConstants& constants,
                                               const ColourSteps& steps, RunDraws& draws,
                                               ParticleVertex*& next, ParticleVertex* end) {
    const FrameWrites writes;
    EmissionScan scan{nullptr, nullptr};
    Particle* p = particles->head;
    (walkToQuadsFrom<kDrift, true>)(p, particles, constants, steps, draws, writes, next, end, scan);
    (walkToQuadsFrom<kDrift, false>)(p, particles, constants, steps, draws, writes, next, end,
                                     scan);
    return scan;
}

// A whole frame of a non-empty emitter written out as quads (GenerateParticleQuads), as
// runFrame runs it. A frame with more particles than room still updates all of them; the quads
// that do not fit are dropped. \returns the number of quads written.
GLINTKIT_FRAME_INLINE int frameAsQuads(ParticleVertex* vertices, int maxQuads,
                                       Particles* particles) {
    ParticleVertex* next = vertices;
    ParticleVertex* const end =
        maxQuads > 0 ? vertices + static_cast<std::ptrdiff_t>(maxQuads) * kVerticesPerQuad
                     : vertices;
    RunDraws draws;
    const FrameConstants constants = frameConstants(*particles);
    const ColourSteps steps(*particles, constants);
    const EmissionScan scan =
        gravityDrifts(constants.gravity)
            ? (walkToQuads<true>)(particles, constants, steps, draws, next, end)
            : (walkToQuads<false>)(particles, constants, steps, draws, next, end);
    particles->current = nullptr;
    draws.finish();
    emitNext(particles, scan);
    return static_cast<int>((next - vertices) / kVerticesPerQuad);
}

// Part of a threaded frame's update: the particles inPlay[first ... end - 1] (the frame's
// particles in play, in list order) advanced, and the quad of each written (particle i's at
// vertices + 4 i, while i < room). A particle that respawns now is put at the origin in its
// start colour at once, which is all its quad needs; its life and speeds, which need the draws,
// are rolled afterwards. The positions of those that respawn go to respawns, which has room for
// end - first. \returns how many respawn.
template <bool kDrift>
GLINTKIT_FRAME_INLINE std::size_t updateInPlay(const Particles& emitter, Particle* const* inPlay,
                                               std::size_t first, std::size_t end,
                                               const FrameConstants& constants,
                                               const ColourSteps& steps, ParticleVertex* vertices,
                                               std::size_t room, std::size_t* respawns) {
    const FrameWrites writes;
    std::size_t count = 0;
    for (std::size_t i = first; i < end; ++i) {
        Particle& p = *inPlay[i];
        if ((advanceDrifting<kDrift>)(constants, steps, p)) {
            placeAtOrigin(emitter, p);
            startColour(emitter, p);
            respawns[count++] = i;
        }
        if (i < room)
            writes.quad(vertices + i * kVerticesPerQuad, p);
    }
    return count;
}
