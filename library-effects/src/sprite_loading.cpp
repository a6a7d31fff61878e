// loadTGA prints its result on standard output. A player that loads sprites for a tool or an
// editor must not write there, and needs the line for its error, so standard output is pointed
// at a temporary file around the call. A file that begins as a PNG does is decoded through
// libpng instead, where the build has it.
#include "sprite_loading.h"

#include <GL/gl.h>
#include <sys/stat.h>

#include <glintkit/glintkit.h>
#include <glintkit_support/stdout_capture.h>
#include <cstdlib>
#include <fstream>

#include "effect_file_bytes.h"
#include "png_pixels.h"
#if GLINTKIT_EFFECTS_PNG
#include "sprite_png.h"
#endif

namespace Motewerk {
namespace detail {

const char* describeNotRegularFile(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode))
        return nullptr;  // a missing file is loadTGA's to report
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISFIFO(info.st_mode))
        return "a named pipe";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    return "something other than a file";
}

namespace {

// Whether the file's first bytes are PNG's signature.
bool startsAsPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(8, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    return in.gcount() == static_cast<std::streamsize>(head.size()) && isPng(head);
}

bool loadPng(const std::string& path, unsigned int* texture, std::string* line) {
#if GLINTKIT_EFFECTS_PNG
    std::string bytes;
    std::string why;
    if (!readWholeFile(path, &bytes, &why) || !loadPngTexture(bytes, texture, &why)) {
        *line = why;
        return false;
    }
    return true;
#else
    (void)texture;
    (void)path;
    *line = "this build reads no PNG sprites (it has no libpng): hand the pixels over instead";
    return false;
#endif
}

}  // namespace

bool loadSpriteTexture(const std::string& path, unsigned int* texture, std::string* line) {
    if (const char* what = describeNotRegularFile(path)) {
        *line = std::string("not a regular file but ") + what;
        return false;
    }
    if (startsAsPng(path))
        return loadPng(path, texture, line);
    GLint binding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    TextureImage image{};
    bool loaded = false;
    std::string printed;
    {
        glintkit_support::StdoutCapture capture;
        loaded = loadTGA(&image, path.c_str());
        printed = capture.finish();
    }
    std::free(image.imageData);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(binding));
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == '\r'))
        printed.pop_back();
    if (!loaded) {
        *line = printed.empty() ? "loadTGA failed" : printed;
        return false;
    }
    *texture = image.texID;
    return true;
}

}  // namespace detail
}  // namespace Motewerk
