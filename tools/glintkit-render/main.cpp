// glintkit-render: runs an effect file headless and writes pictures of its frames.
#include <glintkit/effect_import.h>
#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>
#include <glintkit_support/demo_state.h>
#include <glintkit_support/headless_context.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "exit_status.h"
#include "imported_effect.h"
#include "interruption.h"
#include "options.h"
#include "outputs.h"
#include "progress_bar.h"
#include "render_loop.h"
#include "sprite_folders.h"

using namespace glintkit_render;

namespace {

void complain(const std::string& message) {
    std::fprintf(stderr, "glintkit-render: %s\n", message.c_str());
}

// Sprite paths in an effect file are relative to the file's own folder.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The loader's message, and for an effect over the particle budget how to raise it.
void reportLoadError(const Motewerk::EffectError& error) {
    std::fprintf(stderr, "%s\n", error.text().c_str());
    if (error.kind == Motewerk::EffectErrorKind::ParticleBudget)
        complain("--max-particles N raises the budget");
}

int render(const RenderOptions& options) {
    Motewerk::Effect effect;
    Motewerk::EffectError error;
    Motewerk::EffectLimits limits;
    limits.maxParticles = options.maxParticles;
    std::vector<Motewerk::EffectError> warnings;
    // A .pex or particle .plist file is imported, its sprite written to a folder of its own.
    glintkit_tools::ImportedEffect imported;
    const bool read =
        Motewerk::isImportablePath(options.effectPath)
            ? imported.load(options.effectPath, options.maxParticles, &effect, &error, &warnings)
            : Motewerk::loadEffectFile(options.effectPath, &effect, &error, limits, &warnings);
    if (!read) {
        reportLoadError(error);
        return kExitBadInput;
    }
    for (const Motewerk::EffectError& warning : warnings)
        std::fprintf(stderr, "%s\n", warning.text().c_str());

    glintkit_support::HeadlessContext context;
    const std::string why = context.open(options.width, options.height);
    if (!why.empty()) {
        complain("cannot make a GL context: " + why);
        return kExitNoContext;
    }
    const Colour& background = options.background;
    glintkit_support::setDemoState(options.width, options.height,
                                   {background.red, background.green, background.blue});

    // Declared after the context: its sprite textures are deleted while the context lives.
    Motewerk::EffectPlayer player;
    Motewerk::EffectPlayerOptions playerOptions;
    playerOptions.spriteDir =
        imported.spriteFolder().empty() ? folderOf(options.effectPath) : imported.spriteFolder();
    playerOptions.spriteDirs = glintkit_tools::spriteSearchFolders(options.spriteDirs);
    playerOptions.seed = options.seed;
    playerOptions.loadSprites = true;
    playerOptions.maxParticles = options.maxParticles;
    playerOptions.quietStdout = true;
    // An effect of version 2 is drawn by the effects layer, with vertex arrays, by default.
    const bool arrays = options.batched || Motewerk::findFormatVersion(effect, nullptr) >= 2;
    playerOptions.draw = arrays ? Motewerk::EffectDraw::Batched : Motewerk::EffectDraw::PerParticle;
    if (!player.load(effect, playerOptions, &error)) {
        reportLoadError(error);
        return kExitBadInput;
    }
    if (options.check)
        return kExitDone;
    bindLastSprite(player);

    catchInterruptions();
    Outputs outputs(options);
    if (!outputs.open()) {
        complain(outputs.error());
        return kExitBadInput;
    }
    FramePlan plan;
    plan.frames = options.frames;
    plan.draw = playerOptions.draw;
    plan.every = takesEveryKth(options) ? captureInterval(options) : 0;
    plan.alpha = !options.webpPath.empty();
    if (plan.alpha)
        keepCoverageInAlpha();
    plan.lastFrame = !options.pngPath.empty();
    ProgressBar progress(stderr, options.frames);
    const bool ran = runFrames(
        player, context, plan,
        [&outputs](int frame, const Image& picture) { return outputs.take(frame, picture); },
        &progress);
    if (!ran && interruption() != 0) {
        progress.stop();
        complain("interrupted; nothing written");
        return 128 + interruption();
    }
    if (!ran || !outputs.finish()) {
        progress.stop();
        complain(outputs.error());
        return kExitBadInput;
    }
    return kExitDone;
}

}  // namespace

int main(int argc, char* argv[]) {
    RenderOptions options;
    std::string error;
    switch (parseOptions(argc, argv, &options, &error)) {
        case ParseResult::Help:
            std::fputs(usageText().c_str(), stdout);
            return kExitDone;
        case ParseResult::Error:
            complain(error);
            std::fputs(usageText().c_str(), stderr);
            return kExitUsage;
        case ParseResult::Run:
            break;
    }
    // The effects library reports an effect it cannot build for memory; this catches what is
    // left (pictures, encoders), so that no run ends in an abort.
    try {
        return render(options);
    } catch (const std::bad_alloc&) {
        complain("not enough memory");
        return kExitBadInput;
    }
}
