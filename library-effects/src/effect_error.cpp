// The compiler-style text of a load error.
#include <glintkit/effects.h>

namespace Motewerk {

std::string EffectError::text() const {
    std::string out = file;
    if (line > 0)
        out += ":" + std::to_string(line);
    if (line > 0 && column > 0)
        out += ":" + std::to_string(column);
    if (!out.empty())
        out += ": ";
    return out + (kind == EffectErrorKind::Warning ? "warning: " : "error: ") + message;
}

}  // namespace Motewerk
