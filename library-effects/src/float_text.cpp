// Shortest round-trip float text.
#include "float_text.h"

#include <charconv>
#include <cmath>

namespace Motewerk {
namespace detail {

std::string shortestFloat(float value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value < 0 ? "-inf" : "inf";
    // Text in either notation stays under 20 characters here, so to_chars cannot run out of room.
    char buffer[64];
    const float magnitude = std::fabs(value);
    const bool plain = magnitude == 0.0f || (magnitude >= 1e-5f && magnitude < 1e16f);
    // Without the fixed format, to_chars picks the shorter form, and 100000.0f would come out as
    // "1e+05".
    const auto result =
        plain ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
              : std::to_chars(buffer, buffer + sizeof buffer, value);
    std::string text(buffer, result.ptr);
    // An exponent already marks a float, so "1e+20" stays, while "100000" becomes "100000.0".
    if (text.find_first_of(".e") == std::string::npos)
        text += ".0";
    return text;
}

}  // namespace detail
}  // namespace Motewerk
