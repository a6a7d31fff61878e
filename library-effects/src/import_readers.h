// The two readers of imported files, from their XML to flat quantities (import_quantities.h).
#ifndef GLINTKIT_EFFECTS_IMPORT_READERS_H
#define GLINTKIT_EFFECTS_IMPORT_READERS_H

#include <glintkit/effects.h>

#include <vector>

#include "import_quantities.h"
#include "import_xml.h"

namespace Motewerk {
namespace detail {

// A .pex file: a particleEmitterConfig element whose children are the quantities, each with
// its values as attributes. <texture name=".." data=".."/> gives textureFileName and
// textureImageData, as a property list names them. What cannot be read (an element without
// attributes, nested elements) is a warning. \returns false with *error for a malformed file.
bool readPexQuantities(const ImportXml& xml, ImportQuantities* quantities,
                       std::vector<EffectError>* warnings, EffectError* error);

// A particle .plist: a plist element holding one dict, whose key elements each precede their
// value (real, integer, string, true, false or data). A value of another type is a warning; a
// key without a value, or a value without a key, is an error.
bool readPlistQuantities(const ImportXml& xml, ImportQuantities* quantities,
                         std::vector<EffectError>* warnings, EffectError* error);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_IMPORT_READERS_H
