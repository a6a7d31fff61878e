// The emitter record's lifetime: construction, destruction, copy construction and assignment.
#include <glintkit/glintkit.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "allocation_counter.h"
#include "emitter_expectations.h"

using Motewerk::Particle;
using Motewerk::Particles;

namespace {

using glintkit_support::liveAllocations;
using glintkit_test::expectSameConfiguration;
using glintkit_test::expectSameParticle;
using glintkit_test::indexIn;
using glintkit_test::listOf;
using glintkit_test::nth;

// Builds a pool of count particles with every configuration member set to a value of its own.
void populate(Particles* e, int count, int originX) {
    // A fatal assertion returns from this helper only, so if the build fails, the calling test
    // still goes on with whatever e holds.
    ASSERT_EQ(Motewerk::kResultDone,
              Motewerk::InitParticle(50, 40, count, 0.25f, 5, {originX, 20, 3, 1}, {1.0f, 0.5f},
                                     {0.75f, 0.125f}, {0.25f, 0.0f}, 0.875f, {10, 20}, {2, 4}, 7,
                                     true, e));
}

// Gives the particles states that a build alone would not: some active, varied positions.
void varyParticles(Particles* e) {
    // The changes depend on the position i, so neighbours differ: particle 0 stays where it was
    // and is active, particle 1 moves right by 1, loses 1 of life and is inactive. A copy that
    // mixed up the order would then show.
    int i = 0;
    for (Particle* p = e->head; p != nullptr; p = p->next, ++i) {
        p->active = i % 2 == 0;
        p->x += static_cast<float>(i);
        p->life -= i;
    }
}

// copy holds its own duplicate of source's list: same particles in the same order, current and
// newest at the corresponding copies, and no node shared with source.
void expectDuplicate(const Particles& source, const Particles& copy) {
    expectSameConfiguration(source, copy);
    const std::vector<const Particle*> from = listOf(source);
    const std::vector<const Particle*> to = listOf(copy);
    // The loop below indexes both vectors with the same i, so different lengths have to stop here.
    ASSERT_EQ(from.size(), to.size());
    for (std::size_t i = 0; i < from.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "particle " << i);
        EXPECT_NE(from[i], to[i]);
        expectSameParticle(*from[i], *to[i]);
        // Compares the copied node with the whole source list, not just its counterpart, so a node
        // shared at another position is caught too.
        for (const Particle* p : from)
            EXPECT_NE(p, to[i]);
    }
    // The cursors point into different lists and cannot be equal as addresses, so their positions
    // are compared instead.
    EXPECT_EQ(indexIn(source, source.current), indexIn(copy, copy.current));
    EXPECT_EQ(indexIn(source, source.newest), indexIn(copy, copy.newest));
    EXPECT_EQ(source.head == nullptr, copy.head == nullptr);
}

TEST(ParticlesConstructor, ZeroesEveryMember) {
    // Construct over storage full of other bytes, so nothing is zero by accident.
    alignas(Particles) unsigned char storage[sizeof(Particles)];
    std::memset(storage, 0xA5, sizeof storage);
    // Placement new runs the constructor on the filled bytes and allocates nothing itself.
    Particles* e = new (storage) Particles();

    EXPECT_EQ(0, e->maxLife);
    EXPECT_EQ(0, e->minLife);
    EXPECT_EQ(0, e->particleCount);
    EXPECT_EQ(0, e->maxSize);
    EXPECT_EQ(0.0f, e->gravity);
    EXPECT_EQ(0.0f, e->red.start);
    EXPECT_EQ(0.0f, e->red.end);
    EXPECT_EQ(0.0f, e->green.start);
    EXPECT_EQ(0.0f, e->green.end);
    EXPECT_EQ(0.0f, e->blue.start);
    EXPECT_EQ(0.0f, e->blue.end);
    EXPECT_EQ(0, e->maxVelocity.x);
    EXPECT_EQ(0, e->maxVelocity.y);
    EXPECT_EQ(0, e->minVelocity.x);
    EXPECT_EQ(0, e->minVelocity.y);
    EXPECT_EQ(0.0f, e->drag);
    EXPECT_EQ(0, e->origin.x);
    EXPECT_EQ(0, e->origin.y);
    EXPECT_EQ(0, e->origin.z);
    EXPECT_EQ(0, e->origin.w);
    EXPECT_EQ(0.0f, e->alpha);
    EXPECT_FALSE(e->userFlag);
    EXPECT_EQ(0.0f, e->emitInterval);
    EXPECT_EQ(0, e->emitCounter);
    EXPECT_EQ(nullptr, e->head);
    EXPECT_EQ(nullptr, e->current);
    EXPECT_EQ(nullptr, e->newest);

    // An object made by placement new has to be destroyed by hand. With no list to free, the
    // destructor must leave the count of live allocations as it is.
    const long before = liveAllocations();
    e->~Particles();
    EXPECT_EQ(before, liveAllocations());
}

TEST(ParticlesDestructor, FreesEveryParticleOfThePool) {
    // The baseline is taken outside the inner block, whose end runs the destructor before the last
    // count. Each particle is one allocation, so the pool adds 50 and its destruction takes them
    // away again.
    const long before = liveAllocations();
    {
        Particles e;
        populate(&e, 50, 320);
        EXPECT_EQ(before + 50, liveAllocations());
    }
    EXPECT_EQ(before, liveAllocations());
}

TEST(ParticlesCopy, ConstructionDuplicatesThePool) {
    Particles source;
    populate(&source, 6, 320);
    varyParticles(&source);
    source.emitCounter = 3;
    source.current = nth(source, 2);

    // Counted after the source is built, so the difference of 6 is the copy's own nodes alone.
    const long before = liveAllocations();
    Particles copy(source);
    EXPECT_EQ(before + 6, liveAllocations());
    expectDuplicate(source, copy);
}

TEST(ParticlesCopy, KeepsNullAndMovedCursors) {
    Particles source;
    populate(&source, 4, 320);
    // Neither cursor can be worked out from the list here: current is null although there are
    // particles, and newest is the head. The copy has to translate what the source holds.
    source.current = nullptr;
    source.newest = source.head;
    Particles copy(source);
    expectDuplicate(source, copy);
    EXPECT_EQ(nullptr, copy.current);
    EXPECT_EQ(copy.head, copy.newest);
}

TEST(ParticlesCopy, OfAnEmptyRecordIsEmpty) {
    Particles source;
    // Two configuration values are set without a pool, to show that they are carried over even
    // when there is no list to duplicate.
    source.maxLife = 9;
    source.drag = 0.5f;
    const long before = liveAllocations();
    Particles copy(source);
    EXPECT_EQ(before, liveAllocations());
    expectDuplicate(source, copy);
    EXPECT_EQ(nullptr, copy.head);
    EXPECT_EQ(nullptr, copy.current);
    EXPECT_EQ(nullptr, copy.newest);
}

TEST(ParticlesCopy, CopiesAreIndependent) {
    // Held by pointer so that the source can be destroyed in the middle of the test while a copy
    // lives on.
    auto source = std::make_unique<Particles>();
    populate(source.get(), 5, 320);
    Particles copy(*source);

    copy.head->x = -100.0f;
    copy.head->next->active = true;
    EXPECT_NE(-100.0f, source->head->x);
    EXPECT_FALSE(source->head->next->active);

    // Releases the copy's list early; the copy's destructor still runs at the end of the test.
    Motewerk::DeleteParticle(&copy);
    ASSERT_EQ(5u, listOf(*source).size());

    // The source's particles outlive the copy's, and a new copy outlives the source.
    Particles second(*source);
    // From here on, a node that second shared with the source would be read after it was freed.
    source.reset();
    ASSERT_EQ(5u, listOf(second).size());
    EXPECT_EQ(320.0f, nth(second, 4)->x);
}

TEST(ParticlesAssignment, ReplacesThePoolWithADuplicate) {
    Particles source;
    populate(&source, 5, 320);
    varyParticles(&source);
    source.current = nth(source, 1);

    Particles target;
    // The old pool differs in length and origin from the source's, so leftovers of it would show.
    populate(&target, 7, 100);
    const long before = liveAllocations();
    Particles& result = (target = source);
    EXPECT_EQ(&target, &result);
    // The old 7 particles go and 5 new ones come, so the total ends 2 below the baseline, which
    // already includes both pools.
    EXPECT_EQ(before - 7 + 5, liveAllocations());
    expectDuplicate(source, target);

    target.head->y = 999.0f;
    EXPECT_NE(999.0f, source.head->y);
}

TEST(ParticlesAssignment, OfAnEmptyRecordFreesThePool) {
    Particles source;
    // The count says 12 but there is no list. The drop by exactly 7 below shows that assignment
    // follows the list and builds nothing from the count.
    source.particleCount = 12;
    Particles target;
    populate(&target, 7, 100);
    const long before = liveAllocations();
    target = source;
    EXPECT_EQ(before - 7, liveAllocations());
    expectDuplicate(source, target);
    EXPECT_EQ(nullptr, target.head);
    EXPECT_EQ(nullptr, target.current);
    EXPECT_EQ(nullptr, target.newest);
}

TEST(ParticlesAssignment, SelfAssignmentKeepsEverything) {
    Particles e;
    populate(&e, 4, 320);
    varyParticles(&e);
    e.current = nth(e, 1);
    glintkit_test::EmitterState before;
    glintkit_test::captureState(e, &before);
    const long allocations = liveAllocations();

    // Compilers can warn about a plain e = e; assigning through a reference reaches the same
    // operator without that.
    Particles& alias = e;
    e = alias;
    // The count would also balance if the pool were freed and built anew, so the state is compared
    // as well.
    EXPECT_EQ(allocations, liveAllocations());
    glintkit_test::expectUnchanged(before, e);
}

}  // namespace
