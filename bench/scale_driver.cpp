// Frames and builds at scale, without GL: the demonstration's emitter with every particle in
// play, its frame written as quads (GenerateParticleQuads, or its threaded form), and the
// memory floor such a frame cannot go below. Prints one JSON object per run:
//   glintkit_scale frame N FRAMES THREADS computed|reference
//   glintkit_scale build N ROUNDS computed|reference
//   glintkit_scale copy N FRAMES THREADS
// Only the timed frames or builds are instrumented for callgrind (--instr-atstart=no). Built
// with GLINTKIT_SCALE_BEFORE_THREADS, it drives a library from before the threaded frames and
// the reseed paths (frames on one thread, builds as that library makes them), for comparisons.
#include <glintkit/glintkit.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "callgrind_marks.h"

namespace {

using Clock = std::chrono::steady_clock;

// Frames before the timing: more than a life and its fade, so that respawns come at the
// steady rate (about one particle in 55 per frame).
constexpr int kWarmUpFrames = 60;

int buildDemonstration(int count, Motewerk::Particles* e) {
    std::streambuf* kept = std::cout.rdbuf(nullptr);
    const int result =
        Motewerk::InitParticle(50, 40, count, 0.0f, 5, {320, 0, 0, 1}, {1.0f, 0.0f}, {1.0f, 1.0f},
                               {1.0f, 0.0f}, 1.0f, {0, 10}, {0, 8}, 1, false, e);
    std::cout.rdbuf(kept);
    return result;
}

// Every particle in play, lives spread over their spans.
void putAllInPlay(Motewerk::Particles* e) {
    std::int32_t i = 0;
    for (Motewerk::Particle* p = e->head; p != nullptr; p = p->next, ++i) {
        p->active = true;
        p->life = 1 + i % p->lifeSpan;
    }
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// Times this process was taken off a processor before it gave it up, so far: how often the
// system ran something else in its place.
long involuntarySwitches() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nivcsw;
}

void report(const std::string& mode, int count, int threads, const std::string& path,
            const std::vector<double>& seconds, long switches) {
    std::printf(
        "{\"mode\": \"%s\", \"particles\": %d, \"threads\": %d, \"path\": \"%s\", "
        "\"runs\": %zu, \"median_seconds\": %.9g, \"min_seconds\": %.9g, "
        "\"involuntary_switches_per_run\": %.2f}\n",
        mode.c_str(), count, threads, path.c_str(), seconds.size(), median(seconds),
        *std::min_element(seconds.begin(), seconds.end()),
        static_cast<double>(switches) / static_cast<double>(seconds.size()));
}

void selectPath(const std::string& path) {
#if defined(GLINTKIT_SCALE_BEFORE_THREADS)
    static_cast<void>(path);
#else
    Motewerk::setReseedPath(path == "reference" ? Motewerk::ReseedPath::Reference
                                                : Motewerk::ReseedPath::Computed);
#endif
}

int frames(int count, int rounds, int threadCount, const std::string& path) {
    selectPath(path);
    Motewerk::Particles emitter;
    buildDemonstration(count, &emitter);
    putAllInPlay(&emitter);
    std::vector<Motewerk::ParticleVertex> quads(static_cast<std::size_t>(count) *
                                                Motewerk::kVerticesPerQuad);
#if defined(GLINTKIT_SCALE_BEFORE_THREADS)
    auto frame = [&] { return Motewerk::GenerateParticleQuads(quads.data(), count, &emitter); };
#else
    Motewerk::FrameThreads threads;
    threads.threads = threadCount;
    auto frame = [&] {
        return threadCount > 1
                   ? Motewerk::GenerateParticleQuadsThreaded(quads.data(), count, &emitter, threads)
                   : Motewerk::GenerateParticleQuads(quads.data(), count, &emitter);
    };
#endif
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame();
    std::vector<double> seconds;
    const long switchesBefore = involuntarySwitches();
    for (int i = 0; i < rounds; ++i) {
        CALLGRIND_START_INSTRUMENTATION;
        const Clock::time_point start = Clock::now();
        const int written = frame();
        const Clock::time_point end = Clock::now();
        CALLGRIND_STOP_INSTRUMENTATION;
        if (written != count) {
            std::fprintf(stderr, "frame wrote %d quads of %d\n", written, count);
            return 1;
        }
        seconds.push_back(std::chrono::duration<double>(end - start).count());
    }
    report("frame", count, threadCount, path, seconds, involuntarySwitches() - switchesBefore);
    return 0;
}

int builds(int count, int rounds, const std::string& path) {
    selectPath(path);
    std::vector<double> seconds;
    const long switchesBefore = involuntarySwitches();
    for (int i = 0; i < rounds; ++i) {
        Motewerk::Particles emitter;
        CALLGRIND_START_INSTRUMENTATION;
        const Clock::time_point start = Clock::now();
        buildDemonstration(count, &emitter);
        const Clock::time_point end = Clock::now();
        CALLGRIND_STOP_INSTRUMENTATION;
        seconds.push_back(std::chrono::duration<double>(end - start).count());
    }
    report("build", count, 1, path, seconds, involuntarySwitches() - switchesBefore);
    return 0;
}

// Threads that stay started and watch for work, so that the floor pays no thread start-up:
// run(part) calls part(t) on threads 0 ... count - 1 (0 is the calling thread) and waits.
class SpinningTeam {
  public:
    explicit SpinningTeam(int count) {
        for (int t = 1; t < count; ++t)
            helpers_.emplace_back([this, t] { watch(t); });
    }
    ~SpinningTeam() {
        stopping_.store(true);
        for (std::thread& helper : helpers_)
            helper.join();
    }
    SpinningTeam(const SpinningTeam&) = delete;
    SpinningTeam& operator=(const SpinningTeam&) = delete;

    template <typename Part>
    void run(Part& part) {
        job_ = [](void* data, int t) { (*static_cast<Part*>(data))(t); };
        data_ = &part;
        pending_.store(static_cast<int>(helpers_.size()));
        generation_.fetch_add(1);
        part(0);
        while (pending_.load() != 0) {
        }
    }

  private:
    void watch(int t) {
        std::uint64_t seen = 0;
        while (!stopping_.load()) {
            if (generation_.load() == seen)
                continue;
            seen = generation_.load();
            job_(data_, t);
            pending_.fetch_sub(1);
        }
    }

    std::vector<std::thread> helpers_;
    std::atomic<std::uint64_t> generation_{0};
    std::atomic<int> pending_{0};
    std::atomic<bool> stopping_{false};
    void (*job_)(void*, int) = nullptr;
    void* data_ = nullptr;
};

// The bytes a frame must move, moved as fast as memory takes them, on the same number of
// threads: every particle record read and written back (64 bytes) and its quad written (112).
int copies(int count, int rounds, int threadCount) {
    const std::size_t n = static_cast<std::size_t>(count);
    const std::size_t parts = static_cast<std::size_t>(std::max(1, threadCount));
    std::vector<Motewerk::Particle> records(n), copied(n);
    std::vector<Motewerk::ParticleVertex> quads(n * Motewerk::kVerticesPerQuad);
    const Motewerk::ParticleVertex corner{1.0f, 2.0f, 0, 1, 0.5f, 0.5f, 0.5f, 1.0f};
    auto part = [&](int t) {
        const std::size_t first = n * static_cast<std::size_t>(t) / parts;
        const std::size_t end = n * (static_cast<std::size_t>(t) + 1) / parts;
        std::memcpy(copied.data() + first, records.data() + first,
                    (end - first) * sizeof(Motewerk::Particle));
        std::fill(quads.begin() + static_cast<std::ptrdiff_t>(first * Motewerk::kVerticesPerQuad),
                  quads.begin() + static_cast<std::ptrdiff_t>(end * Motewerk::kVerticesPerQuad),
                  corner);
    };
    SpinningTeam team(static_cast<int>(parts));
    for (int i = 0; i < 3; ++i)
        team.run(part);
    std::vector<double> seconds;
    const long switchesBefore = involuntarySwitches();
    for (int i = 0; i < rounds; ++i) {
        const Clock::time_point start = Clock::now();
        team.run(part);
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    report("copy", count, threadCount, "-", seconds, involuntarySwitches() - switchesBefore);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const bool known = (args.size() == 5 && args[0] == "frame") ||
                       (args.size() == 4 && args[0] == "build") ||
                       (args.size() == 4 && args[0] == "copy");
    const int count = known ? std::atoi(args[1].c_str()) : 0;
    const int rounds = known ? std::atoi(args[2].c_str()) : 0;
    if (!known || count < 1 || rounds < 1) {
        std::fprintf(stderr,
                     "usage: %s frame N FRAMES THREADS computed|reference\n"
                     "       %s build N ROUNDS computed|reference\n"
                     "       %s copy N FRAMES THREADS\n",
                     argv[0], argv[0], argv[0]);
        return 2;
    }
    if (args[0] == "frame")
        return frames(count, rounds, std::atoi(args[3].c_str()), args[4]);
    if (args[0] == "build")
        return builds(count, rounds, args[3]);
    return copies(count, rounds, std::atoi(args[3].c_str()));
}
