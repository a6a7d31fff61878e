// The page's effect: candidates checked by the library before they replace what runs.
#include "playground_session.h"

#include <GLES3/gl3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include <glintkit/effect_schema.h>

#include "emitter_edits.h"
#include "parameter_edit.h"

namespace Motewerk {
namespace playground {
namespace {

// The demonstration's window: the player's projection by default is its glOrtho, one unit per
// pixel, origin at the bottom left.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

std::string spritePath(const Effect& effect, const EffectEmitter& emitter) {
    return emitter.sprite.empty() ? effect.sprite : emitter.sprite;
}

}  // namespace

Session::~Session() {
    for (const auto& sprite : sprites_)
        glDeleteTextures(1, &sprite.second);
}

// The player makes its own renderer at every load; one made here says early, and in the page's
// words, when the context cannot hold one.
bool Session::start() {
    Gl3Renderer* renderer = nullptr;
    Gl3Error error;
    if (CreateGl3Renderer(&renderer, &error) != kResultDone)
        return refuse("WebGL 2 is there but the renderer could not be made: " + error.message);
    DestroyGl3Renderer(renderer);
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
    // The page hands the player the sprites the browser gave it (bindSprites).
    options.loadSprites = false;
    options.draw = EffectDraw::CoreProfile;
    options.maxParticles = maxParticles_;
    EffectError error{};
    if (!player_.load(candidate, options, &error))
        return refuse(error);
    bindSprites();
    error_.clear();
    // A file's warnings have places; an edit's name the emitter as the page numbers them.
    warnings_.clear();
    const auto add = [this](const std::string& line) {
        warnings_ += (warnings_.empty() ? "" : "\n") + line;
    };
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
    const bool added = addTexture(path, &image);
    std::free(image.imageData);
    return added;
}

bool Session::addSpritePixels(const std::string& path, const std::uint8_t* rgba, int width,
                              int height) {
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (rgba == nullptr || width <= 0 || height <= 0 || width > largest || height > largest)
        return refuse(path + ": Unsupported image size.");
    // The browser's rows come top first; a texture's row 0 is the bottom of the picture, as
    // in a TGA file the core reads (the picture drawn upright in the y-up projection).
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        std::memcpy(&flipped[static_cast<std::size_t>(height - 1 - y) * row],
                    rgba + static_cast<std::size_t>(y) * row, row);
    }
    TextureImage image{flipped.data(), 32, static_cast<std::uint32_t>(width),
                       static_cast<std::uint32_t>(height), 0};
    return addTexture(path, &image);
}

bool Session::addTexture(const std::string& path, TextureImage* image) {
    Gl3Error error;
    if (UploadGl3Texture(image, &error) != kResultDone)
        return refuse(path + ": Unable to create texture: " + error.message);
    auto found = sprites_.find(path);
    if (found != sprites_.end())
        glDeleteTextures(1, &found->second);
    sprites_[path] = image->texID;
    bindSprites();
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

void Session::bindSprites() {
    for (std::size_t i = 0; i < emitterCount(); ++i) {
        const auto found = sprites_.find(spritePath(effect(), effect().emitters[i]));
        player_.setTexture(i, found == sprites_.end() ? 0u : found->second);
    }
}

void Session::restart() {
    player_.restart();
}

void Session::frame() {
    // The demonstration's GL state: black, blending by the source's opacity; emitters with a
    // blend mode of their own set theirs for their draw and put this back.
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    player_.frame(EffectDraw::CoreProfile);
}

int Session::particleCount() const {
    int count = 0;
    for (std::size_t i = 0; i < emitterCount(); ++i)
        count += player_.activeParticles(i);
    return count;
}

}  // namespace playground
}  // namespace Motewerk
