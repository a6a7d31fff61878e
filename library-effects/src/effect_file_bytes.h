// Reading a whole file of the size an effect file may have.
#ifndef GLINTKIT_EFFECTS_EFFECT_FILE_BYTES_H
#define GLINTKIT_EFFECTS_EFFECT_FILE_BYTES_H

#include <glintkit/effects.h>

#include <string>

namespace Motewerk {
namespace detail {

// The whole file as bytes, read with one read call for a file of the size fstat gives; a
// file of unknown size (a pipe, a device) is read until it ends or passes kMaxEffectFileBytes.
// \returns false with the reason in *why.
bool readWholeFile(const std::string& path, std::string* text, std::string* why);

// readWholeFile for a loader: running out of memory is a reason like any other, and a failure
// fills *error (when not null) as an unreadable file at path. \returns whether *text was read.
bool readEffectFileText(const std::string& path, std::string* text, EffectError* error);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_EFFECT_FILE_BYTES_H
