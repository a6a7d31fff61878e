// Loading a sprite with loadTGA while keeping its result line off standard output.
#ifndef GLINTKIT_EFFECTS_SPRITE_LOADING_H
#define GLINTKIT_EFFECTS_SPRITE_LOADING_H

#include <string>

namespace Motewerk {
namespace detail {

// Loads the TGA file at path into a new texture, frees its pixels and restores the caller's
// GL_TEXTURE_2D binding. Needs a current GL context. A path that is not a regular file (a
// named pipe would hang the open) is refused before anything opens it. A file that begins
// with PNG's signature is decoded through libpng (sprite_png.h) rather than given to loadTGA.
// \returns true with the name in *texture; false with loadTGA's line (without its end of line),
//          the PNG's problem, or what the path is instead of a file, in *line, *texture left
//          as it was.
bool loadSpriteTexture(const std::string& path, unsigned int* texture, std::string* line);

// What a path that exists but is no regular file is ("a folder", "a named pipe", ...), for the
// message: opening a named pipe waits for a writer, and reading a device may never end. Null
// for a regular file and for a path that names nothing (the loader's to report).
const char* describeNotRegularFile(const std::string& path);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_SPRITE_LOADING_H
