// The demonstration's emitter in an SDL 2 window, drawn by SDL's own renderer from the frame's
// quads with SDL_RenderGeometry: no OpenGL code here. 640 x 480; Escape or closing the window
// ends it.
#include <SDL.h>
#include <glintkit/glintkit.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kSpriteSize = 32;
constexpr Uint32 kFrameMilliseconds = 16;

// ---------------------------------------------------------------------------------------------
// Initialisation
// ---------------------------------------------------------------------------------------------

// The demonstration's sprite, made in memory: a soft round white dot whose opacity falls off
// smoothly to the rim. Linear filtering and alpha blending, as the demonstration draws it.
SDL_Texture* makeSprite(SDL_Renderer* renderer) {
    std::vector<std::uint32_t> pixels(kSpriteSize * kSpriteSize);
    const double centre = (kSpriteSize - 1) / 2.0;
    for (int y = 0; y < kSpriteSize; ++y) {
        for (int x = 0; x < kSpriteSize; ++x) {
            const double distance = std::hypot(x - centre, y - centre) / (kSpriteSize / 2.0);
            const double inside = distance >= 1.0 ? 0.0 : 1.0 - distance * distance;
            const auto alpha = static_cast<std::uint32_t>(std::lround(255.0 * inside * inside));
            pixels[static_cast<std::size_t>(y * kSpriteSize + x)] = 0xFFFFFF00u | alpha;
        }
    }
    SDL_Texture* sprite = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA8888,
                                            SDL_TEXTUREACCESS_STATIC, kSpriteSize, kSpriteSize);
    if (sprite == nullptr)
        return nullptr;
    SDL_UpdateTexture(sprite, nullptr, pixels.data(), kSpriteSize * 4);
    SDL_SetTextureBlendMode(sprite, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(sprite, SDL_ScaleModeLinear);
    return sprite;
}

// A colour channel as SDL's 8 bits: clamped to [0, 1] as GL clamps a vertex colour.
Uint8 level(float channel) {
    const float clamped = channel > 0.0f ? (channel < 1.0f ? channel : 1.0f) : 0.0f;
    return static_cast<Uint8>(clamped * 255.0f + 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Frame
// ---------------------------------------------------------------------------------------------

// The quads come in the library's drawing units with y up from the bottom of the window; SDL's
// y runs down from the top, so every corner is flipped. The texture coordinates need no flip:
// both put the sprite's first row at t = 0.
void drawFrame(SDL_Renderer* renderer, SDL_Texture* sprite, Motewerk::Particles* emitter,
               std::vector<Motewerk::ParticleVertex>& quads, std::vector<SDL_Vertex>& vertices,
               std::vector<int>& indices) {
    const int count = Motewerk::GenerateParticleQuads(
        quads.data(), static_cast<int>(quads.size() / Motewerk::kVerticesPerQuad), emitter);
    vertices.resize(static_cast<std::size_t>(count) * Motewerk::kVerticesPerQuad);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Motewerk::ParticleVertex& q = quads[i];
        vertices[i].position = {q.x, static_cast<float>(kHeight) - q.y};
        vertices[i].color = {level(q.r), level(q.g), level(q.b), level(q.a)};
        vertices[i].tex_coord = {static_cast<float>(q.s), static_cast<float>(q.t)};
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    if (count > 0) {
        SDL_RenderGeometry(renderer, sprite, vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), count * 6);
    }
    SDL_RenderPresent(renderer);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Main loop and shutdown
// ---------------------------------------------------------------------------------------------

int main(int /*argc*/, char* /*argv*/[]) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "SDL_Init failed: %s\n", SDL_GetError());
        return EXIT_FAILURE;
    }
    SDL_Window* window = SDL_CreateWindow("glintkit SDL 2 quads", SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
    SDL_Renderer* renderer = window == nullptr ? nullptr : SDL_CreateRenderer(window, -1, 0);
    SDL_Texture* sprite = renderer == nullptr ? nullptr : makeSprite(renderer);
    if (sprite == nullptr) {
        std::fprintf(stderr, "%s failed: %s\n",
                     window == nullptr     ? "SDL_CreateWindow"
                     : renderer == nullptr ? "SDL_CreateRenderer"
                                           : "SDL_CreateTexture",
                     SDL_GetError());
        if (renderer != nullptr)
            SDL_DestroyRenderer(renderer);
        if (window != nullptr)
            SDL_DestroyWindow(window);
        SDL_Quit();
        return EXIT_FAILURE;
    }

    // The demonstration's emitter: 50 particles living 40 to 50 frames, 1 to 5 pixels wide,
    // rising from the bottom centre at 0.8 to 1.0 pixels per frame, white turning green.
    Motewerk::Particles emitter;
    Motewerk::InitParticle(50, 40, 50, 0.0f, 5, {kWidth / 2, 0, 0, 1}, {1.0f, 0.0f}, {1.0f, 1.0f},
                           {1.0f, 0.0f}, 1.0f, {0, 10}, {0, 8}, 1, false, &emitter);
    // One quad per particle of the pool is always room enough; the indices never change.
    std::vector<Motewerk::ParticleVertex> quads(static_cast<std::size_t>(emitter.particleCount) *
                                                Motewerk::kVerticesPerQuad);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (int quad = 0; quad < emitter.particleCount; ++quad) {
        for (int corner : Motewerk::kQuadTriangleIndices)
            indices.push_back(quad * Motewerk::kVerticesPerQuad + corner);
    }

    bool done = false;
    while (!done) {
        const Uint32 start = SDL_GetTicks();
        drawFrame(renderer, sprite, &emitter, quads, vertices, indices);
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)) {
                done = true;
            }
        }
        // About 60 frames a second, so that the column rises at the demonstration's pace on any
        // machine instead of as fast as the renderer goes.
        const Uint32 spent = SDL_GetTicks() - start;
        if (spent < kFrameMilliseconds)
            SDL_Delay(kFrameMilliseconds - spent);
    }

    SDL_DestroyTexture(sprite);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
