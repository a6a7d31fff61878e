// From an imported file's quantities to an emitter of the effect format: one table, a row per
// quantity or group of quantities (import_mapping.cpp).
#ifndef GLINTKIT_EFFECTS_IMPORT_MAPPING_H
#define GLINTKIT_EFFECTS_IMPORT_MAPPING_H

#include <glintkit/effect_import.h>

#include <string>
#include <vector>

#include "import_quantities.h"

namespace Motewerk {
namespace detail {

// Fills *emitter from the quantities, adding a warning (at the quantity's line) for every one
// that does not map or maps only in part, and for every quantity no row reads. The sprite's
// quantities (textureFileName, textureImageData) are left to the caller but counted as read.
// \returns false with *error for a pool the format or the budget cannot hold.
bool mapImportedQuantities(const ImportQuantities& quantities, const std::string& fileName,
                           const ImportOptions& options, EffectEmitter* emitter,
                           std::vector<EffectError>* warnings, EffectError* error);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_IMPORT_MAPPING_H
