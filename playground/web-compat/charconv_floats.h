// The float conversions of <charconv> for C++ standard libraries that lack them (the one that
// ships with Emscripten 3.1.6 declares only the integer ones). Force-included into the sources
// of the web build that use them; a complete standard library never sees the std overloads.
#ifndef GLINTKIT_WEB_CHARCONV_FLOATS_H
#define GLINTKIT_WEB_CHARCONV_FLOATS_H

#include <charconv>

namespace Motewerk {
namespace web_compat {

// Shortest text that reads back to the same float. general: fixed or scientific, whichever is
// shorter (fixed on a tie), as std::to_chars without a format; otherwise the notation given.
std::to_chars_result floatToChars(char* first, char* last, float value, std::chars_format format);

// Reads a float in the general form (no leading '+', no white space), rounded once to nearest.
// Out of range: result_out_of_range, value unchanged.
std::from_chars_result floatFromChars(const char* first, const char* last, float& value);

}  // namespace web_compat
}  // namespace Motewerk

#if defined(__EMSCRIPTEN__)
namespace std {

inline to_chars_result to_chars(char* first, char* last, float value) {
    return Motewerk::web_compat::floatToChars(first, last, value, chars_format::general);
}

inline to_chars_result to_chars(char* first, char* last, float value, chars_format format) {
    return Motewerk::web_compat::floatToChars(first, last, value, format);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return Motewerk::web_compat::floatFromChars(first, last, value);
}

}  // namespace std
#endif

#endif  // GLINTKIT_WEB_CHARCONV_FLOATS_H
