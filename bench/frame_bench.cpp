// One frame per iteration: the library's frame calls, the bare GL floor they are measured
// against, and the update alone.
#include <GL/gl.h>
#include <glintkit/glintkit.h>

#include "allocation_counter.h"
#include "bench_scene.h"
#include "frame_bench.h"

namespace glintkit_bench {
namespace {

// Two frames before the timing, in which the batched call grows its scratch buffer (Mesa has
// compiled its shader variants before the first run).
constexpr int kWarmUpFrames = 2;

// How a variant runs its frames.
struct Run {
    // Before each frame, outside the timing, put the particles back on their scattered
    // positions, so that every frame draws a spread of particles however long the run.
    bool scatterEachFrame;
    // Also outside the timing, after the scatter.
    void (*beforeFrame)(Motewerk::Particles*);
    // Once, after the emitter is built.
    void (*setUp)(Motewerk::Particles*);
};

void nothing(Motewerk::Particles*) {}

template <typename Frame>
void runFrames(benchmark::State& state, const Run& run, Frame&& frame) {
    const int count = static_cast<int>(state.range(0));
    unsigned int sprite = demoGlState();
    SpreadEmitter emitter(count);
    run.setUp(&emitter.particles);
    for (int i = 0; i < kWarmUpFrames; ++i)
        frame(&sprite, &emitter.particles);

    glintkit_support::startCountingAllocations();
    for (auto _ : state) {
        if (run.scatterEachFrame) {
            state.PauseTiming();
            emitter.scatter();
            run.beforeFrame(&emitter.particles);
            state.ResumeTiming();
        }
        frame(&sprite, &emitter.particles);
    }
    const glintkit_support::AllocationCount allocated = glintkit_support::stopCountingAllocations();
    setCounters(state, count, allocated.bytes);
}

void updateAll(Motewerk::Particles* particles) {
    for (Motewerk::Particle* p = particles->head; p != nullptr; p = p->next) {
        if (p->active) {
            particles->current = p;
            Motewerk::UpdateParticle(particles);
        }
    }
}

// Lives too long to run out during a run.
void makeEndless(Motewerk::Particles* particles) {
    for (Motewerk::Particle* p = particles->head; p != nullptr; p = p->next)
        p->life = p->lifeSpan = 1 << 30;
}

// Exactly the GL calls DrawParticle makes for one particle, with no library code between
// them: what the per-particle design cannot go below.
void drawLikeDrawParticle(const unsigned int* texture, const Motewerk::Particle& p) {
    const float left = static_cast<float>(-static_cast<double>(p.width) / 2.0);
    const float right = static_cast<float>(static_cast<double>(p.width) / 2.0);
    const float bottom = static_cast<float>(-static_cast<double>(p.height) / 2.0);
    const float top = static_cast<float>(static_cast<double>(p.height) / 2.0);
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, *texture);
    glTranslatef(p.x, p.y, p.z);
    glColor4f(p.r, p.g, p.b, p.a);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(left, bottom);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(left, top);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(right, bottom);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(right, top);
    glEnd();
    glLoadIdentity();
    glPopAttrib();
}

}  // namespace

void generateParticleFrame(benchmark::State& state) {
    runFrames(state, {true, nothing, nothing},
              [](unsigned int* texture, Motewerk::Particles* particles) {
                  Motewerk::GenerateParticle(texture, particles);
                  glFinish();
              });
}

// The particles are updated outside the timing, so the loop draws them in the very state that
// GenerateParticle draws them in.
void floorFrame(benchmark::State& state) {
    runFrames(state, {true, updateAll, nothing},
              [](unsigned int* texture, Motewerk::Particles* particles) {
                  for (const Motewerk::Particle* p = particles->head; p != nullptr; p = p->next) {
                      if (p->active)
                          drawLikeDrawParticle(texture, *p);
                  }
                  glFinish();
              });
}

void updateFrame(benchmark::State& state) {
    runFrames(state, {false, nothing, nothing},
              [](unsigned int*, Motewerk::Particles* particles) { updateAll(particles); });
}

void updateWithoutRespawnFrame(benchmark::State& state) {
    runFrames(state, {false, nothing, makeEndless},
              [](unsigned int*, Motewerk::Particles* particles) { updateAll(particles); });
}

void batchedFrame(benchmark::State& state) {
    runFrames(state, {true, nothing, nothing},
              [](unsigned int* texture, Motewerk::Particles* particles) {
                  Motewerk::GenerateBatchedParticle(texture, particles);
                  glFinish();
              });
}

}  // namespace glintkit_bench
