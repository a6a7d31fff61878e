// The keys of an effect file's top object, in the order a saved file writes them; the reader
// knows exactly these and suggests the nearest one for any other. An emitter's keys are the
// table of <glintkit/effect_schema.h>.
#ifndef GLINTKIT_EFFECTS_EFFECT_KEYS_H
#define GLINTKIT_EFFECTS_EFFECT_KEYS_H

#include <string>
#include <vector>

namespace Motewerk {
namespace detail {

inline const char* const kEffectFormat = "glintkit-effect";
// The keys of the effect's own timeline, which need version 2.
inline bool isVersion2EffectKey(const std::string& key) {
    return key == "duration" || key == "loop";
}

// The newest version this library reads and writes; a file that uses no version-2 key is
// written as version 1.
constexpr int kEffectVersion = 2;

inline const std::vector<std::string>& effectKeys() {
    static const std::vector<std::string> keys{"format",   "version", "name",    "sprite",
                                               "duration", "loop",    "emitters"};
    return keys;
}

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_EFFECT_KEYS_H
