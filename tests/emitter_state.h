// Comparing emitters member by member: configuration, list pointers and every particle.
#ifndef GLINTKIT_TESTS_EMITTER_STATE_H
#define GLINTKIT_TESTS_EMITTER_STATE_H

#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <vector>

#include "emitter_list.h"

namespace glintkit_test {

// Every member except the three list pointers.
inline void expectSameConfiguration(const Motewerk::Particles& expected,
                                    const Motewerk::Particles& actual) {
    // Floats are compared exactly, without a tolerance, so a value that is off by its last bit
    // fails. EXPECT rather than ASSERT lets one run report every member that differs.
    EXPECT_EQ(expected.maxLife, actual.maxLife);
    EXPECT_EQ(expected.minLife, actual.minLife);
    EXPECT_EQ(expected.particleCount, actual.particleCount);
    EXPECT_EQ(expected.maxSize, actual.maxSize);
    EXPECT_EQ(expected.gravity, actual.gravity);
    EXPECT_EQ(expected.red.start, actual.red.start);
    EXPECT_EQ(expected.red.end, actual.red.end);
    EXPECT_EQ(expected.green.start, actual.green.start);
    EXPECT_EQ(expected.green.end, actual.green.end);
    EXPECT_EQ(expected.blue.start, actual.blue.start);
    EXPECT_EQ(expected.blue.end, actual.blue.end);
    EXPECT_EQ(expected.maxVelocity.x, actual.maxVelocity.x);
    EXPECT_EQ(expected.maxVelocity.y, actual.maxVelocity.y);
    EXPECT_EQ(expected.minVelocity.x, actual.minVelocity.x);
    EXPECT_EQ(expected.minVelocity.y, actual.minVelocity.y);
    EXPECT_EQ(expected.drag, actual.drag);
    EXPECT_EQ(expected.origin.x, actual.origin.x);
    EXPECT_EQ(expected.origin.y, actual.origin.y);
    EXPECT_EQ(expected.origin.z, actual.origin.z);
    EXPECT_EQ(expected.origin.w, actual.origin.w);
    EXPECT_EQ(expected.alpha, actual.alpha);
    EXPECT_EQ(expected.userFlag, actual.userFlag);
    EXPECT_EQ(expected.emitInterval, actual.emitInterval);
    // The counter moves as frames run, so two emitters set up alike but stepped a different number
    // of frames can differ here.
    EXPECT_EQ(expected.emitCounter, actual.emitCounter);
}

// Every member except next.
inline void expectSameParticle(const Motewerk::Particle& expected,
                               const Motewerk::Particle& actual) {
    // Leaving out next lets particles from two separate lists be compared; expectUnchanged checks
    // the linking through the order of the nodes instead.
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
    EXPECT_EQ(expected.vx, actual.vx);
    EXPECT_EQ(expected.vy, actual.vy);
    EXPECT_EQ(expected.life, actual.life);
    EXPECT_EQ(expected.lifeSpan, actual.lifeSpan);
    EXPECT_EQ(expected.width, actual.width);
    EXPECT_EQ(expected.height, actual.height);
    EXPECT_EQ(expected.r, actual.r);
    EXPECT_EQ(expected.g, actual.g);
    EXPECT_EQ(expected.b, actual.b);
    EXPECT_EQ(expected.a, actual.a);
    EXPECT_EQ(expected.active, actual.active);
}

// Everything an operation on an emitter could change, kept for a later comparison.
struct EmitterState {
    Motewerk::Particles configuration;  // list pointers stay null: it owns no particles
    const Motewerk::Particle* head = nullptr;
    const Motewerk::Particle* current = nullptr;
    const Motewerk::Particle* newest = nullptr;
    // The two vectors run in parallel: values[i] is a copy of what nodes[i] pointed to at the
    // capture. The addresses serve only for comparison, and the copies keep the old values when
    // the particles are later changed in place.
    std::vector<const Motewerk::Particle*> nodes;
    std::vector<Motewerk::Particle> values;
};

// Copies member by member instead of assigning the whole emitter, which keeps the list pointers of
// configuration null. A member added to Particles has to be added here and in
// expectSameConfiguration, or a change to it goes unnoticed.
inline void captureState(const Motewerk::Particles& emitter, EmitterState* state) {
    Motewerk::Particles& c = state->configuration;
    c.maxLife = emitter.maxLife;
    c.minLife = emitter.minLife;
    c.particleCount = emitter.particleCount;
    c.maxSize = emitter.maxSize;
    c.gravity = emitter.gravity;
    c.red = emitter.red;
    c.green = emitter.green;
    c.blue = emitter.blue;
    c.maxVelocity = emitter.maxVelocity;
    c.minVelocity = emitter.minVelocity;
    c.drag = emitter.drag;
    c.origin = emitter.origin;
    c.alpha = emitter.alpha;
    c.userFlag = emitter.userFlag;
    c.emitInterval = emitter.emitInterval;
    c.emitCounter = emitter.emitCounter;
    state->head = emitter.head;
    state->current = emitter.current;
    state->newest = emitter.newest;
    state->nodes = listOf(emitter);
    // A state may be captured into again: without the clear, old copies would stay in front and
    // values[i] would no longer belong to nodes[i].
    state->values.clear();
    for (const Motewerk::Particle* p : state->nodes)
        state->values.push_back(*p);
}

// The emitter is exactly as captured: same members, same nodes at the same addresses, linked in
// the same order, each holding the same values.
inline void expectUnchanged(const EmitterState& before, const Motewerk::Particles& after) {
    expectSameConfiguration(before.configuration, after);
    // These are comparisons of addresses, so a list rebuilt with equal values in other nodes still
    // fails.
    EXPECT_EQ(before.head, after.head);
    EXPECT_EQ(before.current, after.current);
    EXPECT_EQ(before.newest, after.newest);
    const std::vector<const Motewerk::Particle*> nodes = listOf(after);
    // Has to be an ASSERT: the loop below indexes before.values by the new list's length, which is
    // within range only when both lists match. With 3 nodes captured and 4 found, i = 3 would read
    // past the end. It ends this function only; the calling test goes on.
    ASSERT_EQ(before.nodes, nodes);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "particle " << i);
        expectSameParticle(before.values[i], *nodes[i]);
    }
}

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_EMITTER_STATE_H
