/*
 * Decodes a P6 image held in memory by moving one cursor over the header fields and then over the
 * pixels. The screenshot is written after all checks have passed, so a rejected input leaves it as
 * it was.
 */
#include "ppm_screenshot.h"

#include <cctype>

namespace glintkit_test {

namespace {

// Skips white space and comments, then reads one decimal header field.
bool readField(const std::string& bytes, std::size_t* at, int* value) {
    while (*at < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[*at]);
        if (c == '#') {
            while (*at < bytes.size() && bytes[*at] != '\n')
                ++*at;
        } else if (std::isspace(c)) {
            ++*at;
        } else {
            break;
        }
    }
    long result = 0;
    const std::size_t start = *at;
    // The limit is tested before a digit is added, so a field takes at most seven: 12345678 yields
    // 1234567 and leaves the 8 for the next read. This keeps the number, and later width times
    // height, from overflowing.
    while (*at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[*at])) &&
           result < 1000000) {
        result = result * 10 + (bytes[*at] - '0');
        ++*at;
    }
    *value = static_cast<int>(result);
    // Without a digit the field is missing, as at the end of the input.
    return *at > start;
}

}  // namespace

bool parsePpm(const std::string& bytes, Screenshot* shot) {
    if (bytes.compare(0, 2, "P6") != 0)
        return false;
    std::size_t at = 2;
    int width = 0;
    int height = 0;
    int maxval = 0;
    if (!readField(bytes, &at, &width) || !readField(bytes, &at, &height) ||
        !readField(bytes, &at, &maxval) || maxval != 255 || width <= 0 || height <= 0)
        return false;
    // One white-space byte separates the header from the pixels.
    ++at;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // A 2 x 1 image needs 6 bytes here; bytes beyond the pixels are ignored.
    if (bytes.size() < at + 3 * count)
        return false;
    shot->width = width;
    shot->height = height;
    shot->pixels.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[at + k]); };
        shot->pixels[i] = {byte(3 * i), byte(3 * i + 1), byte(3 * i + 2)};
    }
    return true;
}

}  // namespace glintkit_test
