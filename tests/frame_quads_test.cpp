// GenerateParticleQuads: the frame's quads as the records hold the particles, the layout that
// other renderers read, and a frame that runs whole however small the caller's array is.
#include <glintkit/glintkit.h>
#include <glintkit_support/stdout_capture.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "emitter_list.h"
#include "emitter_setup.h"

namespace {

using Motewerk::ParticleVertex;

int configureQuietly(const glintkit_test::EmitterSetup& setup, Motewerk::Particles* emitter) {
    glintkit_support::StdoutCapture quiet(glintkit_support::StdoutCapture::Caught::Dropped);
    return glintkit_test::configure(setup, emitter);
}

// An emitter whose particles are all in play and live far longer than any test runs, so that a
// frame draws no random value and a copy of the emitter runs exactly the same frames.
void buildLongLived(Motewerk::Particles* emitter, int count) {
    glintkit_test::EmitterSetup setup;
    setup.particleCount = count;
    setup.maxLife = setup.minLife = 100000;
    setup.maxVelocity = {30, 20};
    setup.minVelocity = {10, 10};
    ASSERT_EQ(configureQuietly(setup, emitter), Motewerk::kResultDone);
    for (Motewerk::Particle* p : glintkit_test::nodesOf(*emitter))
        p->active = true;
}

std::string recordsOf(const Motewerk::Particles& emitter) {
    std::string text;
    for (const Motewerk::Particle* p : glintkit_test::listOf(emitter)) {
        text += std::to_string(p->x) + " " + std::to_string(p->y) + " " + std::to_string(p->vx) +
                " " + std::to_string(p->life) + " " + std::to_string(p->r) + " " +
                std::to_string(p->a) + (p->active ? " on\n" : " off\n");
    }
    return text + std::to_string(emitter.emitCounter);
}

// ---------------------------------------------------------------------------------------------
// Layout and corners
// ---------------------------------------------------------------------------------------------

TEST(ParticleVertex, LayoutIsTheDocumentedOne) {
    EXPECT_EQ(sizeof(ParticleVertex), 28u);
    EXPECT_EQ(offsetof(ParticleVertex, x), 0u);
    EXPECT_EQ(offsetof(ParticleVertex, y), 4u);
    EXPECT_EQ(offsetof(ParticleVertex, s), 8u);
    EXPECT_EQ(offsetof(ParticleVertex, t), 10u);
    EXPECT_EQ(offsetof(ParticleVertex, r), 12u);
    EXPECT_EQ(offsetof(ParticleVertex, a), 24u);
    const int expected[6] = {0, 2, 1, 0, 3, 2};
    EXPECT_EQ(std::memcmp(Motewerk::kQuadTriangleIndices, expected, sizeof expected), 0);
}

// The particle's square: size 5 at (320, 100) covers 317.5 ... 322.5 by 97.5 ... 102.5, going
// round from the bottom left, in the particle's colour as it holds it (outside [0, 1] too).
TEST(GenerateParticleQuads, WritesTheSquareDrawParticleDrawsAtTheParticlesPlace) {
    Motewerk::Particles emitter;
    glintkit_test::EmitterSetup setup;
    setup.particleCount = 1;
    setup.maxLife = setup.minLife = 1000;
    setup.origin = {320, 100, 7, 1};
    setup.maxVelocity = setup.minVelocity = {0, 0};
    setup.drag = 0;
    ASSERT_EQ(configureQuietly(setup, &emitter), Motewerk::kResultDone);
    Motewerk::Particle* p = emitter.head;
    p->width = p->height = 5;
    p->active = true;
    p->r = 1.25f;
    p->g = -0.5f;
    p->b = 0.125f;
    p->a = 0.75f;
    // One colour step of the frame: red 0.25 - 1 over 1000 frames, and so on.
    ASSERT_EQ(p->lifeSpan, 1000);

    std::vector<ParticleVertex> quad(4);
    ASSERT_EQ(Motewerk::GenerateParticleQuads(quad.data(), 1, &emitter), 1);
    const float r = p->r, g = p->g, b = p->b, a = p->a;
    EXPECT_FLOAT_EQ(r, 1.25f - 0.75f / 1000);
    struct Corner {
        float x, y;
        short s, t;
    };
    const Corner corners[4] = {{317.5f, 97.5f, 0, 0},
                               {317.5f, 102.5f, 0, 1},
                               {322.5f, 102.5f, 1, 1},
                               {322.5f, 97.5f, 1, 0}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("corner " + std::to_string(i));
        EXPECT_EQ(quad[i].x, corners[i].x);
        EXPECT_EQ(quad[i].y, corners[i].y);
        EXPECT_EQ(quad[i].s, corners[i].s);
        EXPECT_EQ(quad[i].t, corners[i].t);
        EXPECT_EQ(quad[i].r, r);
        EXPECT_EQ(quad[i].g, g);
        EXPECT_EQ(quad[i].b, b);
        EXPECT_EQ(quad[i].a, a);
    }
}

// Half a size as the drawing computes it, the size divided by 2 in double and rounded to float:
// exact up to 2^24, then rounded to the nearest even float. A still particle at the origin.
TEST(GenerateParticleQuads, HalfSizesRoundAsTheDrawingRoundsThem) {
    struct Row {
        std::int32_t size;
        float half;
    };
    const Row rows[] = {{1, 0.5f},
                        {5, 2.5f},
                        {16777215, 8388607.5f},
                        {16777217, 8388608.0f},
                        {16777219, 8388610.0f},
                        {2147483647, 1073741824.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        Motewerk::Particles emitter;
        glintkit_test::EmitterSetup setup;
        setup.particleCount = 1;
        setup.maxLife = setup.minLife = 1000;
        setup.origin = {0, 0, 0, 1};
        setup.maxVelocity = setup.minVelocity = {0, 0};
        ASSERT_EQ(configureQuietly(setup, &emitter), Motewerk::kResultDone);
        emitter.head->width = emitter.head->height = row.size;
        emitter.head->active = true;
        ParticleVertex quad[4];
        ASSERT_EQ(Motewerk::GenerateParticleQuads(quad, 1, &emitter), 1);
        EXPECT_EQ(quad[0].x, -row.half);
        EXPECT_EQ(quad[0].y, -row.half);
        EXPECT_EQ(quad[2].x, row.half);
        EXPECT_EQ(quad[2].y, row.half);
    }
}

// ---------------------------------------------------------------------------------------------
// Against the records, frame by frame
// ---------------------------------------------------------------------------------------------

// Every frame's quads are the particles that were active when it began, in list order, each
// as the frame left it; the particle the frame activates has none until the next frame.
TEST(GenerateParticleQuads, QuadsAreTheUpdatedParticlesAsTheRecordsHoldThem) {
    Motewerk::Particles emitter;
    ASSERT_EQ(configureQuietly(glintkit_test::EmitterSetup{}, &emitter), Motewerk::kResultDone);
    std::vector<ParticleVertex> quads(50 * 4);
    // 120 frames: every particle joins, and the first ones fade and respawn.
    for (int frame = 0; frame < 120; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        std::vector<const Motewerk::Particle*> drawn;
        for (const Motewerk::Particle* p : glintkit_test::listOf(emitter)) {
            if (p->active)
                drawn.push_back(p);
        }
        const int count = Motewerk::GenerateParticleQuads(quads.data(), 50, &emitter);
        ASSERT_EQ(count, static_cast<int>(drawn.size()));
        EXPECT_EQ(count, std::min(frame, 50));
        for (int i = 0; i < count; ++i) {
            const Motewerk::Particle& p = *drawn[static_cast<std::size_t>(i)];
            const ParticleVertex* q = &quads[static_cast<std::size_t>(i) * 4];
            const float half = static_cast<float>(p.width / 2.0);
            ASSERT_EQ(q[0].x, p.x - half) << "quad " << i;
            ASSERT_EQ(q[2].x, p.x + half) << "quad " << i;
            ASSERT_EQ(q[0].y, p.y - half) << "quad " << i;
            ASSERT_EQ(q[1].y, p.y + half) << "quad " << i;
            ASSERT_EQ(q[3].a, p.a) << "quad " << i;
            ASSERT_EQ(q[1].g, p.g) << "quad " << i;
        }
    }
}

// A frame leaves out the subtraction of a zero gravity, which gives every y back unchanged,
// except under downward rounding: there +0 - +0 is -0, so a particle standing at height +0
// must still turn to -0, as UpdateParticle turns it.
TEST(GenerateParticleQuads, ZeroGravityUnderEachRoundingGivesUpdateParticlesHeights) {
    for (const int rounding : {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
        SCOPED_TRACE("rounding " + std::to_string(rounding));
        glintkit_test::EmitterSetup setup;
        setup.particleCount = 8;
        setup.maxLife = setup.minLife = 100000;
        setup.maxVelocity = {10, 0};  // no vertical speed: y stays at the origin's 0
        setup.minVelocity = {5, 0};
        setup.origin = {320, 0, 0, 1};
        Motewerk::Particles framed;
        ASSERT_EQ(configureQuietly(setup, &framed), Motewerk::kResultDone);
        for (Motewerk::Particle* p : glintkit_test::nodesOf(framed))
            p->active = true;
        Motewerk::Particles stepped(framed);
        std::vector<ParticleVertex> quads(8 * 4);

        ASSERT_EQ(std::fesetround(rounding), 0);
        for (int frame = 0; frame < 3; ++frame) {
            Motewerk::GenerateParticleQuads(quads.data(), 8, &framed);
            for (Motewerk::Particle* p : glintkit_test::nodesOf(stepped)) {
                stepped.current = p;
                Motewerk::UpdateParticle(&stepped);
            }
        }
        std::fesetround(FE_TONEAREST);

        const std::vector<Motewerk::Particle*> a = glintkit_test::nodesOf(framed);
        const std::vector<Motewerk::Particle*> b = glintkit_test::nodesOf(stepped);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(std::signbit(a[i]->y), std::signbit(b[i]->y)) << "particle " << i;
            EXPECT_EQ(std::memcmp(&a[i]->x, &b[i]->x, 5 * sizeof(float)), 0) << "particle " << i;
        }
        EXPECT_EQ(std::signbit(a[0]->y), rounding == FE_DOWNWARD);
    }
}

// ---------------------------------------------------------------------------------------------
// The caller's array
// ---------------------------------------------------------------------------------------------

// Rows: room for fewer quads than particles in play, none at all (with and without an array),
// a negative count, and exactly enough. The frame runs whole every time: the records end as
// those of a copy of the emitter given room for every quad.
TEST(GenerateParticleQuads, ArrayTooSmallGetsTheFirstQuadsAndTheFrameStillRunsWhole) {
    struct Row {
        const char* name;
        int maxQuads;
        bool array;
        int written;
    };
    const Row rows[] = {{"room for 3 of 20", 3, true, 3},
                        {"room for none", 0, true, 0},
                        {"no array", 0, false, 0},
                        {"negative room", -5, true, 0},
                        {"room for all", 20, true, 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Motewerk::Particles emitter;
        buildLongLived(&emitter, 20);
        Motewerk::Particles full = emitter;
        std::vector<ParticleVertex> fullQuads(20 * 4);
        ASSERT_EQ(Motewerk::GenerateParticleQuads(fullQuads.data(), 20, &full), 20);

        // A guard of marked corners after the room, which must stay as it was.
        const std::size_t room = static_cast<std::size_t>(std::max(row.maxQuads, 0)) * 4;
        ParticleVertex mark{};
        mark.x = -12345.0f;
        std::vector<ParticleVertex> quads(room + 8, mark);
        ParticleVertex* array = row.array ? quads.data() : nullptr;
        EXPECT_EQ(Motewerk::GenerateParticleQuads(array, row.maxQuads, &emitter), row.written);
        EXPECT_EQ(recordsOf(emitter), recordsOf(full));
        EXPECT_EQ(std::memcmp(quads.data(), fullQuads.data(),
                              static_cast<std::size_t>(row.written) * 4 * sizeof(ParticleVertex)),
                  0);
        for (std::size_t i = static_cast<std::size_t>(row.written) * 4; i < quads.size(); ++i)
            ASSERT_EQ(quads[i].x, mark.x) << "corner " << i << " was written";
    }
}

// ---------------------------------------------------------------------------------------------
// Against the library's own single-particle calls
// ---------------------------------------------------------------------------------------------

// The frame of an emitter whose particles are all in play, as UpdateParticle makes it (one
// srand per respawn), each particle's quad written from its record as DrawParticle places the
// square, while there is room. \returns the number of quads.
int frameByUpdateParticle(ParticleVertex* quads, int room, Motewerk::Particles* emitter) {
    int written = 0;
    for (Motewerk::Particle* p : glintkit_test::nodesOf(*emitter)) {
        if (!p->active)
            continue;
        emitter->current = p;
        Motewerk::UpdateParticle(emitter);
        if (written == room)
            continue;
        const float halfWidth = static_cast<float>(p->width / 2.0);
        const float halfHeight = static_cast<float>(p->height / 2.0);
        const float left = p->x - halfWidth;
        const float right = p->x + halfWidth;
        const float bottom = p->y - halfHeight;
        const float top = p->y + halfHeight;
        const ParticleVertex corners[4] = {{left, bottom, 0, 0, p->r, p->g, p->b, p->a},
                                           {left, top, 0, 1, p->r, p->g, p->b, p->a},
                                           {right, top, 1, 1, p->r, p->g, p->b, p->a},
                                           {right, bottom, 1, 0, p->r, p->g, p->b, p->a}};
        std::memcpy(quads + written * 4, corners, sizeof corners);
        ++written;
    }
    emitter->current = nullptr;
    return written;
}

// Every member of every particle, by its bits.
std::vector<unsigned char> bitsOf(const Motewerk::Particles& emitter) {
    std::vector<unsigned char> bits;
    for (const Motewerk::Particle* p : glintkit_test::listOf(emitter)) {
        Motewerk::Particle copy{};
        std::memcpy(&copy, p, sizeof copy);
        copy.next = nullptr;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&copy);
        bits.insert(bits.end(), bytes, bytes + offsetof(Motewerk::Particle, active) + 1);
        bits.insert(bits.end(), bytes + offsetof(Motewerk::Particle, next), bytes + sizeof copy);
    }
    return bits;
}

// Rows: many respawns in one frame (more than a frame holds back at once), room running out
// among them or before the first particle, sizes that halve to odd halves, to zero and to
// negative and very large values written by the caller, gravity, drag and negative speeds, each
// rounding direction. Each frame's quads, records, spawn counter and the caller's next rand()
// are those of the frame that UpdateParticle makes, byte for byte.
TEST(GenerateParticleQuads, GivesTheFrameUpdateParticleMakesByteForByte) {
    struct Row {
        const char* name;
        glintkit_test::EmitterSetup setup;
        int room;  // -1: the whole pool
        int rounding;
        bool oddSizes;  // sizes 0, -3, -4 and 2^24 + 1 written into some records
    };
    glintkit_test::EmitterSetup burst;
    burst.particleCount = 3000;
    burst.alpha = 0.1f;  // a fade of two frames: about 70 respawns a frame
    glintkit_test::EmitterSetup drifting = burst;
    drifting.gravity = 0.05f;
    drifting.maxSize = 9;
    drifting.maxVelocity = {-10, 9};
    drifting.minVelocity = {-3, 2};
    drifting.drag = 7;
    const Row rows[] = {
        {"many respawns, room for all", burst, -1, FE_TONEAREST, false},
        {"room running out among them", burst, 1234, FE_TONEAREST, false},
        {"no room", burst, 0, FE_TONEAREST, false},
        {"caller's sizes", burst, -1, FE_TONEAREST, true},
        {"drift, drag, negative speeds", drifting, 2000, FE_TONEAREST, true},
        {"downward rounding", drifting, -1, FE_DOWNWARD, true},
        {"upward rounding", drifting, -1, FE_UPWARD, true},
        {"rounding toward zero", burst, -1, FE_TOWARDZERO, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Motewerk::Particles byQuads;
        ASSERT_EQ(configureQuietly(row.setup, &byQuads), Motewerk::kResultDone);
        glintkit_test::putAllInPlay(&byQuads);
        if (row.oddSizes) {
            const std::int32_t sizes[] = {0, -3, -4, (1 << 24) + 1};
            int i = 0;
            for (Motewerk::Particle* p : glintkit_test::nodesOf(byQuads)) {
                if (i % 7 == 0)
                    p->width = p->height = sizes[(i / 7) % 4];
                ++i;
            }
        }
        Motewerk::Particles byUpdates = byQuads;
        const int room = row.room < 0 ? row.setup.particleCount : row.room;
        const std::size_t corners = static_cast<std::size_t>(room) * 4 + 4;
        std::vector<ParticleVertex> quads(corners), expected(corners);
        const std::int32_t seed = Motewerk::spawnSeed();
        ASSERT_EQ(std::fesetround(row.rounding), 0);
        for (int frame = 0; frame < 6; ++frame) {
            SCOPED_TRACE("frame " + std::to_string(frame));
            Motewerk::setSpawnSeed(seed + frame * 1000);
            std::srand(77u + static_cast<unsigned int>(frame));
            const int expectedCount = frameByUpdateParticle(expected.data(), room, &byUpdates);
            const int expectedDraw = std::rand();
            const std::int32_t expectedSeed = Motewerk::spawnSeed();

            Motewerk::setSpawnSeed(seed + frame * 1000);
            std::srand(77u + static_cast<unsigned int>(frame));
            const int count = Motewerk::GenerateParticleQuads(quads.data(), room, &byQuads);
            const int draw = std::rand();
            ASSERT_EQ(count, expectedCount);
            ASSERT_EQ(std::memcmp(quads.data(), expected.data(),
                                  static_cast<std::size_t>(count) * 4 * sizeof(ParticleVertex)),
                      0);
            ASSERT_TRUE(bitsOf(byQuads) == bitsOf(byUpdates));
            ASSERT_EQ(Motewerk::spawnSeed(), expectedSeed);
            ASSERT_EQ(draw, expectedDraw);
        }
        std::fesetround(FE_TONEAREST);
    }
}

TEST(GenerateParticleQuads, EmitterWithoutPoolWritesNothing) {
    Motewerk::Particles empty;
    std::vector<ParticleVertex> quads(4);
    quads[0].x = 99.0f;
    EXPECT_EQ(Motewerk::GenerateParticleQuads(quads.data(), 1, &empty), 0);
    EXPECT_EQ(quads[0].x, 99.0f);
    EXPECT_EQ(empty.emitCounter, 0);
    EXPECT_EQ(empty.current, nullptr);
}

}  // namespace
