// An output file that appears whole or not at all: written to a temporary file in the same
// folder, then renamed over the target.
#ifndef GLINTKIT_RENDER_ATOMIC_FILE_H
#define GLINTKIT_RENDER_ATOMIC_FILE_H

#include <cstdio>
#include <string>

namespace glintkit_render {

class AtomicFile {
  public:
    /// Creates the temporary file beside path. On failure file() is null and error() says why.
    explicit AtomicFile(std::string path);
    /// Removes the temporary file unless commit() succeeded.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// The open temporary file, or null.
    std::FILE* file() const { return file_; }

    /// Closes the temporary file and renames it to the target. \returns false with error()
    /// set when writing, closing or renaming failed; the target is then left as it was.
    bool commit();

    const std::string& error() const { return error_; }

  private:
    std::string path_;
    std::string temporary_;
    std::FILE* file_ = nullptr;
    std::string error_;
};

}  // namespace glintkit_render

#endif  // GLINTKIT_RENDER_ATOMIC_FILE_H
