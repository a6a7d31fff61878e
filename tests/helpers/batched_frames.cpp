// Renders one of the comparison scenes with either frame call and writes what it drew to
// standard output, for batched_drawing_test to compare. Each rendering runs in a fresh process
// so that both start from the same spawn counter and so draw the same random values.
//
// Usage: batched_frames demo|emitter10k|crowd per-particle|batched
// Output, per frame: a text line "frame <result> <emitCounter> <index of current or -1>", then
// 640 x 480 RGBA8 pixels, bottom row first. After the last frame: "particles <count>" and one
// text line per particle in list order with every member in hexadecimal floating point.
#include <GL/gl.h>
#include <glintkit/glintkit.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "egl_context.h"
#include "emitter_list.h"
#include "sprite_texture.h"

namespace {

using glintkit_support::kFrameHeight;
using glintkit_support::kFrameWidth;

struct Scene {
    const char* name;
    int frames;
    void (*build)(Motewerk::Particles*);
};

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

const Scene kScenes[] = {{"demo", 200, buildDemoEmitter},
                         {"emitter10k", 50, buildEmitter10k},
                         {"crowd", 50, buildCrowd}};

void writeParticles(const Motewerk::Particles& emitter) {
    const std::vector<const Motewerk::Particle*> particles = glintkit_test::listOf(emitter);
    std::printf("particles %zu\n", particles.size());
    for (const Motewerk::Particle* p : particles) {
        std::printf("%a %a %a %a %a %d %d %d %d %a %a %a %a %d\n", p->x, p->y, p->z, p->vx, p->vy,
                    p->life, p->lifeSpan, p->width, p->height, p->r, p->g, p->b, p->a,
                    p->active ? 1 : 0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s demo|emitter10k|crowd per-particle|batched\n", argv[0]);
        return 2;
    }
    const Scene* scene = nullptr;
    for (const Scene& candidate : kScenes) {
        if (std::strcmp(argv[1], candidate.name) == 0)
            scene = &candidate;
    }
    const std::string call = argv[2];
    if (scene == nullptr || (call != "per-particle" && call != "batched")) {
        std::fprintf(stderr, "unknown scene or call: %s %s\n", argv[1], argv[2]);
        return 2;
    }
    const std::string error = glintkit_support::makeHeadlessContext();
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    glintkit_support::applyDemoState();
    unsigned int sprite = glintkit_support::makeSpriteTexture();
    glBindTexture(GL_TEXTURE_2D, 0);

    Motewerk::Particles emitter;
    // InitParticle reports the allocation on standard output, which carries the frames here.
    std::streambuf* frames = std::cout.rdbuf(std::cerr.rdbuf());
    scene->build(&emitter);
    std::cout.rdbuf(frames);

    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int frame = 0; frame < scene->frames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        const int result = call == "batched" ? Motewerk::GenerateBatchedParticle(&sprite, &emitter)
                                             : Motewerk::GenerateParticle(&sprite, &emitter);
        glReadPixels(0, 0, kFrameWidth, kFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::printf("frame %d %d %d\n", result, emitter.emitCounter,
                    glintkit_test::indexIn(emitter, emitter.current));
        std::fwrite(pixels.data(), 1, pixels.size(), stdout);
    }
    writeParticles(emitter);
    glDeleteTextures(1, &sprite);
    return std::fflush(stdout) == 0 && glGetError() == GL_NO_ERROR ? 0 : 1;
}
