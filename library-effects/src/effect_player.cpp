// The player: the emitters and sprite textures of one loaded effect, its frames and its
// exact restart. A restart replays because every spawn seeds the generator from the
// library-wide spawn counter: setting the counter back and building the same emitters in the
// same order repeats every roll.
#include <GL/gl.h>

#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>
#include <glintkit_support/stdout_capture.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core_profile_drawing.h"
#include "emitter_layer.h"
#include "emitter_rules.h"
#include "float_text.h"
#include "particle_budget.h"
#include "sprite_loading.h"
#include "sprite_search.h"
#include "vertex_batch.h"

namespace Motewerk {

namespace {

// The sprite textures of one load, each file once however many emitters share it; deleted when
// the last player that plays them ends.
struct SpriteTextures {
    std::vector<unsigned int> names;

    SpriteTextures() = default;
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;
    ~SpriteTextures() {
        if (!names.empty())
            glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    }
};

}  // namespace

struct EffectPlayer::State {
    // The effect as loaded, shared by every player loaded from this one (loadFrom); a player
    // that edits it (rebuildEmitter, moveOrigin) edits a copy of its own.
    std::shared_ptr<Effect> effect;
    EffectPlayerOptions options;
    std::vector<std::unique_ptr<Particles>> emitters;
    // One texture name per emitter, at a fixed address for the frame calls; 0 draws squares.
    std::vector<unsigned int> textures;
    // The renderer of a player loaded for EffectDraw::CoreProfile; null for the others.
    // Declared before the sprites, so that it ends after this player's hold on them.
    detail::CoreProfileDrawingPtr coreProfile;
    std::shared_ptr<const SpriteTextures> sprites;
    // Per emitter: its layer, for an emitter that uses a version-2 key; null for the others,
    // which play through the core alone.
    std::vector<std::unique_ptr<detail::EmitterLayer>> layers;
    // The layer's corners of one emitter's frame, shared by all; only ever grows.
    std::vector<detail::LayerVertex> vertices;
    // The player's own spawn counter and generator position, put in place around each of its
    // calls that spawn, so that other players and the caller's rand() change nothing here.
    SpawnPosition spawns;
    std::int64_t frames = 0;
    // Frames of time given to advance and not yet run, a fraction (or a hair below 0 after a
    // frame run within kAdvanceTolerance of its time).
    double owedFrames = 0.0;
    bool stopped = false;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // The effect for an edit: copied first while other players share it.
    Effect& editedEffect() {
        if (effect.use_count() > 1)
            effect = std::make_shared<Effect>(*effect);
        return *effect;
    }
};

namespace {

// "File does not exist." and the other places looked in, when there were any.
std::string notFoundIn(const std::vector<std::string>& tried) {
    if (tried.empty())
        return "";
    std::string text = " (also looked for ";
    for (std::size_t i = 0; i < tried.size(); ++i)
        text += (i == 0 ? "" : ", ") + tried[i];
    return text + ")";
}

using detail::emitterLabel;

void setError(EffectError* error, std::string file, std::string message,
              EffectErrorKind kind = EffectErrorKind::Invalid) {
    if (error != nullptr)
        *error = EffectError{std::move(file), 0, 0, std::move(message), kind};
}

std::string overPlayerBudget(std::int64_t particles, std::int64_t budget) {
    return "the effect's emitters hold " + detail::overBudget(particles, budget);
}

// Per-particle drawing (GenerateParticle) draws in the core, where no layer can reach.
bool refusesPerParticle(std::size_t i, const EffectEmitter& emitter,
                        const EffectPlayerOptions& options, EffectError* error) {
    std::string key;
    if (options.draw != EffectDraw::PerParticle || findEmitterVersion(emitter, &key) < 2)
        return false;
    setError(error, "",
             emitterLabel(i, emitter) + ": \"" + key +
                 "\" cannot be drawn per particle, which draws in the core; draw batched (the "
                 "effects layer draws the particles with vertex arrays)");
    return true;
}

// Every emitter is built before any prewarms, so that the builds roll as without prewarm; then
// each prewarms in the effect's order.
void prewarm(const std::vector<std::unique_ptr<Particles>>& emitters,
             const std::vector<std::unique_ptr<detail::EmitterLayer>>& layers,
             std::vector<detail::LayerVertex>* scratch) {
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        if (layers[i])
            layers[i]->prewarm(emitters[i].get(), scratch);
    }
}

// An effect runs at one rate: the first emitter's, which every other emitter must give too.
bool ratesAgree(const Effect& effect, EffectError* error) {
    for (std::size_t i = 1; i < effect.emitters.size(); ++i) {
        const float rate = effect.emitters[i].frameRate;
        const float first = effect.emitters[0].frameRate;
        if (rate == first)
            continue;
        setError(error, "",
                 emitterLabel(i, effect.emitters[i]) + ": \"frameRate\" " +
                     detail::shortestFloat(rate) + " is not the effect's " +
                     detail::shortestFloat(first) +
                     " (the first emitter's): an effect runs at one rate");
        return false;
    }
    return true;
}

// A sheet cut into more frames than its sprite has pixels would draw frames of nothing.
bool sheetFitsSprite(std::size_t i, const EffectEmitter& emitter, unsigned int texture,
                     EffectError* error) {
    if (texture == 0 || (emitter.sheetColumns <= 1 && emitter.sheetRows <= 1))
        return true;
    GLint bound = 0;
    GLint width = 0;
    GLint height = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    const bool across = emitter.sheetColumns > width;
    if (!across && emitter.sheetRows <= height)
        return true;
    setError(error, "",
             emitterLabel(i, emitter) + ": \"" + (across ? "sheet.columns" : "sheet.rows") + "\" " +
                 std::to_string(across ? emitter.sheetColumns : emitter.sheetRows) +
                 " is more than the sprite's " + std::to_string(across ? width : height) +
                 " pixels " + (across ? "across" : "down"));
    return false;
}

std::unique_ptr<detail::EmitterLayer> makeLayer(const EffectEmitter& emitter, Particles* particles,
                                                std::int32_t seed, std::size_t i) {
    if (!detail::usesLayer(emitter))
        return nullptr;
    auto layer = std::make_unique<detail::EmitterLayer>(emitter, seed, i);
    layer->restart(particles);
    return layer;
}

// Puts a player's spawn counter and generator position in place for one of its calls, and keeps
// where the call left them for the next one.
class OwnSpawns {
  public:
    explicit OwnSpawns(SpawnPosition* own) : own_(own) { restoreSpawnPosition(*own); }
    OwnSpawns(const OwnSpawns&) = delete;
    OwnSpawns& operator=(const OwnSpawns&) = delete;
    ~OwnSpawns() { *own_ = spawnPosition(); }

  private:
    SpawnPosition* own_;
};

}  // namespace

EffectPlayer::EffectPlayer() = default;
EffectPlayer::~EffectPlayer() = default;

bool EffectPlayer::load(const Effect& effect, const EffectPlayerOptions& options,
                        EffectError* error) {
    for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
        detail::EmitterProblem problem;
        if (detail::findEmitterProblem(effect.emitters[i], &problem)) {
            setError(error, "", emitterLabel(i, effect.emitters[i]) + ": " + problem.cause);
            return false;
        }
        if (refusesPerParticle(i, effect.emitters[i], options, error))
            return false;
    }
    if (!ratesAgree(effect, error))
        return false;
    const std::int64_t particles = detail::totalParticles(effect);
    if (particles > options.maxParticles) {
        setError(error, "", overPlayerBudget(particles, options.maxParticles),
                 EffectErrorKind::ParticleBudget);
        return false;
    }
    // The core lets running out of memory escape; an effect from a file may well ask for more
    // than there is, and a player that cannot build it stays as it was.
    try {
        return loadChecked(effect, options, error);
    } catch (const std::bad_alloc&) {
        setError(
            error, "",
            "not enough memory to build the effect's " + std::to_string(particles) + " particles",
            EffectErrorKind::OutOfMemory);
        return false;
    }
}

bool EffectPlayer::loadChecked(const Effect& effect, const EffectPlayerOptions& options,
                               EffectError* error) {
    auto next = std::make_unique<State>();
    next->effect = std::make_shared<Effect>(effect);
    next->options = options;
    if (options.draw == EffectDraw::CoreProfile) {
        std::string why;
        next->coreProfile = detail::makeCoreProfileDrawing(&why);
        if (!next->coreProfile) {
            setError(error, "", why);
            return false;
        }
    }
    buildAll(*next);
    auto sprites = std::make_shared<SpriteTextures>();
    next->sprites = sprites;
    next->textures.assign(effect.emitters.size(), 0);
    if (options.loadSprites) {
        std::map<std::string, unsigned int> loaded;
        for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
            const std::string& sprite =
                effect.emitters[i].sprite.empty() ? effect.sprite : effect.emitters[i].sprite;
            if (sprite.empty())
                continue;
            std::vector<std::string> tried;
            const std::string path = detail::findSprite(
                detail::spriteCandidates(sprite, options.spriteDir, options.spriteDirs), &tried);
            auto found = loaded.find(path);
            if (found == loaded.end()) {
                unsigned int texture = 0;
                std::string line;
                const bool made = options.draw == EffectDraw::CoreProfile
                                      ? detail::loadSpriteTextureCoreProfile(path, &texture, &line)
                                      : detail::loadSpriteTexture(path, &texture, &line);
                if (!made) {
                    setError(error, path, "cannot load the sprite: " + line + notFoundIn(tried),
                             EffectErrorKind::Unreadable);
                    return false;
                }
                sprites->names.push_back(texture);
                found = loaded.emplace(path, texture).first;
            }
            next->textures[i] = found->second;
        }
        for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
            if (!sheetFitsSprite(i, effect.emitters[i], next->textures[i], error))
                return false;
        }
    }
    state_ = std::move(next);
    return true;
}

void EffectPlayer::buildAll(State& state) {
    const Effect& effect = *state.effect;
    setSpawnSeed(state.options.seed);
    {
        std::optional<glintkit_support::StdoutCapture> quiet;
        if (state.options.quietStdout)
            quiet.emplace(glintkit_support::StdoutCapture::Caught::Dropped);
        for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
            state.emitters.push_back(std::make_unique<Particles>());
            if (!buildEmitter(effect.emitters[i], state.emitters.back().get(), nullptr))
                throw std::bad_alloc();  // the emitters were checked: memory ran out
            state.layers.push_back(
                makeLayer(effect.emitters[i], state.emitters.back().get(), state.options.seed, i));
        }
    }
    prewarm(state.emitters, state.layers, &state.vertices);
    state.spawns = spawnPosition();
}

bool EffectPlayer::loadFrom(const EffectPlayer& source, std::int32_t seed, EffectError* error) {
    if (!source.state_) {
        setError(error, "", "the player to load from has nothing loaded");
        return false;
    }
    try {
        auto next = std::make_unique<State>();
        next->effect = source.state_->effect;
        next->options = source.state_->options;
        next->options.seed = seed;
        if (next->options.draw == EffectDraw::CoreProfile) {
            std::string why;
            next->coreProfile = detail::makeCoreProfileDrawing(&why);
            if (!next->coreProfile) {
                setError(error, "", why);
                return false;
            }
        }
        next->sprites = source.state_->sprites;
        next->textures = source.state_->textures;
        buildAll(*next);
        state_ = std::move(next);
    } catch (const std::bad_alloc&) {
        setError(error, "",
                 "not enough memory to build the effect's " +
                     std::to_string(detail::totalParticles(*source.state_->effect)) + " particles",
                 EffectErrorKind::OutOfMemory);
        return false;
    }
    return true;
}

bool EffectPlayer::rebuildEmitter(std::size_t i, const EffectEmitter& emitter, EffectError* error) {
    if (i >= emitterCount()) {
        setError(error, "", "there is no emitter " + std::to_string(i));
        return false;
    }
    detail::EmitterProblem problem;
    if (detail::findEmitterProblem(emitter, &problem)) {
        setError(error, "", emitterLabel(i, emitter) + ": " + problem.cause);
        return false;
    }
    if (refusesPerParticle(i, emitter, state_->options, error))
        return false;
    Effect edited = *state_->effect;
    edited.emitters[i] = emitter;
    if (!ratesAgree(edited, error))
        return false;
    const std::int64_t particles = detail::totalParticles(edited);
    if (particles > state_->options.maxParticles) {
        setError(error, "", overPlayerBudget(particles, state_->options.maxParticles),
                 EffectErrorKind::ParticleBudget);
        return false;
    }
    // Built beside the old one, which keeps playing when memory runs out; the part built is
    // freed before the message is made.
    try {
        OwnSpawns own(&state_->spawns);
        std::optional<glintkit_support::StdoutCapture> quiet;
        if (state_->options.quietStdout)
            quiet.emplace(glintkit_support::StdoutCapture::Caught::Dropped);
        auto rebuilt = std::make_unique<Particles>();
        if (!buildEmitter(emitter, rebuilt.get(), nullptr))
            throw std::bad_alloc();  // the emitter was checked: memory ran out
        auto layer = makeLayer(emitter, rebuilt.get(), state_->options.seed, i);
        if (layer)
            layer->prewarm(rebuilt.get(), &state_->vertices);
        state_->editedEffect().emitters[i] = emitter;
        state_->emitters[i] = std::move(rebuilt);
        state_->layers[i] = std::move(layer);
    } catch (const std::bad_alloc&) {
        setError(error, "",
                 emitterLabel(i, emitter) + ": not enough memory for " +
                     std::to_string(emitter.particles) + " particles",
                 EffectErrorKind::OutOfMemory);
        return false;
    }
    return true;
}

namespace {

bool isIdentity(const EffectTransform& t) {
    return t.x == 0.0f && t.y == 0.0f && t.rotation == 0.0f && t.scale == 1.0f;
}

// The transform as a scaled turn and a move: (x, y) goes to (c x - s y + moveX, s x + c y + moveY).
struct Turn {
    double c, s;
};

Turn turnOf(const EffectTransform& t) {
    const double radians = static_cast<double>(t.rotation) * 3.14159265358979323846 / 180.0;
    return Turn{t.scale * std::cos(radians), t.scale * std::sin(radians)};
}

void transformCorners(const EffectTransform& t, detail::LayerVertex* corners, std::size_t count) {
    const Turn turn = turnOf(t);
    for (std::size_t k = 0; k < count; ++k) {
        const double x = corners[k].x;
        const double y = corners[k].y;
        corners[k].x = static_cast<float>(turn.c * x - turn.s * y + t.x);
        corners[k].y = static_cast<float>(turn.s * x + turn.c * y + t.y);
    }
}

}  // namespace

void EffectPlayer::placeEmitter(std::size_t i) {
    const EffectEmitter& source = state_->effect->emitters[i];
    Particles* emitter = state_->emitters[i].get();
    if (source.space != "world") {
        if (!state_->layers[i] && (!isIdentity(transform_) || batch_ != nullptr)) {
            state_->layers[i] =
                std::make_unique<detail::EmitterLayer>(source, state_->options.seed, i);
            state_->layers[i]->restart(emitter);
        }
        return;
    }
    const Turn turn = turnOf(transform_);
    const double x = turn.c * source.origin.x - turn.s * source.origin.y + transform_.x;
    const double y = turn.s * source.origin.x + turn.c * source.origin.y + transform_.y;
    detail::SpawnPlacement placement;
    placement.world = true;
    // The whole part within the core's integer range; a point beyond it is held at the edge.
    const double wholeX = std::clamp(std::floor(x), -2147483648.0, 2147483647.0);
    const double wholeY = std::clamp(std::floor(y), -2147483648.0, 2147483647.0);
    placement.originX = static_cast<std::int32_t>(wholeX);
    placement.originY = static_cast<std::int32_t>(wholeY);
    placement.fractionX = std::isfinite(x) ? x - wholeX : 0.0;
    placement.fractionY = std::isfinite(y) ? y - wholeY : 0.0;
    placement.cosine = turn.c;
    placement.sine = turn.s;
    emitter->origin.x = placement.originX;
    emitter->origin.y = placement.originY;
    state_->layers[i]->placeSpawns(placement);
}

void EffectPlayer::frame(EffectDraw draw) {
    if (!state_)
        return;
    OwnSpawns own(&state_->spawns);
    // The effect's own timeline: at the end of its duration it stops, or starts over.
    const Effect& effect = *state_->effect;
    if (effect.duration > 0 && state_->frames > 0 && state_->frames % effect.duration == 0) {
        if (!effect.loop && state_->frames == effect.duration)
            stop();
        for (std::size_t i = 0; effect.loop && i < state_->layers.size(); ++i) {
            if (state_->layers[i])
                state_->layers[i]->startOver();
        }
    }
    const float* projection = state_->options.projection.data();
    for (std::size_t i = 0; i < state_->emitters.size(); ++i) {
        Particles* emitter = state_->emitters[i].get();
        unsigned int* texture = &state_->textures[i];
        placeEmitter(i);
        if (detail::EmitterLayer* layer = state_->layers[i].get()) {
            const std::size_t corners = layer->frame(emitter, &state_->vertices);
            if (!isIdentity(transform_) && state_->effect->emitters[i].space != "world")
                transformCorners(transform_, state_->vertices.data(), corners);
            if (draw != EffectDraw::CoreProfile) {
                if (batch_ != nullptr)
                    batch_->add(*texture, layer->blend(), state_->vertices.data(), corners);
                else
                    detail::drawLayerVertices(*texture, layer->blend(), state_->vertices.data(),
                                              corners);
            } else if (state_->coreProfile) {
                detail::drawLayerCoreProfile(state_->coreProfile.get(), projection, *texture,
                                             layer->blend(), state_->vertices.data(), corners);
            }
        } else if (draw == EffectDraw::CoreProfile) {
            if (state_->coreProfile)
                detail::drawEmitterCoreProfile(state_->coreProfile.get(), projection, *texture,
                                               emitter);
            else
                GenerateParticleQuads(nullptr, 0, emitter);  // the same frame, undrawn
        } else if (draw == EffectDraw::Batched)
            GenerateBatchedParticleThreaded(texture, emitter, state_->options.threads);
        else
            GenerateParticle(texture, emitter);
    }
    ++state_->frames;
}

int EffectPlayer::advance(double seconds, EffectDraw draw) {
    if (!state_)
        return 0;
    double& owed = state_->owedFrames;
    // Not a positive number (NaN included): no time passes.
    if (seconds > 0.0)
        owed += seconds * frameRate();
    int run = 0;
    while (owed >= 1.0 - kAdvanceTolerance && run < kMaxAdvanceFrames) {
        frame(draw);
        owed -= 1.0;
        ++run;
    }
    // Whole frames beyond the cap are dropped; the fraction stays, so later frames keep their
    // times. Time without end keeps nothing.
    if (owed >= 1.0 - kAdvanceTolerance) {
        owed -= std::floor(owed + kAdvanceTolerance);
        if (!std::isfinite(owed))
            owed = 0.0;
    }
    return run;
}

double EffectPlayer::frameRate() const {
    if (!state_ || state_->effect->emitters.empty())
        return kEffectFrameRate;
    return state_->effect->emitters[0].frameRate;
}

void EffectPlayer::stop() {
    if (!state_ || state_->stopped)
        return;
    state_->stopped = true;
    for (std::size_t i = 0; i < state_->emitters.size(); ++i) {
        Particles* emitter = state_->emitters[i].get();
        // An emitter that played through the core alone goes through a layer of its own from
        // now on: the layer is what retires the core's respawns.
        if (!state_->layers[i]) {
            state_->layers[i] = std::make_unique<detail::EmitterLayer>(state_->effect->emitters[i],
                                                                       state_->options.seed, i);
            state_->layers[i]->restart(emitter);
        }
        state_->layers[i]->stop(emitter);
    }
}

bool EffectPlayer::stopped() const {
    return state_ && state_->stopped;
}

bool EffectPlayer::finished() const {
    if (!state_)
        return false;
    for (std::size_t i = 0; i < state_->emitters.size(); ++i) {
        if (!state_->layers[i] || !state_->layers[i]->ended() || activeParticles(i) > 0)
            return false;
    }
    return true;
}

void EffectPlayer::restart() {
    if (!state_)
        return;
    setSpawnSeed(state_->options.seed);
    std::optional<glintkit_support::StdoutCapture> quiet;
    if (state_->options.quietStdout)
        quiet.emplace(glintkit_support::StdoutCapture::Caught::Dropped);
    for (std::size_t i = 0; i < state_->emitters.size(); ++i) {
        Particles* emitter = state_->emitters[i].get();
        DeleteParticle(emitter);
        // DeleteParticle keeps the emission count; a fresh emitter starts it at 0.
        emitter->emitCounter = 0;
        // Built before from the same emitter: only memory can run out, which leaves the
        // emitter empty.
        buildEmitter(state_->effect->emitters[i], emitter, nullptr);
        // A fresh layer, or none: stop() may have given this emitter one it had not.
        state_->layers[i] =
            makeLayer(state_->effect->emitters[i], emitter, state_->options.seed, i);
    }
    prewarm(state_->emitters, state_->layers, &state_->vertices);
    state_->spawns = spawnPosition();
    state_->frames = 0;
    state_->owedFrames = 0.0;
    state_->stopped = false;
}

void EffectPlayer::setTransform(const EffectTransform& transform) {
    transform_ = transform;
}

const EffectTransform& EffectPlayer::transform() const {
    return transform_;
}

std::int32_t EffectPlayer::loadedSeed() const {
    return state_ ? state_->options.seed : 0;
}

void EffectPlayer::replay() {
    if (!state_)
        return;
    const Effect& effect = *state_->effect;
    for (std::size_t i = 0; i < state_->emitters.size(); ++i) {
        std::int32_t length = 0;
        for (const Particle* p = state_->emitters[i]->head; p != nullptr; p = p->next)
            ++length;
        if (length != effect.emitters[i].particles) {
            restart();
            return;
        }
    }
    setSpawnSeed(state_->options.seed);
    for (std::size_t i = 0; i < state_->emitters.size(); ++i) {
        Particles* emitter = state_->emitters[i].get();
        // The configuration stored again (the pool is kept: InitParticle refuses to build on
        // it), which undoes what frames changed in it: the spawn point a transform moved.
        detail::callInitParticle(effect.emitters[i], emitter);
        // As the build leaves it: emission counted from 0, each particle spawned once, inactive,
        // in list order, current and newest at the last one.
        emitter->emitCounter = 0;
        for (Particle* p = emitter->head; p != nullptr; p = p->next) {
            Particle* const next = p->next;
            *p = Particle{};
            p->next = next;
            emitter->current = emitter->newest = p;
            initialise(emitter, kSpawnInactive);
        }
        // A layer that stop() or a transform gave a core-only emitter is kept: at the defaults
        // it changes no record, and the transform may want it again.
        if (state_->layers[i])
            state_->layers[i]->restart(emitter);  // the same seed and place: the same rolls
    }
    prewarm(state_->emitters, state_->layers, &state_->vertices);
    state_->spawns = spawnPosition();
    state_->frames = 0;
    state_->owedFrames = 0.0;
    state_->stopped = false;
}

std::int64_t EffectPlayer::frameNumber() const {
    return state_ ? state_->frames : 0;
}

const Effect& EffectPlayer::effect() const {
    static const Effect none{};
    return state_ ? *state_->effect : none;
}

std::size_t EffectPlayer::emitterCount() const {
    return state_ ? state_->emitters.size() : 0;
}

Particles* EffectPlayer::emitter(std::size_t i) {
    return i < emitterCount() ? state_->emitters[i].get() : nullptr;
}

unsigned int* EffectPlayer::texture(std::size_t i) {
    return i < emitterCount() ? &state_->textures[i] : nullptr;
}

int EffectPlayer::activeParticles(std::size_t i) const {
    if (i >= emitterCount())
        return 0;
    int count = 0;
    for (const Particle* p = state_->emitters[i]->head; p != nullptr; p = p->next)
        count += p->active ? 1 : 0;
    return count;
}

void EffectPlayer::setTexture(std::size_t i, unsigned int texture) {
    if (i < emitterCount())
        state_->textures[i] = texture;
}

void EffectPlayer::setProjection(const float* matrix) {
    if (state_ && matrix != nullptr)
        std::copy(matrix, matrix + 16, state_->options.projection.begin());
}

void EffectPlayer::moveOrigin(std::size_t i, std::int32_t x, std::int32_t y, std::int32_t z) {
    if (i >= emitterCount())
        return;
    Particles* emitter = state_->emitters[i].get();
    emitter->origin.x = x;
    emitter->origin.y = y;
    emitter->origin.z = z;
    state_->editedEffect().emitters[i].origin = particleOrigin{x, y, z, 1};
}

}  // namespace Motewerk
