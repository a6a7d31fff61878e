// Saving an effect file atomically (see glintkit_support/atomic_file.h): a reader never sees
// half a file, and the target keeps its mode.
#include <cmath>
#include <string>
#include <vector>

#include <glintkit/effects.h>
#include <glintkit_support/atomic_file.h>

namespace Motewerk {
namespace {

bool setError(std::string* error, std::string message) {
    if (error != nullptr)
        *error = std::move(message);
    return false;
}

// Every float of the effect, with its key, for the check that JSON can hold them.
const char* firstNonFinite(const Effect& effect) {
    for (const EffectEmitter& e : effect.emitters) {
        const std::vector<std::pair<const char*, float>> floats{
            {"gravity", e.gravity},     {"red.start", e.red.start},
            {"red.end", e.red.end},     {"green.start", e.green.start},
            {"green.end", e.green.end}, {"blue.start", e.blue.start},
            {"blue.end", e.blue.end},   {"alpha", e.alpha}};
        for (const auto& [key, value] : floats) {
            if (!std::isfinite(value))
                return key;
        }
    }
    return nullptr;
}

}  // namespace

bool saveEffectFile(const Effect& effect, const std::string& path, std::string* error) {
    if (const char* key = firstNonFinite(effect)) {
        return setError(error, path + ": \"" + key +
                                   "\" is not a finite number, which an effect file cannot hold");
    }
    return glintkit_support::writeFileAtomically(path, formatEffect(effect), error);
}

}  // namespace Motewerk
