// The configurations InitParticle refuses, checked before calling it, and the call itself.
#include "emitter_rules.h"

#include "emitter_layer.h"
#include "text_split.h"

#include <glintkit/effect_schema.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <new>

namespace Motewerk {
namespace detail {
namespace {

std::string keyText(const std::vector<std::string>& field) {
    std::string path;
    for (const std::string& key : field)
        path += (path.empty() ? "" : ".") + key;
    return "\"" + path + "\"";
}

bool refuse(EmitterProblem* problem, std::vector<std::string> field, std::string cause) {
    problem->field = std::move(field);
    problem->cause = std::move(cause);
    return true;
}

// A roll draws rand() % upper + 1 until the result reaches lower, so for 1 <= lower <= upper a
// draw succeeds with probability (upper - lower + 1) / upper.
bool tooManyDraws(std::int64_t lower, std::int64_t upper) {
    return lower >= 1 && upper > kMaxAverageDraws * (upper - lower + 1);
}

std::string tooClose(const std::vector<std::string>& lowerField, std::int64_t lower,
                     const std::vector<std::string>& upperField, std::int64_t upper) {
    return keyText(lowerField) + " " + std::to_string(lower) + " is too close to " +
           keyText(upperField) + " " + std::to_string(upper) + ": a spawn would need more than " +
           std::to_string(kMaxAverageDraws) + " random draws on average";
}

// One speed axis: an upper bound of 0 ignores the lower one; a positive upper bound needs the
// lower one no higher, a negative one needs it no lower (the roll works on both negated).
bool speedAxisProblem(const char* axis, std::int32_t upper, std::int32_t lower,
                      EmitterProblem* problem) {
    const std::vector<std::string> upperField{"speed", "max", axis};
    const std::vector<std::string> lowerField{"speed", "min", axis};
    if (upper == 0)
        return false;
    if (upper == std::numeric_limits<std::int32_t>::min()) {
        return refuse(problem, upperField,
                      keyText(upperField) + " must be above " + std::to_string(upper));
    }
    if (upper > 0 && lower > upper) {
        return refuse(problem, lowerField,
                      keyText(lowerField) + " must be at most " + keyText(upperField) + " (" +
                          std::to_string(upper) + "), not " + std::to_string(lower));
    }
    if (upper < 0 && lower < upper) {
        return refuse(problem, lowerField,
                      keyText(lowerField) + " must be at least " + keyText(upperField) + " (" +
                          std::to_string(upper) + ") for a negative speed, not " +
                          std::to_string(lower));
    }
    const std::int64_t u = upper < 0 ? -std::int64_t{upper} : upper;
    const std::int64_t l = upper < 0 ? -std::int64_t{lower} : lower;
    if (tooManyDraws(l, u))
        return refuse(problem, lowerField, tooClose(lowerField, lower, upperField, upper));
    return false;
}

// Bounds on both sides of zero: the roll starts at 0, which already reaches a negative lower
// bound, so the speed is 0. The mirrored pair of emitters does what such bounds were meant for.
void speedAxisWarning(const char* axis, std::int32_t upper, std::int32_t lower,
                      std::vector<EmitterProblem>* warnings) {
    if ((upper > 0 && lower < 0) || (upper < 0 && lower > 0)) {
        const std::vector<std::string> lowerField{"speed", "min", axis};
        const std::vector<std::string> upperField{"speed", "max", axis};
        const std::int32_t positive = upper > 0 ? upper : lower;
        const std::int32_t negative = upper < 0 ? upper : lower;
        warnings->push_back(EmitterProblem{
            lowerField, keyText(lowerField) + " " + std::to_string(lower) + " and " +
                            keyText(upperField) + " " + std::to_string(upper) +
                            " lie on both sides of zero, which gives every particle speed 0 on " +
                            axis + "; for speeds both ways use two mirrored emitters, one with " +
                            "\"min\" 1 and \"max\" " + std::to_string(positive) +
                            ", the other with \"min\" -1 and \"max\" " + std::to_string(negative)});
    }
}

std::vector<std::string> fieldOf(const char* path) {
    return splitText(path, '.');
}

std::string numberText(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    return text;
}

// The version-2 keys hold what their rows allow: a word of their choices, a finite number
// within the row's range.
bool layerKeyProblem(const EffectEmitter& e, EmitterProblem* problem) {
    for (const EffectKey& key : listEmitterKeys()) {
        if (key.version < 2)
            continue;
        const std::string name = std::string("\"") + key.path + "\"";
        if (key.kind == EffectValueKind::Text) {
            const std::string& value = *key.text(const_cast<EffectEmitter&>(e));
            std::string words;
            bool known = false;
            for (const std::string& word : listKeyChoices(key)) {
                known = known || word == value;
                words += (words.empty() ? "" : ", ") + word;
            }
            if (!known) {
                return refuse(problem, fieldOf(key.path),
                              name + " must be one of " + words + ", not \"" + value + "\"");
            }
            continue;
        }
        if (key.kind == EffectValueKind::Stops) {
            const EffectStops& stops = *key.stops(const_cast<EffectEmitter&>(e));
            std::string why;
            if (!stops.empty() && !checkStops(key, stops, &why, nullptr))
                return refuse(problem, fieldOf(key.path), why);
            continue;
        }
        const double value = readKeyNumber(key, e);
        if (!std::isfinite(value))
            return refuse(problem, fieldOf(key.path), name + " must be a finite number");
        if (value < key.lowest || value > key.highest) {
            const std::string range =
                key.highest >= std::numeric_limits<float>::max()
                    ? "at least " + numberText(key.lowest)
                    : "from " + numberText(key.lowest) + " to " + numberText(key.highest);
            return refuse(problem, fieldOf(key.path),
                          name + " must be " + range + ", not " + numberText(value));
        }
    }
    if (std::int64_t{e.prewarm} * e.particles > kMaxPrewarmWork) {
        return refuse(problem, {"emission", "prewarm"},
                      "\"emission.prewarm\" " + std::to_string(e.prewarm) + " frames of " +
                          std::to_string(e.particles) + " particles is more than " +
                          std::to_string(kMaxPrewarmWork) + " particle frames");
    }
    return false;
}

// The frames the core fades a particle out over after its life: its opacity falls by the
// double 0.1 a frame (stored as a float), and it respawns on the frame it reaches zero.
int fadeFrames(float alpha) {
    int frames = 1;
    for (float a = static_cast<float>(alpha - 0.1); a > 0.0f && frames < 100; ++frames)
        a = static_cast<float>(a - 0.1);
    return frames;
}

// A rate the pool cannot keep up: a particle holds its place in the pool from its spawn to
// its respawn, its life and its fade but one frame (the last fade frame is the respawn's), so
// the pool holds the spawns of that many frames at most. A rate rounded up to a float to keep
// a pool exactly full is not warned of.
void rateWarning(const EffectEmitter& e, std::vector<EmitterProblem>* warnings) {
    if (e.rate <= 0.0f)
        return;
    const double life = e.minLife >= 1 ? (e.minLife + e.maxLife) / 2.0 : 1.0;
    const double needed = e.rate * (life + fadeFrames(e.alpha) - 1);
    if (needed <= e.particles * (1.0 + 1e-6))
        return;
    warnings->push_back(EmitterProblem{
        {"emission", "rate"},
        "\"emission.rate\" " + numberText(e.rate) + " needs about " +
            std::to_string(static_cast<long long>(std::ceil(needed))) +
            " particles in play, more than the pool's " + std::to_string(e.particles) +
            ": spawns beyond the free particles are skipped"});
}

}  // namespace

std::vector<EmitterProblem> findEmitterWarnings(const EffectEmitter& e) {
    std::vector<EmitterProblem> warnings;
    speedAxisWarning("x", e.maxSpeed.x, e.minSpeed.x, &warnings);
    speedAxisWarning("y", e.maxSpeed.y, e.minSpeed.y, &warnings);
    rateWarning(e, &warnings);
    return warnings;
}

std::string emitterLabel(std::size_t i, const EffectEmitter& e) {
    std::string label = "emitter " + std::to_string(i);
    if (!e.name.empty())
        label += " \"" + e.name + "\"";
    return label;
}

bool findEmitterProblem(const EffectEmitter& e, EmitterProblem* problem) {
    if (e.particles < 1) {
        return refuse(problem, {"particles"},
                      "\"particles\" must be at least 1, not " + std::to_string(e.particles));
    }
    if (e.minLife >= 1 && e.maxLife < e.minLife) {
        return refuse(problem, {"life", "max"},
                      "\"life.max\" must be at least \"life.min\" (" + std::to_string(e.minLife) +
                          "), not " + std::to_string(e.maxLife));
    }
    if (tooManyDraws(e.minLife, e.maxLife)) {
        return refuse(problem, {"life", "min"},
                      tooClose({"life", "min"}, e.minLife, {"life", "max"}, e.maxLife));
    }
    if (e.maxSize < 1) {
        return refuse(problem, {"maxSize"},
                      "\"maxSize\" must be at least 1, not " + std::to_string(e.maxSize));
    }
    return speedAxisProblem("x", e.maxSpeed.x, e.minSpeed.x, problem) ||
           speedAxisProblem("y", e.maxSpeed.y, e.minSpeed.y, problem) ||
           layerKeyProblem(e, problem);
}

}  // namespace detail

std::vector<std::string> listEmitterWarnings(const EffectEmitter& emitter) {
    std::vector<std::string> causes;
    for (detail::EmitterProblem& w : detail::findEmitterWarnings(emitter))
        causes.push_back(std::move(w.cause));
    return causes;
}

std::vector<EffectError> listEffectWarnings(const Effect& effect) {
    std::vector<EffectError> warnings;
    for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
        for (const detail::EmitterProblem& w : detail::findEmitterWarnings(effect.emitters[i])) {
            EffectError warning;
            warning.message = detail::emitterLabel(i, effect.emitters[i]) + ": " + w.cause;
            warning.kind = EffectErrorKind::Warning;
            warnings.push_back(std::move(warning));
        }
    }
    return warnings;
}

bool checkEmitter(const EffectEmitter& emitter, EffectError* error) {
    detail::EmitterProblem problem;
    if (!detail::findEmitterProblem(emitter, &problem))
        return true;
    if (error != nullptr)
        *error = EffectError{"", 0, 0, problem.cause, EffectErrorKind::Invalid};
    return false;
}

namespace detail {

int callInitParticle(const EffectEmitter& e, Particles* particles) {
    // A file has no w; the demonstration passes 1, and the library ignores it.
    const particleOrigin origin{e.origin.x, e.origin.y, e.origin.z, 1};
    return InitParticle(e.maxLife, e.minLife, e.particles, e.gravity, e.maxSize, origin, e.red,
                        e.green, e.blue, e.alpha, e.maxSpeed, e.minSpeed, e.drag, e.userFlag,
                        particles);
}

}  // namespace detail

bool buildEmitter(const EffectEmitter& e, Particles* particles, EffectError* error) {
    if (!checkEmitter(e, error))
        return false;
    try {
        detail::callInitParticle(e, particles);
    } catch (const std::bad_alloc&) {
        // The core keeps what it built in the record's list; it goes before the message is
        // made, which needs memory of its own.
        DeleteParticle(particles);
        particles->emitCounter = 0;
        if (error != nullptr) {
            *error = EffectError{
                "", 0, 0,
                "not enough memory to build " + std::to_string(e.particles) + " particles",
                EffectErrorKind::OutOfMemory};
        }
        return false;
    }
    return true;
}

}  // namespace Motewerk
