// The float conversions of <charconv> for C++ standard libraries that lack them (the one that
// ships with Emscripten 3.1.6 declares only the integer ones). Force-included into the sources
// of the web build that use them; a complete standard library never sees this header.
#ifndef GLINTKIT_WEB_CHARCONV_FLOATS_H
#define GLINTKIT_WEB_CHARCONV_FLOATS_H

#include <charconv>

namespace std {

// Shortest text that reads back to the same float: fixed or scientific, whichever is shorter.
to_chars_result to_chars(char* first, char* last, float value);
// Shortest text that reads back to the same float, in the given notation.
to_chars_result to_chars(char* first, char* last, float value, chars_format format);
// Reads a float in the general form (no leading '+', no white space), rounded once to nearest.
from_chars_result from_chars(const char* first, const char* last, float& value,
                             chars_format format = chars_format::general);

}  // namespace std

#endif  // GLINTKIT_WEB_CHARCONV_FLOATS_H
