// The effect loader on arbitrary text. Every input either loads, or fails with a message at a
// line and column. A loaded effect must save to text that loads back to the same bytes, and
// must build and run 100 frames through the player in both drawing modes and restart.
// GL calls are made with no current context, where the GL library ignores them, so the frame
// code runs without drawing anything.
#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Bounds on the work one input may cause, so that the fuzzer keeps its pace: particles over
// all emitters, and average draws per roll (configurations up to the library's own limit of
// 2^20 are valid, but slow to spawn by the thousand).
constexpr std::int64_t kMostParticles = 2000;
constexpr std::int64_t kMostDrawsPerRoll = 64;

bool cheapRoll(std::int64_t upper, std::int64_t lower) {
    if (upper < 0) {
        upper = -upper;
        lower = -lower;
    }
    return lower < 1 || upper <= kMostDrawsPerRoll * (upper - lower + 1);
}

bool cheapToRun(const Motewerk::Effect& effect) {
    std::int64_t particles = 0;
    for (const Motewerk::EffectEmitter& e : effect.emitters) {
        particles += e.particles;
        if (!cheapRoll(e.maxLife, e.minLife) || !cheapRoll(e.maxSpeed.x, e.minSpeed.x) ||
            !cheapRoll(e.maxSpeed.y, e.minSpeed.y))
            return false;
    }
    return particles <= kMostParticles;
}

void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "effect_fuzzer: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every build prints the core's allocation line.
    require(std::freopen("/dev/null", "w", stdout) != nullptr, "cannot silence stdout");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Motewerk::Effect effect;
    Motewerk::EffectError error{};
    if (!Motewerk::parseEffect(text, "fuzz.json", &effect, &error)) {
        require(error.line >= 1 && error.column >= 1, "an error without a place");
        require(!error.message.empty(), "an error without a message");
        require(effect.emitters.empty() && effect.name.empty(), "a failed load changed *effect");
        return 0;
    }
    require(!effect.emitters.empty(), "an effect without emitters loaded");

    const std::string saved = Motewerk::formatEffect(effect);
    Motewerk::Effect again;
    require(Motewerk::parseEffect(saved, "saved.json", &again, &error), "a saved effect fails");
    require(Motewerk::formatEffect(again) == saved, "a saved effect does not save the same");
    require(!Motewerk::formatEffectAsCpp(effect).empty(), "no C++ for an effect");

    if (!cheapToRun(effect))
        return 0;
    Motewerk::EffectPlayer player;
    Motewerk::EffectPlayerOptions options;
    options.loadSprites = false;
    options.seed = static_cast<std::int32_t>(size);
    // An effect of format version 2 is drawn through the effects layer, which per-particle
    // drawing cannot carry: it loads for arrays.
    if (Motewerk::findFormatVersion(effect, nullptr) >= 2)
        options.draw = Motewerk::EffectDraw::Batched;
    require(player.load(effect, options, &error), "a loaded effect does not build");
    for (int frame = 0; frame < 100; ++frame)
        player.frame(frame < 50 ? Motewerk::EffectDraw::PerParticle
                                : Motewerk::EffectDraw::Batched);
    player.moveOrigin(0, effect.emitters[0].origin.y, effect.emitters[0].origin.x, 0);
    player.restart();
    player.frame(Motewerk::EffectDraw::PerParticle);
    return 0;
}
