// Reading an effect file from disk.
#include <glintkit/effects.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace Motewerk {
namespace {

// The whole file as bytes, read with one read call for a file of the size fstat gives.
// \returns false with errno's description in *why.
bool readWholeFile(const std::string& path, std::string* text, std::string* why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *why = std::strerror(errno);
        return false;
    }
    struct stat info;
    std::string bytes;
    if (::fstat(fd, &info) == 0 && info.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    char buffer[4096];
    for (;;) {
        // Into the reserved room while there is some, so that a whole file takes one call.
        const std::size_t room = bytes.capacity() - bytes.size();
        const std::size_t old = bytes.size();
        ssize_t got = 0;
        if (room > 1) {
            bytes.resize(bytes.capacity());
            got = ::read(fd, &bytes[old], room);
            bytes.resize(old + (got > 0 ? static_cast<std::size_t>(got) : 0));
        } else {
            got = ::read(fd, buffer, sizeof buffer);
            if (got > 0)
                bytes.append(buffer, static_cast<std::size_t>(got));
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *why = std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
    }
    ::close(fd);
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
