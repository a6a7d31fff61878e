// Writes that fail halfway: a file-size limit (RLIMIT_FSIZE) on a child process, with SIGXFSZ
// ignored so that a write past the limit fails with EFBIG instead of ending the child. A save
// that rewrites its target in place loses the old contents under it; one that replaces the
// target with a finished file does not.
#ifndef GLINTKIT_TESTS_FILE_SIZE_LIMIT_H
#define GLINTKIT_TESTS_FILE_SIZE_LIMIT_H

#include <cstddef>
#include <functional>
#include <optional>

namespace glintkit_test {

// Limits the files this process writes to bytes and ignores SIGXFSZ. Only async-signal-safe
// calls, so it may run between fork and exec. \returns false when the limit cannot be set.
bool limitFileSize(std::size_t bytes);

// Runs work in a forked child under limitFileSize(bytes). \returns work's result, or nothing
// when the child ended in another way (a signal, an exception) or the limit could not be set.
std::optional<bool> runWithFileSizeLimit(std::size_t bytes, const std::function<bool()>& work);

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_FILE_SIZE_LIMIT_H
