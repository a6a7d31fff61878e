// What every benchmark works on: the headless context with the demonstration's GL state and
// sprite, and an emitter of the demonstration's configuration with every particle in play,
// scattered over the window.
#ifndef GLINTKIT_BENCH_BENCH_SCENE_H
#define GLINTKIT_BENCH_BENCH_SCENE_H

#include <benchmark/benchmark.h>
#include <glintkit/glintkit.h>

#include <cstdint>
#include <streambuf>
#include <vector>

namespace glintkit_bench {

// The particle counts every variant runs with.
void particleCounts(benchmark::internal::Benchmark* b);

// Makes the context current, sets the demonstration's state and draws a few frames both ways
// on first use, so that Mesa has compiled its shader variants before any figure is taken;
// returns the name of the 16 x 16 sprite texture, bound. Ends the program when no context can
// be made.
unsigned int demoGlState();

// While one of these lives, the library's lines on standard output are discarded, so that the
// speed of the terminal does not enter a figure.
class DiscardedOutput {
  public:
    DiscardedOutput();
    ~DiscardedOutput();
    DiscardedOutput(const DiscardedOutput&) = delete;
    DiscardedOutput& operator=(const DiscardedOutput&) = delete;

  private:
    std::streambuf* kept_;
};

// Bytes held by malloc: the small-block arena and the mmapped chunks.
std::int64_t heapInUse();

class SpreadEmitter {
  public:
    // The demonstration's emitter with count particles, all active, scattered over the window
    // with lives spread over their spans, so that respawns come at an even rate.
    explicit SpreadEmitter(int count);

    // Puts every particle back on its scattered position, so that a long run keeps the
    // particles spread instead of gathering them in the demonstration's column.
    void scatter();

    Motewerk::Particles particles;

  private:
    std::vector<float> positions_;
};

// Sets the counters shared by all variants: seconds per particle (per_particle, a rate over
// real time) and the bytes per particle and iteration asked of operator new while timed
// (new_bytes_per_particle: zero for a frame that allocates nothing).
void setCounters(benchmark::State& state, int count, std::int64_t newBytes);

}  // namespace glintkit_bench

#endif  // GLINTKIT_BENCH_BENCH_SCENE_H
