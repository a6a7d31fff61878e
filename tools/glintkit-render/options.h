// The command line of glintkit-render.
#ifndef GLINTKIT_RENDER_OPTIONS_H
#define GLINTKIT_RENDER_OPTIONS_H

#include <glintkit/effects.h>

#include <cstdint>
#include <string>
#include <vector>

namespace glintkit_render {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

struct RenderOptions {
    std::string effectPath;
    std::vector<std::string> spriteDirs;  ///< --sprite-dir, in the order given
    std::string pngPath;                  ///< -o: the last frame; empty when not asked for
    std::string gifPath;                  ///< --gif: an animation; empty when not asked for
    std::string sheetPath;                ///< --sheet: a contact sheet; empty when not asked for
    std::string webpPath;                 ///< --webp: an animation with alpha; empty when not asked
    bool check = false;                   ///< --check: validate only
    int frames = 120;
    int width = 640;
    int height = 480;
    std::int32_t seed = 0;
    bool batched = false;
    Colour background;
    int every = 0;    ///< 0: not given (the animations then take every frame)
    int columns = 0;  ///< 0: not given (a near-square grid)
    /// --max-particles: the particles all emitters may hold together
    std::int64_t maxParticles = Motewerk::kDefaultMaxParticles;
};

enum class ParseResult {
    Run,    ///< options filled; go on
    Help,   ///< --help: print the usage on standard output, exit 0
    Error,  ///< a usage error, described in *error
};

/// Reads argv[1..argc-1] into *options. On Error, *error says what is wrong in one line.
ParseResult parseOptions(int argc, const char* const* argv, RenderOptions* options,
                         std::string* error);

/// The usage text, ending in a newline.
std::string usageText();

/// Whether a GIF, a WebP or a sheet is asked for: the outputs that take every K-th frame.
bool takesEveryKth(const RenderOptions& options);

/// The frames a GIF, WebP or sheet shows: every K-th of the run (K, 2K, ... up to frames).
int capturedFrames(const RenderOptions& options);

/// The frames between two pictures of the GIF, the WebP or the sheet.
int captureInterval(const RenderOptions& options);

/// Columns and rows of the contact sheet.
int sheetColumns(const RenderOptions& options);
int sheetRows(const RenderOptions& options);

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_OPTIONS_H
