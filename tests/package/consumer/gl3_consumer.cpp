// Uses the installed renderer as a program would, without a window: the frame's quads from the
// core, a projection and a renderer that cannot be made without a current context.
#include <glintkit/gl3.h>
#include <glintkit/glintkit.h>

#include <cstdio>
#include <vector>

int main() {
    Motewerk::Particles emitter;
    Motewerk::InitParticle(50, 40, 50, 0.0f, 5, {320, 0, 0, 1}, {1.0f, 0.0f}, {1.0f, 1.0f},
                           {1.0f, 0.0f}, 1.0f, {0, 10}, {0, 8}, 1, false, &emitter);
    std::vector<Motewerk::ParticleVertex> quads(50 * Motewerk::kVerticesPerQuad);
    int drawn = 0;
    for (int frame = 0; frame < 10; ++frame)
        drawn = Motewerk::GenerateParticleQuads(quads.data(), 50, &emitter);
    float projection[16];
    Motewerk::WriteGl3OrthoProjection(0, 640, 0, 480, projection);
    Motewerk::Gl3Renderer* renderer = nullptr;
    Motewerk::Gl3Error error;
    if (drawn != 9 || projection[0] != 2.0f / 640 ||
        Motewerk::CreateGl3Renderer(&renderer, &error) != Motewerk::kGl3ResultFailed ||
        renderer != nullptr) {
        std::printf("unexpected: %d quads\n", drawn);
        return 1;
    }
    std::printf("gl3 consumer done\n");
    return 0;
}
