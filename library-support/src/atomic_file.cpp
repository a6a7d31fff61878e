/*
 * Replaces a file in one step by writing a temporary neighbour and renaming it over the target.
 * The constructor creates the neighbour, the caller writes through file(), and commit() flushes,
 * sets the mode, syncs, closes and renames, in that order. temporary_ holds a name only while
 * there is a file to remove, which is how the destructor knows whether to clean up.
 * writeFileAtomically runs the whole sequence for bytes already in memory.
 */
#include "glintkit_support/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace glintkit_support {
namespace {

// "out/a.png" gives "out", a bare "a.png" gives ".", and "/a.png" gives "/", where cutting at the
// slash would leave an empty string.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The target's own mode when it exists, else what a new file gets: 0666 less the umask.
mode_t modeFor(const std::string& path) {
    struct stat existing;
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    // A umask of 022 gives 0644.
    return 0666 & ~mask;
}

// Makes a rename in folder durable. \returns 0 or an errno.
int syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int synced = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    // Some file systems cannot sync a folder; the rename itself has happened.
    return synced == EINVAL || synced == EROFS ? 0 : synced;
}

}  // namespace

AtomicFile::AtomicFile(std::string path) : path_(std::move(path)) {
    std::string pattern = folderOf(path_) + "/." + nameOf(path_) + ".XXXXXX";
    // mkostemp writes the chosen name over the X's, so it needs a writable, null-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        fail("cannot create a temporary file", errno);
        return;
    }
    temporary_ = name.data();
    file_ = ::fdopen(fd, "w+b");
    if (file_ == nullptr) {
        // Recorded first, as the close and unlink that follow may change errno.
        fail("cannot create a temporary file", errno);
        ::close(fd);
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

AtomicFile::~AtomicFile() {
    if (file_ != nullptr)
        std::fclose(file_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

bool AtomicFile::fail(const char* what, int errnum) {
    error_ = std::strerror(errnum);
    message_ = path_ + ": " + what + ": " + error_;
    return false;
}

bool AtomicFile::commit() {
    if (file_ == nullptr) {
        if (error_.empty())
            fail("cannot write", EBADF);
        return false;
    }
    const int fd = ::fileno(file_);
    int writeErrno = 0;
    // fsync covers only what has left the stream's buffer, so the flush comes first; mkostemp made
    // the file 0600, hence the explicit mode.
    if (std::fflush(file_) != 0 || std::ferror(file_) != 0)
        writeErrno = errno != 0 ? errno : EIO;
    else if (::fchmod(fd, modeFor(path_)) != 0 || ::fsync(fd) != 0)
        writeErrno = errno;
    // Closed even after a failed write, and file_ is then cleared so that the destructor does not
    // close it again.
    const int closeErrno = std::fclose(file_) == 0 ? 0 : errno;
    file_ = nullptr;
    if (writeErrno != 0 || closeErrno != 0)
        return fail("cannot write", writeErrno != 0 ? writeErrno : closeErrno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        return fail("cannot replace the file", errno);
    // The temporary name is gone after the rename; clearing it keeps the destructor from unlinking
    // it, even when the folder's sync fails.
    temporary_.clear();
    const int folderErrno = syncFolder(folderOf(path_));
    if (folderErrno != 0)
        return fail("cannot sync the folder", folderErrno);
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
    AtomicFile file(path);
    if (file.file() != nullptr && !bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), file.file());
    // A short write leaves the stream's error set, which commit reports.
    if (file.file() == nullptr || !file.commit()) {
        if (error != nullptr)
            *error = file.message();
        return false;
    }
    return true;
}

}  // namespace glintkit_support
