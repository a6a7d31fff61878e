// The functions the page calls (through cwrap): plain C names, numbers and UTF-8 strings.
// Strings handed back stay valid until the next call that returns one.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <string>

#include <glintkit/effect_schema.h>

#include "playground_session.h"

namespace {

std::unique_ptr<Motewerk::playground::Session> session;
std::string returned;
std::string startError;

const char* hand(std::string text) {
    returned = std::move(text);
    return returned.c_str();
}

}  // namespace

extern "C" {

// Makes the WebGL 2 context on the canvas the selector names and the renderer in it.
// \returns 1; 0 with the reason in glintkit_error().
EMSCRIPTEN_KEEPALIVE int glintkit_start(const char* canvas) {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    // Pixels identical to the library's rasterization: no multisampling; and the last frame
    // stays readable for the copy, screenshots and the tests.
    attributes.antialias = false;
    attributes.preserveDrawingBuffer = true;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
        emscripten_webgl_create_context(canvas, &attributes);
    if (context <= 0) {
        startError = "this browser gives no WebGL 2 context";
        return 0;
    }
    emscripten_webgl_make_context_current(context);
    session = std::make_unique<Motewerk::playground::Session>();
    if (!session->start()) {
        startError = session->error();
        session.reset();
        return 0;
    }
    return 1;
}

EMSCRIPTEN_KEEPALIVE const char* glintkit_error() {
    return hand(session ? session->error() : startError);
}

// The table of an emitter's keys as JSON, which the page builds its controls from.
EMSCRIPTEN_KEEPALIVE const char* glintkit_emitter_keys() {
    return hand(Motewerk::formatEmitterKeysAsJson());
}

// The warnings of the running effect, one per line (empty: none).
EMSCRIPTEN_KEEPALIVE const char* glintkit_warnings() {
    return hand(session ? session->warnings() : std::string());
}

// Sets the particle budget of the changes that follow. \returns 1; 0 for a count that is not
// a whole number of at least 1 (the budget is left as it was).
EMSCRIPTEN_KEEPALIVE int glintkit_set_max_particles(double count) {
    if (!session || !(count >= 1.0) ||
        count != static_cast<double>(static_cast<long long>(count < 9.0e18 ? count : 0.5)))
        return 0;
    session->setMaxParticles(static_cast<std::int64_t>(count));
    return 1;
}

EMSCRIPTEN_KEEPALIVE int glintkit_load(const char* text, const char* fileName) {
    return session && session->loadEffect(text, fileName) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int glintkit_set_number(int emitter, const char* key, double value) {
    return session && emitter >= 0 &&
                   session->setNumber(static_cast<std::size_t>(emitter), key, value)
               ? 1
               : 0;
}

EMSCRIPTEN_KEEPALIVE int glintkit_set_text(int emitter, const char* key, const char* text) {
    if (!session)
        return 0;
    if (emitter < 0)
        return session->setEffectText(key, text) ? 1 : 0;
    return session->setText(static_cast<std::size_t>(emitter), key, text) ? 1 : 0;
}

// copyOf < 0: a new emitter at the end ("Add emitter"); otherwise a copy of that emitter right
// after it.
EMSCRIPTEN_KEEPALIVE int glintkit_add_emitter(int copyOf) {
    if (!session)
        return 0;
    const bool added = copyOf < 0 ? session->addEmitter()
                                  : session->duplicateEmitter(static_cast<std::size_t>(copyOf));
    return added ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int glintkit_remove_emitter(int emitter) {
    return session && emitter >= 0 && session->removeEmitter(static_cast<std::size_t>(emitter)) ? 1
                                                                                                : 0;
}

EMSCRIPTEN_KEEPALIVE int glintkit_add_sprite(const char* path, const std::uint8_t* bytes,
                                             int length) {
    return session && length >= 0 &&
                   session->addSprite(path, bytes, static_cast<std::size_t>(length))
               ? 1
               : 0;
}

// A sprite the browser decoded: width x height RGBA pixels, the top row first.
EMSCRIPTEN_KEEPALIVE int glintkit_add_sprite_pixels(const char* path, const std::uint8_t* rgba,
                                                    int width, int height) {
    return session && session->addSpritePixels(path, rgba, width, height) ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* glintkit_missing_sprites() {
    return hand(session ? session->missingSprites() : std::string());
}

EMSCRIPTEN_KEEPALIVE const char* glintkit_effect_file() {
    return hand(session ? Motewerk::formatEffect(session->effect()) : std::string());
}

EMSCRIPTEN_KEEPALIVE const char* glintkit_effect_cpp() {
    return hand(session ? Motewerk::formatEffectAsCpp(session->effect()) : std::string());
}

EMSCRIPTEN_KEEPALIVE void glintkit_restart() {
    if (session)
        session->restart();
}

// One frame; with finish set, waits until the GL has drawn it (for timing it).
EMSCRIPTEN_KEEPALIVE void glintkit_frame(int finish) {
    if (!session)
        return;
    session->frame();
    if (finish != 0)
        glFinish();
}

EMSCRIPTEN_KEEPALIVE double glintkit_frame_number() {
    return session ? static_cast<double>(session->frameNumber()) : 0.0;
}

EMSCRIPTEN_KEEPALIVE int glintkit_particle_count() {
    return session ? session->particleCount() : 0;
}

}  // extern "C"
