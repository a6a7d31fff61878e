// reference_render EFFECT.json -o OUT.png [--frames N] [--seed S] [--batched]: as
// glintkit-render, the effect's frames in the tests' headless context with the
// demonstration's state, the last one written as a PNG.
#include <GL/gl.h>
#include <glintkit/effects.h>

#include <glintkit_support/png.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "atomic_file.h"
#include "egl_context.h"
#include "framebuffer_pixels.h"

// Renders an effect without a window and writes the last frame as an image. The context is made
// first, because applying the demonstration's state, loading the player and drawing depend on it.
// The frames are then drawn in turn, and the framebuffer is read back, flipped and encoded. The
// exit code is 2 for wrong usage, 3 without a context, 1 when the effect cannot be loaded or the
// image written, and 0 on success.
int main(int argc, char* argv[]) {
    std::string out;
    int frames = 120;
    int seed = 0;
    bool batched = false;
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--batched")
            batched = true;
        else if (arg == "-o" && i + 1 < argc)
            out = argv[++i];
        else if (arg == "--frames" && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (arg == "--seed" && i + 1 < argc)
            seed = std::atoi(argv[++i]);
        else {
            // Reached by an unknown option or by one whose value is missing at the end of the
            // line. Emptying out brings up the usage message even if -o was read before.
            out.clear();
            break;
        }
    }
    if (argc < 2 || out.empty()) {
        std::fprintf(stderr,
                     "usage: %s EFFECT.json -o OUT.png [--frames N] [--seed S] "
                     "[--batched]\n",
                     argv[0]);
        return 2;
    }
    const std::string failure = glintkit_support::makeHeadlessContext();
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        return 3;
    }
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    if (!Motewerk::loadEffectFile(argv[1], &effect, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        return 1;
    }
    glintkit_support::applyDemoState();
    Motewerk::EffectPlayerOptions options;
    const std::filesystem::path folder = std::filesystem::path(argv[1]).parent_path();
    // For "effects/a.json" this is "effects"; a bare "a.json" has an empty parent, which becomes
    // the working directory.
    options.spriteDir = folder.empty() ? "." : folder.string();
    options.seed = seed;
    Motewerk::EffectPlayer player;
    if (!player.load(effect, options, &error)) {
        std::fprintf(stderr, "%s\n", error.text().c_str());
        return 1;
    }
    const auto draw = batched ? Motewerk::EffectDraw::Batched : Motewerk::EffectDraw::PerParticle;
    for (int i = 0; i < frames; ++i) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Keeps transformations left in the current matrix by one frame from adding up in the
        // next.
        glLoadIdentity();
        player.frame(draw);
    }
    // RGB rows from the top, as a PNG holds them.
    const std::vector<glintkit_test::Rgba> frame = glintkit_test::readFramebuffer();
    std::vector<std::uint8_t> rgb;
    rgb.reserve(frame.size() * 3);
    // Row 0 is the bottom one in OpenGL, so the rows are taken from the last down. Alpha is
    // dropped.
    for (int y = glintkit_test::kHeight - 1; y >= 0; --y) {
        for (int x = 0; x < glintkit_test::kWidth; ++x) {
            const glintkit_test::Rgba p = glintkit_test::pixelAt(frame, x, y);
            rgb.insert(rgb.end(), {p.r, p.g, p.b});
        }
    }
    std::string png;
    std::string message;
    // The file is written only if encoding succeeded; either failure leaves its text in message.
    if (!glintkit_support::encodePng(rgb, glintkit_test::kWidth, glintkit_test::kHeight, &png,
                                     &message) ||
        !glintkit_studio::writeFileAtomically(out, png, &message)) {
        std::fprintf(stderr, "%s\n", message.c_str());
        return 1;
    }
    return 0;
}
