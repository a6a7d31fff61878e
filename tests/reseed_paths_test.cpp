// The computed reseed and the threaded frames against the reference path (one srand per spawn,
// every frame on the calling thread): for a table of emitter set-ups, every record, every quad
// and every rand() value the caller draws, byte for byte. Each case runs in a process of its
// own (ctest), so the library's spawn counter starts where the case sets it.
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <future>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "emitter_setup.h"

using Motewerk::FrameThreads;
using Motewerk::Particle;
using Motewerk::Particles;
using Motewerk::particleVelocity;
using Motewerk::ParticleVertex;
using Motewerk::ReseedPath;

namespace {

constexpr std::int32_t kMaxInt = std::numeric_limits<std::int32_t>::max();

struct EmitterSetup {
    int maxLife;
    int minLife;
    int count;
    float gravity;
    int maxSize;
    particleVelocity maxVelocity;
    particleVelocity minVelocity;
    float alpha;
    // Every particle active from the start, with lives spread over their spans, so that
    // respawns come at once and at an even rate.
    bool allInPlay;
};

struct Scenario {
    const char* name;
    std::vector<EmitterSetup> emitters;
    std::int32_t firstSeed;  // the spawn counter before the first build
    int frames;
    bool callerDraws;  // the caller draws rand() values of its own between frames
    bool rebuild;      // DeleteParticle and ReInitParticle on the first emitter half-way
    int maxQuads;      // room for quads per frame; -1: the whole pool
};

// How a run drives its frames.
enum class Driver { Sequential, LibraryPool, ReversedTasks, AsyncTasks };

struct Way {
    ReseedPath path;
    Driver driver;
};

// A caller's task system that runs the parts backwards on the calling thread: the outcome must
// not depend on the order.
void reversedRunner(void*, int count, void (*task)(void*, int), void* data) {
    for (int i = count - 1; i >= 0; --i)
        task(data, i);
}

// One std::async thread per part.
void asyncRunner(void*, int count, void (*task)(void*, int), void* data) {
    std::vector<std::future<void>> parts;
    for (int i = 0; i < count; ++i)
        parts.push_back(std::async(std::launch::async, task, data, i));
    for (std::future<void>& part : parts)
        part.get();
}

FrameThreads threadsFor(Driver driver) {
    FrameThreads threads;
    switch (driver) {
        case Driver::Sequential:
            break;
        case Driver::LibraryPool:
            threads.threads = 4;
            break;
        case Driver::ReversedTasks:
            threads.threads = 3;
            threads.runner = reversedRunner;
            break;
        case Driver::AsyncTasks:
            threads.threads = 5;
            threads.runner = asyncRunner;
            break;
    }
    return threads;
}

class Trace {
  public:
    template <typename T>
    void add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        bytes_.insert(bytes_.end(), bytes, bytes + sizeof value);
    }
    void addBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        bytes_.insert(bytes_.end(), bytes, bytes + size);
    }
    // Every member of every particle but next, the emission state and where current points.
    void addEmitter(const Particles& e) {
        std::int32_t currentIndex = -1;
        std::int32_t index = 0;
        for (const Particle* p = e.head; p != nullptr; p = p->next, ++index) {
            for (float f : {p->x, p->y, p->z, p->vx, p->vy, p->r, p->g, p->b, p->a})
                add(f);
            for (std::int32_t i : {p->life, p->lifeSpan, p->width, p->height})
                add(i);
            add(p->active);
            if (p == e.current)
                currentIndex = index;
        }
        add(e.emitCounter);
        add(currentIndex);
    }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

  private:
    std::vector<unsigned char> bytes_;
};

void build(const EmitterSetup& s, Particles* e) {
    testing::internal::CaptureStdout();
    const int result = Motewerk::InitParticle(
        s.maxLife, s.minLife, s.count, s.gravity, s.maxSize, {320, 10, 0, 1}, {1.0f, 0.0f},
        {1.0f, 1.0f}, {0.5f, 0.25f}, s.alpha, s.maxVelocity, s.minVelocity, 1, false, e);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(result, Motewerk::kResultDone);
    if (s.allInPlay)
        glintkit_test::putAllInPlay(e);
}

std::vector<unsigned char> run(const Scenario& scenario, const Way& way) {
    Motewerk::setReseedPath(way.path);
    Motewerk::setSpawnSeed(scenario.firstSeed);
    std::srand(4242);  // the caller's own sequence before anything spawns
    Trace trace;
    trace.add(std::rand());

    std::vector<Particles> emitters(scenario.emitters.size());
    for (std::size_t i = 0; i < emitters.size(); ++i)
        build(scenario.emitters[i], &emitters[i]);
    for (const Particles& e : emitters)
        trace.addEmitter(e);
    trace.add(std::rand());

    const FrameThreads threads = threadsFor(way.driver);
    std::vector<ParticleVertex> quads;
    for (int frame = 0; frame < scenario.frames; ++frame) {
        if (scenario.rebuild && frame == scenario.frames / 2) {
            Motewerk::DeleteParticle(&emitters[0]);
            testing::internal::CaptureStdout();
            Motewerk::ReInitParticle(&emitters[0]);
            testing::internal::GetCapturedStdout();
            trace.addEmitter(emitters[0]);
        }
        for (Particles& e : emitters) {
            const int room = scenario.maxQuads < 0 ? e.particleCount : scenario.maxQuads;
            quads.assign(static_cast<std::size_t>(room) * Motewerk::kVerticesPerQuad, {});
            const int written =
                way.driver == Driver::Sequential
                    ? Motewerk::GenerateParticleQuads(quads.data(), room, &e)
                    : Motewerk::GenerateParticleQuadsThreaded(quads.data(), room, &e, threads);
            trace.add(written);
            trace.addBytes(quads.data(), quads.size() * sizeof(ParticleVertex));
            trace.addEmitter(e);
            if (scenario.callerDraws) {
                for (int i = 0; i < 3; ++i)
                    trace.add(std::rand());
            }
        }
        trace.add(Motewerk::spawnSeed());
    }
    for (int i = 0; i < 5; ++i)
        trace.add(std::rand());
    return trace.bytes();
}

// Where two traces first differ, for the failure message.
std::string firstDifference(const std::vector<unsigned char>& a,
                            const std::vector<unsigned char>& b) {
    if (a.size() != b.size())
        return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i])
            return "byte " + std::to_string(i) + " of " + std::to_string(a.size());
    }
    return "none";
}

// The demonstration's emitter and variations on it.
constexpr EmitterSetup kDemo{50, 40, 50, 0.0f, 5, {0, 10}, {0, 8}, 1.0f, false};

EmitterSetup withCount(EmitterSetup s, int count, bool allInPlay) {
    s.count = count;
    s.allInPlay = allInPlay;
    return s;
}

const Scenario kScenarios[] = {
    {"demonstration", {kDemo}, 0, 120, false, false, -1},
    {"demonstration_all_in_play", {withCount(kDemo, 300, true)}, 0, 70, false, false, -1},
    {"caller_draws_between_frames", {withCount(kDemo, 200, true)}, 7, 60, true, false, -1},
    {"negative_and_zero_speed_bounds",
     {{30, 5, 100, 0.05f, 7, {-10, 0}, {-8, 5}, 0.5f, true}},
     0,
     60,
     true,
     false,
     -1},
    {"bounds_on_the_other_side_of_zero",
     {{20, 10, 80, 0.0f, 3, {10, -10}, {-5, 3}, 0.3f, true}},
     0,
     50,
     false,
     false,
     -1},
    {"rolls_near_the_draw_limit",
     {{3, 1, 3, 0.0f, 2, {1048576, 1048576}, {1048576, 1}, 0.1f, true}},
     0,
     10,
     true,
     false,
     -1},
    {"fixed_lives", {{7, 7, 120, 0.1f, 4, {6, 10}, {2, 8}, 0.2f, true}}, 0, 40, false, false, -1},
    {"one_particle", {withCount(kDemo, 1, true)}, 0, 130, true, false, -1},
    {"two_particles", {withCount(kDemo, 2, false)}, 0, 130, false, false, -1},
    {"thirty_one_particles", {withCount(kDemo, 31, true)}, 0, 70, false, false, -1},
    // Opacity 0.1 fades in two frames, so that the first respawns come in the second frame.
    {"a_hundred_thousand_particles",
     {{50, 40, 100000, 0.0f, 5, {0, 10}, {0, 8}, 0.1f, true}},
     0,
     4,
     true,
     false,
     -1},
    {"several_emitters_interleaved",
     {withCount(kDemo, 5000, true),
      {12, 3, 6000, 0.0f, 9, {-4, 9}, {-1, 2}, 0.4f, true},
      withCount(kDemo, 40, false)},
     0,
     25,
     true,
     false,
     -1},
    {"rebuilt_half_way", {withCount(kDemo, 120, true), kDemo}, 0, 60, true, true, -1},
    {"counter_crossing_2_31", {withCount(kDemo, 4500, true)}, kMaxInt - 3000, 40, true, false, -1},
    {"counter_crossing_2_32", {withCount(kDemo, 4500, true)}, -2000, 40, true, false, -1},
    {"less_room_than_particles", {withCount(kDemo, 5000, true)}, 0, 30, false, false, 1234},
    {"no_room", {withCount(kDemo, 300, true)}, 0, 30, true, false, 0},
};

void PrintTo(const Scenario& scenario, std::ostream* out) {
    *out << scenario.name;
}

class ReseedPaths : public testing::TestWithParam<Scenario> {};

TEST_P(ReseedPaths, EveryWayGivesTheReferenceFramesByteForByte) {
    const Scenario& scenario = GetParam();
    const std::vector<unsigned char> reference =
        run(scenario, {ReseedPath::Reference, Driver::Sequential});
#if defined(__GLIBC__)
    ASSERT_EQ(Motewerk::reseedPathInUse(), ReseedPath::Reference);
#endif
    const Way ways[] = {
        {ReseedPath::Computed, Driver::Sequential},    {ReseedPath::Computed, Driver::LibraryPool},
        {ReseedPath::Computed, Driver::ReversedTasks}, {ReseedPath::Computed, Driver::AsyncTasks},
        {ReseedPath::Reference, Driver::LibraryPool},
    };
    for (const Way& way : ways) {
        const std::vector<unsigned char> trace = run(scenario, way);
        EXPECT_TRUE(trace == reference)
            << "path " << static_cast<int>(way.path) << ", driver " << static_cast<int>(way.driver)
            << ": first difference at " << firstDifference(reference, trace);
    }
#if defined(__GLIBC__)
    // Otherwise the comparison would have compared the reference path with itself.
    Motewerk::setReseedPath(ReseedPath::Computed);
    EXPECT_EQ(Motewerk::reseedPathInUse(), ReseedPath::Computed);
#endif
}

INSTANTIATE_TEST_SUITE_P(Configurations, ReseedPaths, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

// A threaded frame may index a pool on its threads from where the last frame's parts began;
// between frames, the pool is relinked by hand, a particle leaves play, one is appended by hand,
// and the pool is rebuilt. Each time the threaded frames must follow the list as it is now.
std::vector<unsigned char> runChangingPool(Driver driver) {
    Motewerk::setReseedPath(ReseedPath::Computed);
    Motewerk::setSpawnSeed(0);
    std::srand(99);
    Particles e;
    build(withCount(kDemo, 9000, true), &e);
    const FrameThreads threads = threadsFor(driver);
    std::vector<ParticleVertex> quads(9001 * Motewerk::kVerticesPerQuad);
    Trace trace;
    for (int frame = 0; frame < 16; ++frame) {
        if (frame == 3) {
            // The second particle moved to the end of the list.
            Particle* second = e.head->next;
            e.head->next = second->next;
            Particle* last = e.head;
            while (last->next != nullptr)
                last = last->next;
            last->next = second;
            second->next = nullptr;
        } else if (frame == 6) {
            e.current = e.head;
            for (int i = 0; i < 4500; ++i)
                e.current = e.current->next;
            Motewerk::initialise(&e, Motewerk::kSpawnInactive);
        } else if (frame == 9) {
            Particle* last = e.head;
            while (last->next != nullptr)
                last = last->next;
            last->next = new Particle(*e.head);
            last->next->next = nullptr;
        } else if (frame == 12) {
            Motewerk::DeleteParticle(&e);
            testing::internal::CaptureStdout();
            Motewerk::ReInitParticle(&e);
            testing::internal::GetCapturedStdout();
            glintkit_test::putAllInPlay(&e);
        }
        const int written =
            driver == Driver::Sequential
                ? Motewerk::GenerateParticleQuads(quads.data(), 9001, &e)
                : Motewerk::GenerateParticleQuadsThreaded(quads.data(), 9001, &e, threads);
        trace.add(written);
        trace.addBytes(quads.data(), static_cast<std::size_t>(written) *
                                         Motewerk::kVerticesPerQuad * sizeof(ParticleVertex));
        trace.addEmitter(e);
    }
    trace.add(std::rand());
    return trace.bytes();
}

TEST(ReseedPathsChangingPool, ThreadedFramesFollowThePoolAsItIsNow) {
    const std::vector<unsigned char> reference = runChangingPool(Driver::Sequential);
    for (const Driver driver : {Driver::LibraryPool, Driver::ReversedTasks, Driver::AsyncTasks}) {
        const std::vector<unsigned char> trace = runChangingPool(driver);
        EXPECT_TRUE(trace == reference)
            << "driver " << static_cast<int>(driver) << ": first difference at "
            << firstDifference(reference, trace);
    }
}

// The caller's rounding direction holds for the whole frame, on whichever thread a part runs:
// a drifting, dragging emitter with colour steps, frames under each direction set on the
// calling thread only.
std::vector<unsigned char> runUnderRounding(Driver driver, int rounding) {
    Motewerk::setReseedPath(ReseedPath::Computed);
    Motewerk::setSpawnSeed(0);
    std::srand(5);
    Particles e;
    build({30, 5, 9000, 0.05f, 7, {-10, 9}, {-3, 2}, 0.3f, true}, &e);
    const FrameThreads threads = threadsFor(driver);
    std::vector<ParticleVertex> quads(9000 * Motewerk::kVerticesPerQuad);
    Trace trace;
    EXPECT_EQ(std::fesetround(rounding), 0);
    for (int frame = 0; frame < 8; ++frame) {
        const int written =
            driver == Driver::Sequential
                ? Motewerk::GenerateParticleQuads(quads.data(), 9000, &e)
                : Motewerk::GenerateParticleQuadsThreaded(quads.data(), 9000, &e, threads);
        trace.add(written);
        trace.addBytes(quads.data(), quads.size() * sizeof(ParticleVertex));
        trace.addEmitter(e);
    }
    std::fesetround(FE_TONEAREST);
    trace.add(std::rand());
    return trace.bytes();
}

TEST(ReseedPathsRounding, ThreadedFramesRoundAsTheCallingThreadRounds) {
    for (const int rounding : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        SCOPED_TRACE("rounding " + std::to_string(rounding));
        const std::vector<unsigned char> reference = runUnderRounding(Driver::Sequential, rounding);
        for (const Driver driver : {Driver::LibraryPool, Driver::AsyncTasks}) {
            const std::vector<unsigned char> trace = runUnderRounding(driver, rounding);
            EXPECT_TRUE(trace == reference)
                << "driver " << static_cast<int>(driver) << ": first difference at "
                << firstDifference(reference, trace);
        }
    }
}

// FNV-1a, 64 bits: a fingerprint of a whole run.
std::uint64_t digest(const std::vector<unsigned char>& bytes) {
    std::uint64_t hash = 14695981039346656037u;
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 1099511628211u;
    }
    return hash;
}

// What the reference runs of the set-ups above gave with the frame as first written on one walk
// (records, quads, the caller's rand() values), kept as fingerprints: every way of running a
// frame is compared with the reference path above, and this holds the reference path itself to
// the values it has always produced, whatever is done to make the update or the quads cheaper.
// The rolls are the GNU C library's.
struct RecordedRun {
    const char* name;
    std::uint64_t digest;
};

const RecordedRun kRecordedRuns[] = {
    {"demonstration", 8781144008571590488u},
    {"demonstration_all_in_play", 8310684783034075731u},
    {"caller_draws_between_frames", 4457742313833769144u},
    {"negative_and_zero_speed_bounds", 17628617461934597980u},
    {"bounds_on_the_other_side_of_zero", 3723789083476373617u},
    {"rolls_near_the_draw_limit", 4607438138510477876u},
    {"fixed_lives", 3582263255247874652u},
    {"one_particle", 11909082050060234654u},
    {"two_particles", 15158332957456584257u},
    {"thirty_one_particles", 3386774133864164359u},
    {"a_hundred_thousand_particles", 8747494483477260846u},
    {"several_emitters_interleaved", 4579800051664136027u},
    {"rebuilt_half_way", 11719822818105096890u},
    {"counter_crossing_2_31", 13725400370429204179u},
    {"counter_crossing_2_32", 9649638584428300715u},
    {"less_room_than_particles", 8479784249914114432u},
    {"no_room", 831179456516529527u},
};

#if defined(__GLIBC__)
TEST(ReseedPathsRecorded, TheReferencePathGivesTheRecordedRuns) {
    ASSERT_EQ(sizeof(kRecordedRuns) / sizeof(kRecordedRuns[0]),
              sizeof(kScenarios) / sizeof(kScenarios[0]));
    for (std::size_t i = 0; i < sizeof(kScenarios) / sizeof(kScenarios[0]); ++i) {
        ASSERT_STREQ(kRecordedRuns[i].name, kScenarios[i].name);
        EXPECT_EQ(digest(run(kScenarios[i], {ReseedPath::Reference, Driver::Sequential})),
                  kRecordedRuns[i].digest)
            << kScenarios[i].name;
    }
}
#endif

// The environment variable selects the reference path until a call chooses.
TEST(ReseedPathSelection, TheEnvironmentAsksForTheReferencePath) {
    ASSERT_EQ(setenv("GLINTKIT_RESEED", "reference", 1), 0);
    EXPECT_EQ(Motewerk::reseedPathInUse(), ReseedPath::Reference);
    ASSERT_EQ(setenv("GLINTKIT_RESEED", "computed", 1), 0);
#if defined(__GLIBC__)
    EXPECT_EQ(Motewerk::reseedPathInUse(), ReseedPath::Computed);
#endif
    ASSERT_EQ(setenv("GLINTKIT_RESEED", "reference", 1), 0);
    Motewerk::setReseedPath(ReseedPath::Computed);
#if defined(__GLIBC__)
    EXPECT_EQ(Motewerk::reseedPathInUse(), ReseedPath::Computed);
#endif
    unsetenv("GLINTKIT_RESEED");
}

// A build of a million particles only where it is cheap: both paths, the same records.
TEST(ReseedPathBuild, AMillionParticlesBuildTheSameRecords) {
    const Scenario scenario{"million", {withCount(kDemo, 1000000, false)}, 0, 1, true, false, 0};
    EXPECT_TRUE(run(scenario, {ReseedPath::Reference, Driver::Sequential}) ==
                run(scenario, {ReseedPath::Computed, Driver::Sequential}));
}

}  // namespace
