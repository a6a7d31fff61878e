// Saving an effect file atomically: the text goes to a temporary file in the target's folder,
// which then replaces the target in one rename, so a reader never sees half a file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>

namespace Motewerk {
namespace {

bool setError(EffectError* error, const std::string& path, std::string message,
              EffectErrorKind kind = EffectErrorKind::Unwritable) {
    if (error != nullptr)
        *error = EffectError{path, 0, 0, std::move(message), kind};
    return false;
}

// The first float of the effect that JSON cannot hold, by its key.
const char* firstNonFinite(const Effect& effect) {
    for (const EffectEmitter& e : effect.emitters) {
        for (const EffectKey& key : listEmitterKeys()) {
            if (key.kind == EffectValueKind::Number && !std::isfinite(readKeyNumber(key, e)))
                return key.path;
        }
    }
    return nullptr;
}

// The mode a new file gets (0666 less the umask), or the target's own when it exists.
mode_t modeFor(const std::string& path) {
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0)
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool saveEffectFile(const Effect& effect, const std::string& path, EffectError* error) {
    if (const char* key = firstNonFinite(effect)) {
        return setError(
            error, path,
            "\"" + std::string(key) + "\" is not a finite number, which an effect file cannot hold",
            EffectErrorKind::Invalid);
    }
    const std::string text = formatEffect(effect);
    std::string temporary = path + ".XXXXXX";
    std::vector<char> name(temporary.begin(), temporary.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0)
        return setError(error, path,
                        std::string("cannot create a temporary file: ") + std::strerror(errno));
    temporary = name.data();
    const bool written = writeAll(fd, text) && ::fchmod(fd, modeFor(path)) == 0 && ::fsync(fd) == 0;
    const int writeErrno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
        ::unlink(temporary.c_str());
        return setError(
            error, path,
            std::string("cannot write: ") + std::strerror(written ? errno : writeErrno));
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameErrno = errno;
        ::unlink(temporary.c_str());
        return setError(error, path,
                        std::string("cannot replace the file: ") + std::strerror(renameErrno));
    }
    return true;
}

}  // namespace Motewerk
