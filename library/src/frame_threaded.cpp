// A frame in parts. A particle's update reads no other particle, so the updates split freely.
// The respawns are tied together only through the generator: respawn j seeds with the j-th
// seed after the counter, and its life roll continues the sequence of respawn j - 1 after that
// one's speed draws. So once the respawns are known in list order, part of respawn j's work
// (its speeds, then the life of respawn j + 1) needs nothing but seed j, and every part can run
// on its own thread. Respawn 0's life continues the caller's sequence and is drawn on the
// calling thread from rand() itself.
#include "frame_threaded.h"

#include <algorithm>

#include "frame_pool.h"
#include "spawn_rolls.h"

namespace Motewerk {
namespace detail {
namespace {

// Respawns per part below which splitting the respawn phase further does not pay.
constexpr std::size_t kRespawnsPerPart = 256;
constexpr std::size_t kPartsPerThread = 4;
constexpr std::size_t kSmallestPart = 1024;

struct Scratch {
    std::vector<Particle*> inPlay;
    // Per part of the update phase: the positions in inPlay of the particles that respawn.
    std::vector<std::vector<std::size_t>> respawnsOfPart;
    std::vector<std::size_t> respawns;
};

Scratch& scratch() {
    static Scratch instance;
    return instance;
}

struct Frame {
    const Particles* emitter;
    FrameConstants constants;
    const ColourSteps* steps;
    Scratch* scratch;
    QuadTarget target;
    std::size_t updateParts;
    std::size_t respawnParts;
    unsigned int firstSeed;
    SeededDraws lastDraws;

    void writeQuadOf(std::size_t i) const {
        if (i < target.room)
            writeQuad(target.vertices + i * kVerticesPerQuad, *scratch->inPlay[i]);
    }
};

// Part `part` of `count` parts of 0 ... total - 1.
std::size_t partStart(std::size_t total, std::size_t count, std::size_t part) {
    return total / count * part + std::min(part, total % count);
}

void updatePart(void* data, int index) {
    Frame& frame = *static_cast<Frame*>(data);
    const std::size_t part = static_cast<std::size_t>(index);
    const std::size_t total = frame.scratch->inPlay.size();
    const std::size_t end = partStart(total, frame.updateParts, part + 1);
    std::vector<std::size_t>& respawns = frame.scratch->respawnsOfPart[part];
    respawns.clear();
    for (std::size_t i = partStart(total, frame.updateParts, part); i < end; ++i) {
        Particle& p = *frame.scratch->inPlay[i];
        if (advance(frame.constants, *frame.steps, p))
            respawns.push_back(i);  // its quad follows the respawn
        else
            frame.writeQuadOf(i);
    }
}

// Respawn j's speeds from seed j, then respawn j + 1's life from the same sequence.
void respawnPart(void* data, int index) {
    Frame& frame = *static_cast<Frame*>(data);
    const std::vector<std::size_t>& respawns = frame.scratch->respawns;
    const std::size_t part = static_cast<std::size_t>(index);
    const std::size_t end = partStart(respawns.size(), frame.respawnParts, part + 1);
    for (std::size_t j = partStart(respawns.size(), frame.respawnParts, part); j < end; ++j) {
        SeededDraws draws(frame.firstSeed + static_cast<unsigned int>(j));
        rollSpeed(*frame.emitter, *frame.scratch->inPlay[respawns[j]], draws);
        if (j + 1 < respawns.size()) {
            respawnBeforeReseed(*frame.emitter, *frame.scratch->inPlay[respawns[j + 1]], draws);
            frame.writeQuadOf(respawns[j + 1]);
        } else {
            frame.lastDraws = draws;
        }
    }
}

void runParts(const FrameThreads& threads, std::size_t parts, void (*task)(void*, int),
              void* data) {
    if (parts <= 1)
        task(data, 0);
    else if (threads.runner != nullptr)
        threads.runner(threads.runnerContext, static_cast<int>(parts), task, data);
    else
        runOnFramePool(threads.threads, static_cast<int>(parts), task, data);
}

// Respawns them all on the calling thread, in order, with one srand each, after the first
// one's life (already drawn).
void respawnInOrder(Frame& frame) {
    const std::vector<std::size_t>& respawns = frame.scratch->respawns;
    ReferenceDraws draws;
    Particle& first = *frame.scratch->inPlay[respawns.front()];
    draws.reseed(nextSpawnSeed());
    rollSpeed(*frame.emitter, first, draws);
    for (std::size_t j = 1; j < respawns.size(); ++j)
        respawn(*frame.emitter, *frame.scratch->inPlay[respawns[j]], draws);
    for (std::size_t j = 1; j < respawns.size(); ++j)
        frame.writeQuadOf(respawns[j]);
}

void respawnInParts(Frame& frame, const FrameThreads& threads) {
    const std::size_t count = frame.scratch->respawns.size();
    frame.firstSeed = spawnCounter + 1;
    spawnCounter += static_cast<unsigned int>(count);
    frame.respawnParts = std::min<std::size_t>(frame.updateParts,
                                               std::max<std::size_t>(1, count / kRespawnsPerPart));
    runParts(threads, frame.respawnParts, respawnPart, &frame);
    RunDraws caughtUp;
    caughtUp.adopt(frame.lastDraws);
    caughtUp.finish();
}

}  // namespace

const std::vector<Particle*>& threadedFrameParticles() {
    return scratch().inPlay;
}

std::size_t runThreadedFrameWith(Particles* particles, const FrameThreads& threads,
                                 QuadTarget (*prepare)(void* context, std::size_t inPlay),
                                 void* context) {
    Scratch& s = scratch();
    s.inPlay.clear();
    EmissionScan scan{nullptr, nullptr};
    for (Particle* p = particles->head; p != nullptr; p = p->next) {
        scan.last = p;
        if (p->active)
            s.inPlay.push_back(p);
        else if (scan.firstInactive == nullptr)
            scan.firstInactive = p;
    }
    const std::size_t inPlay = s.inPlay.size();

    const FrameConstants constants = frameConstants(*particles);
    const ColourSteps steps(*particles, constants);
    Frame frame{particles, constants, &steps, &s, prepare(context, inPlay), 1, 1, 0, {}};
    // Several parts per thread, taken in turn, so that a thread the system holds back for a
    // while leaves its share to the others; none smaller than kSmallestPart.
    if (threads.threads > 1 && inPlay >= kSmallestThreadedFrame) {
        frame.updateParts = std::max<std::size_t>(
            2, std::min(static_cast<std::size_t>(threads.threads) * kPartsPerThread,
                        inPlay / kSmallestPart));
    }
    // Everything the frame may need is reserved before the first particle changes, so that a
    // failed allocation leaves the emitter as it was.
    s.respawns.reserve(inPlay);
    if (s.respawnsOfPart.size() < frame.updateParts)
        s.respawnsOfPart.resize(frame.updateParts);
    for (std::size_t part = 0; part < frame.updateParts; ++part)
        s.respawnsOfPart[part].reserve(inPlay / frame.updateParts + 1);
    runParts(threads, frame.updateParts, updatePart, &frame);

    s.respawns.clear();
    for (std::size_t part = 0; part < frame.updateParts; ++part)
        s.respawns.insert(s.respawns.end(), s.respawnsOfPart[part].begin(),
                          s.respawnsOfPart[part].end());
    if (!s.respawns.empty()) {
        // The first life continues the caller's sequence.
        ReferenceDraws callers;
        respawnBeforeReseed(*particles, *s.inPlay[s.respawns.front()], callers);
        frame.writeQuadOf(s.respawns.front());
        if (computedDrawsUsable())
            respawnInParts(frame, threads);
        else
            respawnInOrder(frame);
    }

    particles->current = nullptr;
    emitNext(particles, scan);
    return inPlay;
}

}  // namespace detail

int GenerateParticleQuadsThreaded(ParticleVertex* vertices, int maxQuads, Particles* particles,
                                  const FrameThreads& threads) {
    if (particles->head == nullptr)
        return 0;
    const std::size_t room = maxQuads > 0 ? static_cast<std::size_t>(maxQuads) : 0;
    const std::size_t updated = detail::runThreadedFrame(particles, threads, [&](std::size_t) {
        return detail::QuadTarget{vertices, room};
    });
    return static_cast<int>(std::min(updated, room));
}

}  // namespace Motewerk
