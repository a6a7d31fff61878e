// A frame in parts. A particle's update reads no other particle, so the updates split freely.
// The respawns are tied together only through the generator: respawn j seeds with the j-th
// seed after the counter, and its life roll continues the sequence of respawn j - 1 after that
// one's speed draws. So once the respawns are known in list order, part of respawn j's work
// (its speeds, then the life of respawn j + 1) needs nothing but seed j, and every part can run
// on its own thread. Respawn 0's life continues the caller's sequence and is drawn on the
// calling thread from rand() itself.
#include "frame_threaded.h"

#include <algorithm>
#include <atomic>
#include <cfenv>
#include <cstdint>

#include "frame_pool.h"
#include "frame_walk.h"
#include "spawn_rolls.h"

namespace Motewerk {
namespace detail {
namespace {

// Respawns per part below which splitting the respawn phase further does not pay.
constexpr std::size_t kRespawnsPerPart = 256;
constexpr std::size_t kPartsPerThread = 4;
constexpr std::size_t kSmallestPart = 1024;

// Where the parts of the last threaded frame began, kept when that frame found its whole pool
// in play, so that the next frame of the same pool can index it on all its threads at once:
// each part walks on from its old start, and the walks must meet end to start, from head to
// the end of the list, over active particles only. Anything else (a pool built, released or
// relinked since, a particle no longer in play) is found before any particle changes, and the
// frame then indexes the pool on the calling thread.
struct KnownPool {
    const Particles* emitter = nullptr;
    const Particle* head = nullptr;
    std::uint64_t generation = 0;
    std::size_t length = 0;
    std::vector<Particle*> starts;
};

struct Scratch {
    std::vector<Particle*> inPlay;
    KnownPool known;
    // Per part of the update phase: the positions in inPlay of the particles that respawn
    // (room for the whole part; the first respawnCounts[part] are this frame's).
    std::vector<std::vector<std::size_t>> respawnsOfPart;
    std::vector<std::size_t> respawnCounts;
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
    // The calling thread's floating-point environment (its rounding above all), under which
    // every part runs, and the exceptions the parts have raised, for the calling thread.
    std::fenv_t environment;
    std::atomic<int> raised{0};
};

// A part's arithmetic under the calling thread's floating-point environment, whichever thread
// runs it; the thread's own is put back afterwards, and the exceptions raised meanwhile are
// noted for the calling thread.
class CallersEnvironment {
  public:
    explicit CallersEnvironment(Frame& frame) : frame_(frame) {
        std::fegetenv(&own_);
        std::fesetenv(&frame.environment);
    }
    ~CallersEnvironment() {
        frame_.raised.fetch_or(std::fetestexcept(FE_ALL_EXCEPT));
        std::fesetenv(&own_);
    }
    CallersEnvironment(const CallersEnvironment&) = delete;
    CallersEnvironment& operator=(const CallersEnvironment&) = delete;

  private:
    Frame& frame_;
    std::fenv_t own_;
};

// Part `part` of `count` parts of 0 ... total - 1.
std::size_t partStart(std::size_t total, std::size_t count, std::size_t part) {
    return total / count * part + std::min(part, total % count);
}

// One part of the update phase, with the drift subtracted or not (see advanceDrifting), for
// any processor or, chosen at run time, for one with AVX2 (which writes the quads with it).
template <bool kDrift>
void updatePart(void* data, int index) {
    Frame& frame = *static_cast<Frame*>(data);
    const CallersEnvironment environment(frame);
    const std::size_t part = static_cast<std::size_t>(index);
    const std::size_t total = frame.scratch->inPlay.size();
    frame.scratch->respawnCounts[part] = updateInPlay<kDrift>(
        *frame.emitter, frame.scratch->inPlay.data(), partStart(total, frame.updateParts, part),
        partStart(total, frame.updateParts, part + 1), frame.constants, *frame.steps,
        frame.target.vertices, frame.target.room, frame.scratch->respawnsOfPart[part].data());
}

#if GLINTKIT_FRAME_AVX2
template <bool kDrift>
__attribute__((target("avx2"))) void updatePartAvx2(void* data, int index) {
    Frame& frame = *static_cast<Frame*>(data);
    const CallersEnvironment environment(frame);
    const std::size_t part = static_cast<std::size_t>(index);
    const std::size_t total = frame.scratch->inPlay.size();
    frame.scratch->respawnCounts[part] = avx2::updateInPlay<kDrift>(
        *frame.emitter, frame.scratch->inPlay.data(), partStart(total, frame.updateParts, part),
        partStart(total, frame.updateParts, part + 1), frame.constants, *frame.steps,
        frame.target.vertices, frame.target.room, frame.scratch->respawnsOfPart[part].data());
}
#endif

using PartTask = void (*)(void*, int);

PartTask updateTask(float gravity) {
    const bool drifts = gravityDrifts(gravity);
#if GLINTKIT_FRAME_AVX2
    if (__builtin_cpu_supports("avx2"))
        return drifts ? updatePartAvx2<true> : updatePartAvx2<false>;
#endif
    return drifts ? updatePart<true> : updatePart<false>;
}

// Respawn j's speeds from seed j, then respawn j + 1's life from the same sequence.
void respawnPart(void* data, int index) {
    Frame& frame = *static_cast<Frame*>(data);
    const CallersEnvironment environment(frame);
    const std::vector<std::size_t>& respawns = frame.scratch->respawns;
    const std::size_t part = static_cast<std::size_t>(index);
    const std::size_t end = partStart(respawns.size(), frame.respawnParts, part + 1);
    for (std::size_t j = partStart(respawns.size(), frame.respawnParts, part); j < end; ++j) {
        SeededDraws draws(frame.firstSeed + static_cast<unsigned int>(j));
        rollSpeed(*frame.emitter, *frame.scratch->inPlay[respawns[j]], draws);
        if (j + 1 < respawns.size()) {
            Particle& next = *frame.scratch->inPlay[respawns[j + 1]];
            next.life = next.lifeSpan = lifeRoll(*frame.emitter, draws);
        } else {
            frame.lastDraws = draws;
        }
    }
}

struct IndexWalk {
    Scratch* scratch;
    std::atomic<bool> broken{false};
};

// Part `index` of the walk over a pool known from the last frame.
void indexPart(void* data, int index) {
    IndexWalk& walk = *static_cast<IndexWalk*>(data);
    const KnownPool& known = walk.scratch->known;
    const std::size_t part = static_cast<std::size_t>(index);
    const std::size_t parts = known.starts.size();
    const std::size_t end = partStart(known.length, parts, part + 1);
    Particle* p = known.starts[part];
    for (std::size_t i = partStart(known.length, parts, part); i < end; ++i) {
        if (p == nullptr || !p->active) {
            walk.broken.store(true);
            return;
        }
        walk.scratch->inPlay[i] = p;
        p = p->next;
    }
    if (p != (part + 1 < parts ? known.starts[part + 1] : nullptr))
        walk.broken.store(true);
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

// The particles in play in list order, found on the calling thread; notes the end of the list
// and the first particle not in play.
void indexPool(Particles* particles, Scratch& s, EmissionScan& scan) {
    s.inPlay.clear();
    for (Particle* p = particles->head; p != nullptr; p = p->next) {
        scan.last = p;
        if (p->active)
            s.inPlay.push_back(p);
        else if (scan.firstInactive == nullptr)
            scan.firstInactive = p;
    }
}

// The same index, on the frame's threads, for the pool the last frame found all in play.
// \returns false, having changed nothing, when the pool is not that one any more.
bool indexKnownPool(Particles* particles, const FrameThreads& threads, Scratch& s,
                    EmissionScan& scan) {
    KnownPool& known = s.known;
    if (known.emitter != particles || known.generation != poolGeneration ||
        known.head != particles->head || known.starts.size() < 2)
        return false;
    s.inPlay.resize(known.length);
    IndexWalk walk{&s};
    runParts(threads, known.starts.size(), indexPart, &walk);
    if (walk.broken.load())
        return false;
    scan.last = s.inPlay.back();
    return true;
}

// Keeps where this frame's parts began, for the next frame, when the whole pool was in play.
void rememberPool(const Particles* particles, Scratch& s, std::size_t parts,
                  const EmissionScan& scan) {
    KnownPool& known = s.known;
    known.emitter = nullptr;
    if (scan.firstInactive != nullptr || parts < 2 || s.inPlay.empty())
        return;
    known.starts.resize(parts);
    for (std::size_t part = 0; part < parts; ++part)
        known.starts[part] = s.inPlay[partStart(s.inPlay.size(), parts, part)];
    known.emitter = particles;
    known.head = particles->head;
    known.generation = poolGeneration;
    known.length = s.inPlay.size();
}

}  // namespace

const std::vector<Particle*>& threadedFrameParticles() {
    return scratch().inPlay;
}

std::size_t runThreadedFrameWith(Particles* particles, const FrameThreads& threads,
                                 QuadTarget (*prepare)(void* context, std::size_t inPlay),
                                 void* context) {
    Scratch& s = scratch();
    EmissionScan scan{nullptr, nullptr};
    if (!indexKnownPool(particles, threads, s, scan))
        indexPool(particles, s, scan);
    const std::size_t inPlay = s.inPlay.size();

    const FrameConstants constants = frameConstants(*particles);
    const ColourSteps steps(*particles, constants);
    Frame frame{particles, constants, &steps, &s, prepare(context, inPlay), 1, 1, 0, {}, {}};
    std::fegetenv(&frame.environment);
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
    s.respawnCounts.resize(frame.updateParts);
    for (std::size_t part = 0; part < frame.updateParts; ++part) {
        // Parts differ in length by one at most.
        const std::size_t longest = inPlay / frame.updateParts + 1;
        if (s.respawnsOfPart[part].size() < longest)
            s.respawnsOfPart[part].resize(longest);
    }
    runParts(threads, frame.updateParts, updateTask(constants.gravity), &frame);

    s.respawns.clear();
    for (std::size_t part = 0; part < frame.updateParts; ++part)
        s.respawns.insert(
            s.respawns.end(), s.respawnsOfPart[part].begin(),
            s.respawnsOfPart[part].begin() + static_cast<std::ptrdiff_t>(s.respawnCounts[part]));
    if (!s.respawns.empty()) {
        // The first life continues the caller's sequence.
        ReferenceDraws callers;
        Particle& first = *s.inPlay[s.respawns.front()];
        first.life = first.lifeSpan = lifeRoll(*particles, callers);
        if (computedDrawsUsable())
            respawnInParts(frame, threads);
        else
            respawnInOrder(frame);
    }

    particles->current = nullptr;
    emitNext(particles, scan);
    rememberPool(particles, s, frame.updateParts, scan);
    // What the sequential frame would have left raised on this thread.
    if (const int raised = frame.raised.load() & ~std::fetestexcept(FE_ALL_EXCEPT))
        std::feraiseexcept(raised);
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
