// Reading an effect file from disk.
#include <glintkit/effects.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace Motewerk {
namespace {

// The whole file as bytes. \returns false with errno's description in *why.
bool readWholeFile(const std::string& path, std::string* text, std::string* why) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        *why = std::strerror(errno);
        return false;
    }
    std::string bytes;
    char buffer[16384];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    const bool failed = std::ferror(file) != 0;
    const int readErrno = errno;
    std::fclose(file);
    if (failed) {
        *why = std::strerror(readErrno);
        return false;
    }
    *text = std::move(bytes);
    return true;
}

}  // namespace

bool loadEffectFile(const std::string& path, Effect* effect, EffectError* error) {
    std::string text;
    std::string why;
    if (!readWholeFile(path, &text, &why)) {
        if (error != nullptr)
            *error = EffectError{path, 0, 0, "cannot read the file: " + why};
        return false;
    }
    return parseEffect(text, path, effect, error);
}

}  // namespace Motewerk
