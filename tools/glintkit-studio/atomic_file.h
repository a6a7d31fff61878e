// Whole-file reads and atomic writes: a write goes to a temporary file in the target's folder,
// is flushed to disk and then renamed over the target, so a reader (or a crash) sees either the
// old file or the new one, never half of it.
#ifndef GLINTKIT_STUDIO_ATOMIC_FILE_H
#define GLINTKIT_STUDIO_ATOMIC_FILE_H

#include <string>

namespace glintkit_studio {

// Writes bytes to path atomically. \returns true; false with the reason in *error, the target
// left as it was and no temporary file left behind.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error);

// Reads the whole file. \returns true; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string* bytes);

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_ATOMIC_FILE_H
