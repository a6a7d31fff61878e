// The state behind the web page: one effect, its player (which draws through the core-profile
// renderer in the page's WebGL 2 context), the sprite textures, and the last refusal to show. Every
// change goes through a candidate copy of the effect: when the library refuses it, the running
// effect stays exactly as it was.
#ifndef GLINTKIT_PLAYGROUND_SESSION_H
#define GLINTKIT_PLAYGROUND_SESSION_H

#include <glintkit/effects.h>
#include <glintkit/gl3.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Motewerk {
namespace playground {

class Session {
  public:
    Session() = default;
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Needs a current WebGL 2 context. \returns false with the reason in error().
    bool start();

    // Parses an effect file's text (fileName only names it in messages) and plays it from the
    // start. \returns false with the loader's message in error(); the running effect is kept.
    // The loader's warnings are in warnings() until the next change.
    bool loadEffect(const std::string& text, const std::string& fileName);

    // The particles all emitters may hold together, from the next change on (at least 1).
    void setMaxParticles(std::int64_t maxParticles) { maxParticles_ = maxParticles; }
    std::int64_t maxParticles() const { return maxParticles_; }

    // Edits one parameter of emitter i (parameter_edit.h keys) and plays the result from the
    // start. \returns false with the reason in error(); nothing changes.
    bool setNumber(std::size_t i, const std::string& key, double value);
    bool setText(std::size_t i, const std::string& key, const std::string& text);
    // The effect's own name and sprite ("name", "sprite").
    bool setEffectText(const std::string& key, const std::string& text);
    // The emitter operations the studio offers too (emitter_edits.h), played from the start.
    // \returns false with the reason in error(); nothing changes.
    bool addEmitter();
    bool duplicateEmitter(std::size_t i);
    // Refuses to remove the only emitter.
    bool removeEmitter(std::size_t i);

    // Registers a sprite under the path the effect names it by, decoded by decodeTGAStream.
    // \returns false with the decoder's line (loadTGA's for the same file) in error().
    bool addSprite(const std::string& path, const std::uint8_t* bytes, std::size_t length);
    // Registers a sprite the browser decoded (a PNG file): width x height RGBA pixels, 8 bits
    // a channel, not premultiplied, the top row first; copied. \returns false for a side of 0
    // or above the context's GL_MAX_TEXTURE_SIZE ("Unsupported image size.", before anything
    // is copied) or a texture WebGL refuses.
    bool addSpritePixels(const std::string& path, const std::uint8_t* rgba, int width, int height);
    // Sprite paths the effect uses, one per line, those without a texture yet.
    std::string missingSprites() const;

    // Same frames again, from the spawn counter the effect started with.
    void restart();
    // One frame: clears the canvas and plays the effect's frame through the player.
    void frame();

    std::int64_t frameNumber() const { return player_.frameNumber(); }
    int particleCount() const;
    std::size_t emitterCount() const { return player_.emitterCount(); }
    const Effect& effect() const { return player_.effect(); }
    const std::string& error() const { return error_; }
    // What works but surely not as meant in the running effect, one line each.
    const std::string& warnings() const { return warnings_; }

  private:
    bool play(const Effect& candidate, const std::vector<EffectError>* fileWarnings = nullptr);
    bool refuse(const std::string& why);
    bool refuse(const EffectError& error);
    bool addTexture(const std::string& path, TextureImage* image);
    // Gives each emitter of the player the texture of its sprite path (0: squares).
    void bindSprites();

    EffectPlayer player_;
    std::map<std::string, unsigned int> sprites_;
    std::string error_;
    std::string warnings_;
    std::int64_t maxParticles_ = kDefaultMaxParticles;
};

}  // namespace playground
}  // namespace Motewerk

#endif  // GLINTKIT_PLAYGROUND_SESSION_H
