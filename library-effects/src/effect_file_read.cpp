// Reading an effect file from disk, up to kMaxEffectFileBytes.
#include <glintkit/effects.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>

#include "effect_file_bytes.h"
#include "particle_budget.h"

namespace Motewerk {
namespace {

std::string tooLarge() {
    return "the file is larger than an effect file may be (" + std::to_string(kMaxEffectFileBytes) +
           " bytes, " + detail::aboutBytes(static_cast<std::int64_t>(kMaxEffectFileBytes)) + ")";
}

}  // namespace

namespace detail {

bool readWholeFile(const std::string& path, std::string* text, std::string* why) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        *why = "cannot read the file: " + std::string(std::strerror(errno));
        return false;
    }
    struct stat info;
    std::string bytes;
    // A size of 0 is not taken as an empty file, since pipes and devices may report it too. These,
    // and a failed fstat, skip the reservation and are read by the loop until the end.
    if (::fstat(fd, &info) == 0 && info.st_size > 0) {
        if (static_cast<std::uint64_t>(info.st_size) > kMaxEffectFileBytes) {
            ::close(fd);
            *why = tooLarge();
            return false;
        }
        // The extra byte lets the first read ask for more than the expected size. For a 10-byte
        // file with a capacity of exactly 11, the first read asks for 11 and gets 10; room is then
        // 1, so the next read uses the stack buffer, returns 0 and ends the loop without growing
        // the string.
        bytes.reserve(static_cast<std::size_t>(info.st_size) + 1);
    }
    char buffer[4096];
    for (;;) {
        // Into the reserved room while there is some, so that a whole file takes one call.
        const std::size_t room = bytes.capacity() - bytes.size();
        const std::size_t old = bytes.size();
        ssize_t got = 0;
        if (room > 1) {
            // The string must have the size before read may write into it; growing to its own
            // capacity does not reallocate. The resize after the read cuts it back to what
            // arrived, and a failed read (-1) counts as 0 bytes.
            bytes.resize(bytes.capacity());
            got = ::read(fd, &bytes[old], room);
            bytes.resize(old + (got > 0 ? static_cast<std::size_t>(got) : 0));
        } else {
            // Appending from here makes the string grow, and whatever spare capacity that leaves
            // is used by the direct branch on the next pass.
            got = ::read(fd, buffer, sizeof buffer);
            if (got > 0)
                bytes.append(buffer, static_cast<std::size_t>(got));
        }
        // A signal that interrupts the read is no failure; nothing was added, so the same read is
        // tried again.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *why = "cannot read the file: " + std::string(std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (got == 0)
            break;
        // A file that grows while it is read, or never ends, stops at the limit.
        if (bytes.size() > kMaxEffectFileBytes) {
            ::close(fd);
            *why = tooLarge();
            return false;
        }
    }
    ::close(fd);
    *text = std::move(bytes);
    return true;
}

bool readEffectFileText(const std::string& path, std::string* text, EffectError* error) {
    std::string why;
    bool read = false;
    try {
        // If this throws, read keeps its false and the handler supplies the reason, so both kinds
        // of failure reach the one report below.
        read = readWholeFile(path, text, &why);
    } catch (const std::bad_alloc&) {
        why = "not enough memory to read the file";
    }
    if (!read && error != nullptr)
        *error = EffectError{path, 0, 0, why, EffectErrorKind::Unreadable};
    return read;
}

}  // namespace detail

bool loadEffectFile(const std::string& path, Effect* effect, EffectError* error,
                    const EffectLimits& limits, std::vector<EffectError>* warnings) {
    std::string text;
    if (!detail::readEffectFileText(path, &text, error))
        return false;
    return parseEffect(text, path, effect, error, limits, warnings);
}

}  // namespace Motewerk
