// Saving an effect file atomically (see glintkit_support/atomic_file.h): a reader never sees
// half a file, and the target keeps its mode.
#include <cmath>
#include <string>
#include <vector>

#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>
#include <glintkit_support/atomic_file.h>

namespace Motewerk {
namespace {

bool setError(EffectError* error, const std::string& path, std::string message,
              EffectErrorKind kind = EffectErrorKind::Unwritable) {
    if (error != nullptr)
        *error = EffectError{path, 0, 0, std::move(message), kind};
    return false;
}

// The first float of the effect that JSON cannot hold, by its key.
const char* firstNonFinite(const Effect& effect) {
    for (const EffectEmitter& e : effect.emitters) {
        for (const EffectKey& key : listEmitterKeys()) {
            if (key.kind == EffectValueKind::Number && !std::isfinite(readKeyNumber(key, e)))
                return key.path;
            if (key.kind != EffectValueKind::Stops)
                continue;
            for (const EffectStop& stop : *key.stops(const_cast<EffectEmitter&>(e))) {
                bool finite = std::isfinite(stop.at);
                for (float v : stop.value)
                    finite = finite && std::isfinite(v);
                if (!finite)
                    return key.path;
            }
        }
    }
    return nullptr;
}

}  // namespace

bool saveEffectFile(const Effect& effect, const std::string& path, EffectError* error) {
    if (const char* key = firstNonFinite(effect)) {
        return setError(
            error, path,
            "\"" + std::string(key) + "\" is not a finite number, which an effect file cannot hold",
            EffectErrorKind::Invalid);
    }
    std::string why;
    if (!glintkit_support::writeFileAtomically(path, formatEffect(effect), &why)) {
        // The support library words it "PATH: cannot ...": the path is the error's file.
        const std::string prefix = path + ": ";
        return setError(
            error, path,
            why.compare(0, prefix.size(), prefix) == 0 ? why.substr(prefix.size()) : why);
    }
    return true;
}

}  // namespace Motewerk
