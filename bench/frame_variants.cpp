/*
 * Supplies the frame bodies that the timed benchmarks and the callgrind driver share. Frames that
 * draw end with glFinish, so that GL's work falls inside the measured span, while the quad frames
 * make no GL calls of their own and hand their result to DoNotOptimize. floorFrame draws particles
 * as it finds them, so its callers run updateAll first.
 */
#include "frame_variants.h"

#include <GL/gl.h>

#include <benchmark/benchmark.h>

#include <vector>

namespace glintkit_bench {
namespace {

void drawLikeDrawParticle(const unsigned int* texture, const Motewerk::Particle& p) {
    // The corners lie around the particle's centre: a width of 5 gives -2.5 and 2.5.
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
    // Undoes the glTranslatef above; otherwise the offsets would add up from one particle to the
    // next. This holds because demoGlState leaves the matrix at identity.
    glLoadIdentity();
    glPopAttrib();
}

}  // namespace

void generateParticleFrame(unsigned int* texture, Motewerk::Particles* particles) {
    Motewerk::GenerateParticle(texture, particles);
    glFinish();
}

void floorFrame(const unsigned int* texture, const Motewerk::Particles* particles) {
    for (const Motewerk::Particle* p = particles->head; p != nullptr; p = p->next) {
        if (p->active)
            drawLikeDrawParticle(texture, *p);
    }
    glFinish();
}

void batchedFrame(unsigned int* texture, Motewerk::Particles* particles) {
    Motewerk::GenerateBatchedParticle(texture, particles);
    glFinish();
}

void quadsFrame(unsigned int*, Motewerk::Particles* particles) {
    // Kept between calls and only ever enlarged, so after the warm-up frames have sized it for a
    // count, the measured frames allocate nothing here.
    static std::vector<Motewerk::ParticleVertex> quads;
    const std::size_t room = static_cast<std::size_t>(particles->particleCount);
    if (quads.size() < room * Motewerk::kVerticesPerQuad)
        quads.resize(room * Motewerk::kVerticesPerQuad);
    benchmark::DoNotOptimize(
        Motewerk::GenerateParticleQuads(quads.data(), static_cast<int>(room), particles));
    // Makes the compiler treat the vertices in memory as read, so that their writes count as
    // needed.
    benchmark::ClobberMemory();
}

void quadsWalkFrame(unsigned int*, Motewerk::Particles* particles) {
    benchmark::DoNotOptimize(Motewerk::GenerateParticleQuads(nullptr, 0, particles));
}

void updateAll(Motewerk::Particles* particles) {
    for (Motewerk::Particle* p = particles->head; p != nullptr; p = p->next) {
        if (p->active) {
            // UpdateParticle is given the pool, not a particle, so current has to name the one to
            // update before each call.
            particles->current = p;
            Motewerk::UpdateParticle(particles);
        }
    }
}

void makeEndless(Motewerk::Particles* particles) {
    // 1 << 30 is 1,073,741,824, which still fits a 32-bit signed integer. Setting both fields
    // keeps life within its span.
    for (Motewerk::Particle* p = particles->head; p != nullptr; p = p->next)
        p->life = p->lifeSpan = 1 << 30;
}

}  // namespace glintkit_bench
