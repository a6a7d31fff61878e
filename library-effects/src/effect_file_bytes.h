// Reading a whole file of the size an effect file may have.
#ifndef GLINTKIT_EFFECTS_EFFECT_FILE_BYTES_H
#define GLINTKIT_EFFECTS_EFFECT_FILE_BYTES_H

#include <string>

namespace Motewerk {
namespace detail {

// The whole file as bytes, read with one read call for a file of the size fstat gives; a
// file of unknown size (a pipe, a device) is read until it ends or passes kMaxEffectFileBytes.
// \returns false with the reason in *why.
bool readWholeFile(const std::string& path, std::string* text, std::string* why);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_EFFECT_FILE_BYTES_H
