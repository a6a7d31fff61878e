// Setting one parameter of an effect's emitter by its effect-file key, as the page's controls
// do: "particles", "life.min", "speed.max.y", "red.start", ... (the keys of
// <glintkit/effect_schema.h>).
#ifndef GLINTKIT_PLAYGROUND_PARAMETER_EDIT_H
#define GLINTKIT_PLAYGROUND_PARAMETER_EDIT_H

#include <glintkit/effects.h>

#include <string>

namespace Motewerk {
namespace playground {

// Writes value into the member of *emitter that key names. Whole-number keys take only whole
// numbers within 32 bits; "userFlag" takes 0 or 1; float keys take any finite number, rounded
// to float. \returns true; false with the reason in *why (unknown key, or a value the key
// cannot hold), *emitter unchanged.
bool setEmitterNumber(EffectEmitter* emitter, const std::string& key, double value,
                      std::string* why);

// Writes text into a text key ("name", "sprite"). \returns true; false with the reason in *why.
bool setEmitterText(EffectEmitter* emitter, const std::string& key, const std::string& text,
                    std::string* why);

}  // namespace playground
}  // namespace Motewerk

#endif  // GLINTKIT_PLAYGROUND_PARAMETER_EDIT_H
