// Float <charconv> through the C library: the shortest round-trip digits come from trying
// precisions in turn (a correctly rounded printf gives, at the first precision that reads back,
// the nearest shortest decimal), then they are laid out in the notation asked for.
#include "charconv_floats.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The shortest decimal digits of a finite value and the exponent of the first digit.
void shortestDigits(float value, std::string* digits, int* exponent) {
    char text[64];
    for (int precision = 0; precision < 9; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value)
            break;
    }
    digits->clear();
    const char* p = text;
    if (*p == '-')
        ++p;
    for (; *p != 'e'; ++p) {
        if (*p != '.')
            digits->push_back(*p);
    }
    *exponent = std::atoi(p + 1);
    while (digits->size() > 1 && digits->back() == '0')
        digits->pop_back();
}

std::string fixedText(float value, const std::string& digits, int exponent) {
    if (digits == "0")
        return "0";
    // Written in full, a whole number is its exact value (the shortest digits padded with
    // zeros would be another number): every float of 2^24 or more is one.
    if (exponent + 1 >= static_cast<int>(digits.size())) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0f", std::fabs(static_cast<double>(value)));
        return text;
    }
    const int count = static_cast<int>(digits.size());
    if (exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    if (exponent + 1 >= count)
        return digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
    return digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
           digits.substr(static_cast<std::size_t>(exponent + 1));
}

std::string scientificText(const std::string& digits, int exponent) {
    std::string text = digits.substr(0, 1);
    if (digits.size() > 1)
        text += "." + digits.substr(1);
    char tail[16];
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+',
                  exponent < 0 ? -exponent : exponent);
    return text + tail;
}

std::to_chars_result put(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size())
        return {last, std::errc::value_too_large};
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc()};
}

std::to_chars_result format(char* first, char* last, float value, bool shortestForm,
                            std::chars_format notation) {
    std::string sign = std::signbit(value) ? "-" : "";
    std::string digits;
    int exponent = 0;
    shortestDigits(value, &digits, &exponent);
    const std::string fixed = sign + fixedText(value, digits, exponent);
    const std::string scientific = sign + scientificText(digits, exponent);
    if (shortestForm)
        return put(first, last, scientific.size() < fixed.size() ? scientific : fixed);
    return put(first, last, notation == std::chars_format::scientific ? scientific : fixed);
}

}  // namespace

namespace Motewerk {
namespace web_compat {

std::to_chars_result floatToChars(char* first, char* last, float value,
                                  std::chars_format notation) {
    return format(first, last, value, notation == std::chars_format::general, notation);
}

std::from_chars_result floatFromChars(const char* first, const char* last, float& value) {
    const std::string text(first, last);
    if (text.empty() || text[0] == '+' || text[0] == ' ' || text[0] == '\t' || text[0] == '\n')
        return {first, std::errc::invalid_argument};
    char* end = nullptr;
    errno = 0;
    const float result = std::strtof(text.c_str(), &end);
    if (end == text.c_str())
        return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    // ERANGE also flags results in the subnormal range, which are values all the same; an
    // overflow, or an underflow all the way to zero, is out of range.
    if (errno == ERANGE && (std::isinf(result) || result == 0.0f))
        return {stop, std::errc::result_out_of_range};
    value = result;
    return {stop, std::errc()};
}

}  // namespace web_compat
}  // namespace Motewerk
