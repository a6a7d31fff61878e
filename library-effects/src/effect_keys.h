// The keys of an effect file, in the order a saved file writes them; the reader knows exactly
// these and suggests the nearest one for any other.
#ifndef GLINTKIT_EFFECTS_EFFECT_KEYS_H
#define GLINTKIT_EFFECTS_EFFECT_KEYS_H

#include <string>
#include <vector>

namespace Motewerk {
namespace detail {

inline const char* const kEffectFormat = "glintkit-effect";
constexpr int kEffectVersion = 1;

inline const std::vector<std::string>& effectKeys() {
    static const std::vector<std::string> keys{"format", "version", "name", "sprite", "emitters"};
    return keys;
}

inline const std::vector<std::string>& emitterKeys() {
    static const std::vector<std::string> keys{
        "name",  "particles", "life",  "maxSize", "gravity", "origin",   "red",
        "green", "blue",      "alpha", "speed",   "drag",    "userFlag", "sprite"};
    return keys;
}

inline const std::vector<std::string>& lifeKeys() {
    static const std::vector<std::string> keys{"min", "max"};
    return keys;
}

inline const std::vector<std::string>& originKeys() {
    static const std::vector<std::string> keys{"x", "y", "z"};
    return keys;
}

inline const std::vector<std::string>& colourKeys() {
    static const std::vector<std::string> keys{"start", "end"};
    return keys;
}

inline const std::vector<std::string>& speedKeys() {
    static const std::vector<std::string> keys{"min", "max"};
    return keys;
}

inline const std::vector<std::string>& speedBoundKeys() {
    static const std::vector<std::string> keys{"x", "y"};
    return keys;
}

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_EFFECT_KEYS_H
