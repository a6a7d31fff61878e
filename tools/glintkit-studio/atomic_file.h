// Whole-file reads, and the atomic writes of the support library (a reader, or a crash, sees
// either the old file or the new one, never half of it).
#ifndef GLINTKIT_STUDIO_ATOMIC_FILE_H
#define GLINTKIT_STUDIO_ATOMIC_FILE_H

#include <glintkit_support/atomic_file.h>

#include <string>

namespace glintkit_studio {

// Writes bytes to path atomically: the support library's write, with its guarantees.
using glintkit_support::writeFileAtomically;

// Reads the whole file. \returns true; false when it cannot be opened or read.
bool readWholeFile(const std::string& path, std::string* bytes);

}  // namespace glintkit_studio

#endif  // GLINTKIT_STUDIO_ATOMIC_FILE_H
