/*
 * Collects output in a temporary file beside the target and renames it into place on commit. Being
 * in the same folder keeps both names on one file system, which rename needs. A non-empty
 * temporary_ means there is still a file for the destructor to remove.
 */
#include "atomic_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace glintkit_render {

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    std::vector<char> name(path_.begin(), path_.end());
    const char suffix[] = ".tmp-XXXXXX";
    // sizeof counts the terminating null, so the buffer is a complete C string for mkstemp to
    // edit.
    name.insert(name.end(), suffix, suffix + sizeof suffix);
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        error_ = std::strerror(errno);
        return;
    }
    temporary_ = name.data();
    // mkstemp makes the file private; the result should get the permissions of any new file.
    const mode_t mask = umask(0);
    // umask can only be read by setting it, so the old mask is put back at once. A mask of 022
    // gives 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
    file_ = fdopen(fd, "wb");
    if (file_ == nullptr) {
        error_ = std::strerror(errno);
        close(fd);
        std::remove(temporary_.c_str());
        temporary_.clear();
    }
}

AtomicFile::~AtomicFile() {
    if (file_ != nullptr)
        std::fclose(file_);
    if (!temporary_.empty())
        std::remove(temporary_.c_str());
}

bool AtomicFile::commit() {
    if (file_ == nullptr) {
        if (error_.empty())
            error_ = "the file is not open";
        return false;
    }
    const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
    // Saved because fclose may overwrite the errno of a failed flush.
    const int writeErrno = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (!written || !closed) {
        error_ = std::strerror(written ? errno : writeErrno);
        return false;
    }
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    temporary_.clear();
    return true;
}

}  // namespace glintkit_render
