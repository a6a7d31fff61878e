// The page's effect: candidates checked by the library before they replace what runs.
#include "playground_session.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include <glintkit/effect_schema.h>

#include "emitter_edits.h"
#include "parameter_edit.h"

namespace Motewerk {
namespace playground {
namespace {

// The demonstration's window and projection: one unit per pixel, origin at the bottom left.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string spritePath(const Effect& effect, const EffectEmitter& emitter) {
    return emitter.sprite.empty() ? effect.sprite : emitter.sprite;
}

}  // namespace

Session::~Session() {
    for (const auto& sprite : sprites_)
        glDeleteTextures(1, &sprite.second);
    DestroyGl3Renderer(renderer_);
}

bool Session::start() {
    Gl3Error error;
    if (CreateGl3Renderer(&renderer_, &error) != kResultDone)
        return refuse("WebGL 2 is there but the renderer could not be made: " + error.message);
    return true;
}

bool Session::refuse(const std::string& why) {
    error_ = why;
    return false;
}

// The page has no command line: a budget is raised through its address.
bool Session::refuse(const EffectError& error) {
    if (error.kind == EffectErrorKind::ParticleBudget) {
        return refuse(error.text() +
                      " (open the page with ?max-particles=N to raise the "
                      "budget)");
    }
    return refuse(error.text());
}

bool Session::play(const Effect& candidate, const std::vector<EffectError>* fileWarnings) {
    // The player stops at InitParticle's refusal; checking first names the emitter.
    for (std::size_t i = 0; i < candidate.emitters.size(); ++i) {
        EffectError why;
        if (!checkEmitter(candidate.emitters[i], &why)) {
            return refuse("emitter " + std::to_string(i + 1) + " (\"" + candidate.emitters[i].name +
                          "\"): " + why.message);
        }
    }
    EffectPlayerOptions options;
    options.loadSprites = false;
    // The page draws the records itself; nothing here draws one particle at a time, which an
    // effect with effects-layer keys would refuse.
    options.draw = EffectDraw::Batched;
    options.maxParticles = maxParticles_;
    EffectError error{};
    if (!player_.load(candidate, options, &error))
        return refuse(error);
    frames_ = 0;
    error_.clear();
    // A file's warnings have places; an edit's name the emitter as the page numbers them.
    warnings_.clear();
    const auto add = [this](const std::string& line) {
        warnings_ += (warnings_.empty() ? "" : "\n") + line;
    };
    std::string layerKey;
    if (findFormatVersion(candidate, &layerKey) > 1) {
        add("note: this page draws the core's frame only: \"" + layerKey +
            "\" and the other effects-layer keys are kept and saved but not shown here; "
            "glintkit-render and the studio show them");
    }
    if (fileWarnings != nullptr) {
        for (const EffectError& warning : *fileWarnings)
            add(warning.text());
        return true;
    }
    for (std::size_t i = 0; i < candidate.emitters.size(); ++i) {
        for (const std::string& cause : listEmitterWarnings(candidate.emitters[i])) {
            add("warning: emitter " + std::to_string(i + 1) + " (\"" + candidate.emitters[i].name +
                "\"): " + cause);
        }
    }
    return true;
}

bool Session::loadEffect(const std::string& text, const std::string& fileName) {
    Effect candidate;
    EffectError error{};
    EffectLimits limits;
    limits.maxParticles = maxParticles_;
    std::vector<EffectError> warnings;
    if (!parseEffect(text, fileName, &candidate, &error, limits, &warnings))
        return refuse(error);
    return play(candidate, &warnings);
}

bool Session::setNumber(std::size_t i, const std::string& key, double value) {
    if (i >= emitterCount())
        return refuse("there is no emitter " + std::to_string(i + 1));
    Effect candidate = effect();
    std::string why;
    if (!setEmitterNumber(&candidate.emitters[i], key, value, &why))
        return refuse(why);
    return play(candidate);
}

bool Session::setText(std::size_t i, const std::string& key, const std::string& text) {
    if (i >= emitterCount())
        return refuse("there is no emitter " + std::to_string(i + 1));
    Effect candidate = effect();
    std::string why;
    if (!setEmitterText(&candidate.emitters[i], key, text, &why))
        return refuse(why);
    return play(candidate);
}

bool Session::setEffectText(const std::string& key, const std::string& text) {
    Effect candidate = effect();
    if (key == "name")
        candidate.name = text;
    else if (key == "sprite")
        candidate.sprite = text;
    else
        return refuse("unknown effect key \"" + key + "\"");
    return play(candidate);
}

bool Session::addEmitter() {
    Effect candidate = effect();
    glintkit_edits::addEmitter(&candidate);
    return play(candidate);
}

bool Session::duplicateEmitter(std::size_t i) {
    Effect candidate = effect();
    std::string why;
    if (!glintkit_edits::duplicateEmitter(&candidate, i, &why))
        return refuse(why);
    return play(candidate);
}

bool Session::removeEmitter(std::size_t i) {
    Effect candidate = effect();
    std::string why;
    if (!glintkit_edits::removeEmitter(&candidate, i, &why))
        return refuse(why);
    return play(candidate);
}

bool Session::addSprite(const std::string& path, const std::uint8_t* bytes, std::size_t length) {
    // The file came over the network: the core's decoder reads it from memory, through a
    // stream opened on the bytes (only read, whatever fmemopen's signature says).
    if (bytes == nullptr || length == 0)
        return refuse(path + ": Could not read file.");
    std::FILE* stream = fmemopen(const_cast<std::uint8_t*>(bytes), length, "rb");
    if (stream == nullptr)
        return refuse(path + ": Unable to allocate image data.");
    TextureImage image{};
    const char* why = nullptr;
    const bool decoded = decodeTGAStream(&image, stream, &why);
    std::fclose(stream);
    if (!decoded)
        return refuse(path + ": " + why);
    Gl3Error error;
    const int uploaded = UploadGl3Texture(&image, &error);
    std::free(image.imageData);
    if (uploaded != kResultDone)
        return refuse(path + ": Unable to create texture: " + error.message);
    auto found = sprites_.find(path);
    if (found != sprites_.end())
        glDeleteTextures(1, &found->second);
    sprites_[path] = image.texID;
    return true;
}

std::string Session::missingSprites() const {
    std::set<std::string> missing;
    for (const EffectEmitter& emitter : effect().emitters) {
        const std::string path = spritePath(effect(), emitter);
        if (!path.empty() && sprites_.count(path) == 0)
            missing.insert(path);
    }
    std::string lines;
    for (const std::string& path : missing)
        lines += path + "\n";
    return lines;
}

unsigned int Session::spriteTexture(const EffectEmitter& emitter) const {
    const auto found = sprites_.find(spritePath(effect(), emitter));
    return found == sprites_.end() ? 0u : found->second;
}

void Session::restart() {
    player_.restart();
    frames_ = 0;
}

void Session::frame() {
    // The demonstration's GL state: black, blending by the source's opacity.
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    float projection[16];
    WriteGl3OrthoProjection(0.0f, static_cast<float>(kWidth), 0.0f, static_cast<float>(kHeight),
                            projection);
    for (std::size_t i = 0; i < emitterCount(); ++i) {
        GenerateGl3Particle(renderer_, projection, spriteTexture(effect().emitters[i]),
                            player_.emitter(i));
    }
    ++frames_;
}

int Session::particleCount() const {
    int count = 0;
    for (std::size_t i = 0; i < emitterCount(); ++i)
        count += player_.activeParticles(i);
    return count;
}

}  // namespace playground
}  // namespace Motewerk
