// loadTGA prints its result on standard output. A player that loads sprites for a tool or an
// editor must not write there, and needs the line for its error, so standard output is pointed
// at a temporary file around the call.
#include "sprite_loading.h"

#include <GL/gl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glintkit/glintkit.h>
#include <cstdio>
#include <cstdlib>

namespace Motewerk {
namespace detail {
namespace {

class CapturedStdout {
  public:
    CapturedStdout() {
        std::fflush(stdout);
        capture_ = std::tmpfile();
        saved_ = capture_ != nullptr ? ::dup(::fileno(stdout)) : -1;
        if (saved_ >= 0 && ::dup2(::fileno(capture_), ::fileno(stdout)) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }

    ~CapturedStdout() {
        restore();
        if (capture_ != nullptr)
            std::fclose(capture_);
    }

    CapturedStdout(const CapturedStdout&) = delete;
    CapturedStdout& operator=(const CapturedStdout&) = delete;

    // Puts standard output back and returns what was written to it meanwhile.
    std::string finish() {
        restore();
        std::string text;
        if (capture_ == nullptr)
            return text;
        std::rewind(capture_);
        char buffer[256];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, capture_)) > 0)
            text.append(buffer, got);
        return text;
    }

  private:
    void restore() {
        if (saved_ < 0)
            return;
        std::fflush(stdout);
        ::dup2(saved_, ::fileno(stdout));
        ::close(saved_);
        saved_ = -1;
    }

    std::FILE* capture_ = nullptr;
    int saved_ = -1;
};

// What a path that exists but is no regular file is, for the message: opening a named pipe
// waits for a writer, and reading a device may never end.
const char* notRegularFile(const std::string& path) {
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

}  // namespace

bool loadSpriteTexture(const std::string& path, unsigned int* texture, std::string* line) {
    if (const char* what = notRegularFile(path)) {
        *line = std::string("not a regular file but ") + what;
        return false;
    }
    GLint binding = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
    TextureImage image{};
    bool loaded = false;
    std::string printed;
    {
        CapturedStdout capture;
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
