// Renders one of the comparison scenes with either frame call and writes what it drew to
// standard output, for batched_drawing_test to compare. Each rendering runs in a fresh process
// so that both start from the same spawn counter and so draw the same random values.
//
// Usage: batched_frames demo|emitter10k|crowd|depths per-particle|batched|quads
// Output, per frame: a text line "frame <result> <emitCounter> <index of current or -1>", then
// 640 x 480 RGBA8 pixels, bottom row first. After the last frame: "particles <count>" and one
// text line per particle in list order with every member in hexadecimal floating point.
#include <GL/gl.h>
#include <glintkit/glintkit.h>
#include <glintkit_support/stdout_capture.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "comparison_scenes.h"
#include "egl_context.h"
#include "emitter_list.h"
#include "particle_records.h"
#include "sprite_texture.h"

namespace {

using glintkit_support::kFrameHeight;
using glintkit_support::kFrameWidth;

// A caller's own renderer for the quads: GenerateParticleQuads into an array sized from the
// pool, drawn with GL 1.1 vertex arrays as GL_QUADS. Returns GenerateBatchedParticle's result
// for the same frame, so that the two outputs can be compared line for line.
int drawQuadsOfFrame(unsigned int sprite, std::vector<Motewerk::ParticleVertex>* quads,
                     Motewerk::Particles* emitter) {
    if (emitter->head == nullptr)
        return Motewerk::kResultRefused;
    quads->resize(glintkit_test::listOf(*emitter).size() * Motewerk::kVerticesPerQuad);
    const int count = Motewerk::GenerateParticleQuads(
        quads->data(), static_cast<int>(quads->size() / Motewerk::kVerticesPerQuad), emitter);
    if (count > 0) {
        const Motewerk::ParticleVertex* first = quads->data();
        const GLsizei stride = sizeof(Motewerk::ParticleVertex);
        glBindTexture(GL_TEXTURE_2D, sprite);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glVertexPointer(2, GL_FLOAT, stride, &first->x);
        glTexCoordPointer(2, GL_SHORT, stride, &first->s);
        glColorPointer(4, GL_FLOAT, stride, &first->r);
        glDrawArrays(GL_QUADS, 0, count * Motewerk::kVerticesPerQuad);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glBindTexture(GL_TEXTURE_2D, 0);
        glColor4f(1, 1, 1, 1);
    }
    return Motewerk::kResultDone;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s demo|emitter10k|crowd|depths per-particle|batched|quads\n",
                     argv[0]);
        return 2;
    }
    const glintkit_test::Scene* scene = glintkit_test::findScene(argv[1]);
    const std::string call = argv[2];
    if (scene == nullptr || (call != "per-particle" && call != "batched" && call != "quads")) {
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
    {
        // InitParticle reports the allocation on standard output, which carries the frames
        // here.
        glintkit_support::StdoutCapture quiet(glintkit_support::StdoutCapture::Caught::Dropped);
        scene->build(&emitter);
    }

    std::vector<Motewerk::ParticleVertex> quads;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kFrameWidth) * kFrameHeight * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int frame = 0; frame < scene->frames; ++frame) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glLoadIdentity();
        int result = 0;
        if (call == "batched")
            result = Motewerk::GenerateBatchedParticle(&sprite, &emitter);
        else if (call == "quads")
            result = drawQuadsOfFrame(sprite, &quads, &emitter);
        else
            result = Motewerk::GenerateParticle(&sprite, &emitter);
        glReadPixels(0, 0, kFrameWidth, kFrameHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        std::printf("frame %d %d %d\n", result, emitter.emitCounter,
                    glintkit_test::indexIn(emitter, emitter.current));
        std::fwrite(pixels.data(), 1, pixels.size(), stdout);
    }
    glintkit_test::writeParticles(emitter);
    glDeleteTextures(1, &sprite);
    return std::fflush(stdout) == 0 && glGetError() == GL_NO_ERROR ? 0 : 1;
}
