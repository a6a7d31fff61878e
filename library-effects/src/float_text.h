// Floats as the shortest decimal text that reads back to the same float.
#ifndef GLINTKIT_EFFECTS_FLOAT_TEXT_H
#define GLINTKIT_EFFECTS_FLOAT_TEXT_H

#include <string>

namespace Motewerk {
namespace detail {

// Shortest round-trip digits, in plain notation for magnitudes from 1e-5 up to 1e16 and in
// exponent notation outside them; a whole number keeps a ".0" so that it reads as a float
// (1.0f gives "1.0", 0.1f gives "0.1", 1e20f gives "1e+20"). Infinities and NaN give "inf",
// "-inf" and "nan", which are neither JSON nor C++: callers refuse or spell them.
std::string shortestFloat(float value);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_FLOAT_TEXT_H
