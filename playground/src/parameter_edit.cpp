// Emitter edits by key, through the library's table of keys.
#include "parameter_edit.h"

#include <glintkit/effect_schema.h>

namespace Motewerk {
namespace playground {

bool setEmitterNumber(EffectEmitter* emitter, const std::string& key, double value,
                      std::string* why) {
    const EffectKey* row = findEmitterKey(key);
    // A text key is turned away with the same words as an unknown one, so writeKeyNumber only gets
    // rows of a non-text kind.
    if (row == nullptr || row->kind == EffectValueKind::Text) {
        *why = "unknown parameter \"" + key + "\"";
        return false;
    }
    return writeKeyNumber(*row, emitter, value, why);
}

bool setEmitterText(EffectEmitter* emitter, const std::string& key, const std::string& text,
                    std::string* why) {
    const EffectKey* row = findEmitterKey(key);
    // The reverse of the test in setEmitterNumber: "sprite" passes here, "life.min" does not.
    if (row == nullptr || row->kind != EffectValueKind::Text) {
        *why = "unknown parameter \"" + key + "\"";
        return false;
    }
    *row->text(*emitter) = text;
    // *why is not touched on success, so it has meaning only after false.
    return true;
}

}  // namespace playground
}  // namespace Motewerk
