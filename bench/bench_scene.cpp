/*
 * Sets up what the frame benchmarks draw and turns their totals into reported figures. The GL
 * context, its state and the sprite are made on the first call of demoGlState; later calls only
 * switch back and reset the binding and matrix. An emitter is filled by the library with its
 * output silenced, then records one position per particle in list order, which scatter replays
 * before frames.
 */
#include "bench_scene.h"

#include <GL/gl.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "contexts.h"
#include "egl_context.h"
#include "sprite_texture.h"

namespace glintkit_bench {
namespace {

// Accepts every character and keeps none.
class NullBuffer : public std::streambuf {
  protected:
    // not_eof maps an end-of-file argument to some other value, so the write counts as done and
    // std::cout does not go into a failed state.
    int overflow(int c) override { return traits_type::not_eof(c); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer nullBuffer;

}  // namespace

void particleCounts(benchmark::internal::Benchmark* b) {
    for (int count : {50, 1000, 10000, 100000})
        b->Arg(count);
}

unsigned int demoGlState() {
    // The initialiser of a local static runs once, so the context, the sprite and the warm-up
    // frames are paid for by the first caller alone.
    static const unsigned int sprite = [] {
        const std::string error = glintkit_support::makeHeadlessContext();
        if (!error.empty()) {
            std::fprintf(stderr, "cannot make the headless OpenGL context: %s\n", error.c_str());
            std::exit(1);
        }
        // Records whichever context is current, so it has to come after makeHeadlessContext and
        // before anything switches to the core-profile one.
        rememberCompatContext();
        glintkit_support::applyDemoState();
        unsigned int name = glintkit_support::makeSpriteTexture();
        SpreadEmitter warmUp(50);
        for (int frame = 0; frame < 3; ++frame) {
            Motewerk::GenerateParticle(&name, &warmUp.particles);
            Motewerk::GenerateBatchedParticle(&name, &warmUp.particles);
        }
        glFinish();
        return name;
    }();
    // A core-profile run may have left its own context current, and the two GL calls below act on
    // the current context.
    makeCompatCurrent();
    glBindTexture(GL_TEXTURE_2D, sprite);
    glLoadIdentity();
    return sprite;
}

// rdbuf returns the buffer it replaces. Nested objects therefore unwind in reverse order: the
// inner one puts nullBuffer back, the outer one the original.
DiscardedOutput::DiscardedOutput() : kept_(std::cout.rdbuf(&nullBuffer)) {}

DiscardedOutput::~DiscardedOutput() {
    std::cout.rdbuf(kept_);
}

std::int64_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

SpreadEmitter::SpreadEmitter(int count) {
    {
        DiscardedOutput quiet;
        Motewerk::InitParticle(50, 40, count, 0.0f, 5, {320, 0, 0, 1}, {1.0f, 0.0f}, {1.0f, 1.0f},
                               {1.0f, 0.0f}, 1.0f, {0, 10}, {0, 8}, 1, false, &particles);
    }
    // A generator of our own, so that the library's random sequence is left as it is.
    std::uint32_t state = 2024;
    auto next = [&state](std::uint32_t range) {
        state = state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat with short periods, so eight are dropped before
        // the remainder is taken. The result is 0 to range - 1, and range must not be zero.
        return (state >> 8) % range;
    };
    for (Motewerk::Particle* p = particles.head; p != nullptr; p = p->next) {
        p->active = true;
        // A lifeSpan of 40 gives lives from 1 to 40, so no particle starts with none left.
        p->life = 1 + static_cast<std::int32_t>(next(static_cast<std::uint32_t>(p->lifeSpan)));
        positions_.push_back(static_cast<float>(next(glintkit_support::kFrameWidth)));
        positions_.push_back(static_cast<float>(next(glintkit_support::kFrameHeight)));
    }
    scatter();
}

void SpreadEmitter::scatter() {
    std::size_t i = 0;
    for (Motewerk::Particle* p = particles.head; p != nullptr; p = p->next) {
        // Each particle takes two entries, x then y, so the list must not have grown since the
        // constructor filled positions_.
        p->x = positions_[i++];
        p->y = positions_[i++];
    }
}

void setCounters(benchmark::State& state, int count, std::int64_t newBytes) {
    const double particles = static_cast<double>(count);
    // The flags give elapsed time / (iterations x particles): 10 iterations of 1000 particles in
    // 0.02 s come out as 2 microseconds.
    state.counters["per_particle"] = benchmark::Counter(
        particles, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["new_bytes_per_particle"] = benchmark::Counter(
        static_cast<double>(newBytes) / particles / static_cast<double>(state.iterations()));
    state.counters["particles"] = benchmark::Counter(particles);
}

}  // namespace glintkit_bench
