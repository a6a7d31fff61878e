#include "comparison_scenes.h"

#include <cstdint>
#include <cstring>

#include "egl_context.h"

namespace glintkit_test {
namespace {

using glintkit_support::kFrameHeight;
using glintkit_support::kFrameWidth;

void buildDemoEmitter(Motewerk::Particles* emitter) {
    Motewerk::InitParticle(50, 40, 50, 0.0f, 5, {320, 0, 0, 1}, {1.0f, 0.0f}, {1.0f, 1.0f},
                           {1.0f, 0.0f}, 1.0f, {0, 10}, {0, 8}, 1, false, emitter);
}

// A 10,000-particle emitter releasing one particle a frame from the window's centre, each with
// its own rolled speed up and to the right and a life short enough to fade and respawn.
void buildEmitter10k(Motewerk::Particles* emitter) {
    Motewerk::InitParticle(30, 10, 10000, 0.05f, 6, {320, 240, 0, 1}, {1.0f, 0.2f}, {0.4f, 1.0f},
                           {0.9f, 0.1f}, 1.0f, {60, 50}, {5, 5}, 3, false, emitter);
}

// Ten thousand particles, all in play from the first frame, scattered over the window by a
// fixed generator of our own (so the library's random sequence is left alone), flying with the
// speeds the spawns rolled; short lives make many of them fade and respawn within 50 frames.
void buildCrowd(Motewerk::Particles* emitter) {
    Motewerk::InitParticle(40, 10, 10000, 0.02f, 6, {60, 40, 0, 1}, {1.0f, 0.3f}, {0.6f, 1.0f},
                           {0.2f, 0.9f}, 0.9f, {60, 45}, {1, 1}, 2, false, emitter);
    std::uint32_t state = 12345;
    auto next = [&state](int range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>((state >> 8) % static_cast<std::uint32_t>(range));
    };
    for (Motewerk::Particle* p = emitter->head; p != nullptr; p = p->next) {
        p->x = next(kFrameWidth * 4) / 4.0f;
        p->y = next(kFrameHeight * 4) / 4.0f;
        p->active = true;
    }
}

// Particles at three depths under the demonstration's glOrtho(..., 0, 5): z 0 and -2 are drawn,
// z 1 lies outside and is clipped away. Respawns take the origin's z of -2, so runs of equal z
// come and go from frame to frame.
void buildDepths(Motewerk::Particles* emitter) {
    Motewerk::InitParticle(30, 10, 3000, 0.0f, 8, {320, 200, -2, 1}, {1.0f, 0.2f}, {0.4f, 1.0f},
                           {0.9f, 0.1f}, 1.0f, {40, 40}, {1, 1}, 2, false, emitter);
    const float depths[] = {0.0f, 0.0f, -2.0f, 1.0f, 1.0f, 0.0f, -2.0f};
    int i = 0;
    for (Motewerk::Particle* p = emitter->head; p != nullptr; p = p->next, ++i) {
        p->z = depths[i % 7];
        p->active = true;
    }
}

const Scene kScenes[] = {{"demo", 200, buildDemoEmitter},
                         {"emitter10k", 50, buildEmitter10k},
                         {"crowd", 50, buildCrowd},
                         {"depths", 60, buildDepths}};

}  // namespace

const Scene* findScene(const char* name) {
    for (const Scene& scene : kScenes) {
        if (std::strcmp(name, scene.name) == 0)
            return &scene;
    }
    return nullptr;
}

}  // namespace glintkit_test
