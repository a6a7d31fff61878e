// A file that appears whole or not at all, with one set of guarantees for every writer: the
// data goes to a temporary file beside the target (same folder, so the rename cannot cross file
// systems), is synced to disk, gets the target's mode (or a new file's, 0666 less the umask)
// and is renamed over the target; then the folder is synced, so that the rename survives a
// crash too. A reader, or a crash, sees the old file or the new one, never a part. A failure at
// any step before the rename leaves the target as it was and no temporary file behind.
#ifndef GLINTKIT_SUPPORT_ATOMIC_FILE_H
#define GLINTKIT_SUPPORT_ATOMIC_FILE_H

#include <cstdio>
#include <string>

namespace glintkit_support {

class AtomicFile {
  public:
    /// Creates the temporary file (".NAME.XXXXXX" beside path). On failure file() is null and
    /// error() says why.
    explicit AtomicFile(std::string path);
    /// Removes the temporary file unless commit() succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// The open temporary file to write into (seekable), or null.
    std::FILE* file() const { return file_; }

    /// Flushes and syncs the temporary file, gives it its mode, renames it over the target and
    /// syncs the folder. \returns false with error() set when a step failed: the target is
    /// then left as it was, unless only the folder's sync failed ("cannot sync the folder").
    bool commit();

    /// Why the last step failed: the system's reason alone ("No such file or directory").
    const std::string& error() const { return error_; }
    /// The same as one line, "PATH: cannot write: REASON" (or "cannot create a temporary file",
    /// "cannot replace the file").
    const std::string& message() const { return message_; }

  private:
    bool fail(const char* what, int errnum);

    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    std::string error_;
    std::string message_;
};

/// Writes bytes to path through an AtomicFile. \returns true; false with the AtomicFile's
/// message() in *error.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error);

}  // namespace glintkit_support

#endif  // GLINTKIT_SUPPORT_ATOMIC_FILE_H
