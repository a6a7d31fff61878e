/*
 * Decodes base64 text into raw bytes and inflates such bytes under a size cap. decodeBase64 and
 * inflateUpTo share no state; the byte string that the first produces is the form of input that
 * the second takes. Each builds its result apart from the caller's string and assigns it on
 * success, so a failed call leaves the output as it was and sets *why instead.
 */
#include "embedded_image.h"

#include <zlib.h>

#include <cstdint>

namespace Motewerk {
namespace detail {

namespace {

// The value of a base64 character, or -1.
int base64Value(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

// Looks at the first two bytes. For example 0x78 0x9c is taken as zlib: the low four bits are 8,
// and 0x789c is 30876, which is 31 * 996.
bool isGzipOrZlib(const std::string& data) {
    if (data.size() < 2)
        return false;
    const auto b0 = static_cast<unsigned char>(data[0]);
    const auto b1 = static_cast<unsigned char>(data[1]);
    if (b0 == 0x1f && b1 == 0x8b)
        return true;
    // A zlib header: deflate, and a check value that divides by 31.
    return (b0 & 0x0f) == 8 && ((b0 << 8) | b1) % 31 == 0;
}

}  // namespace

bool decodeBase64(const std::string& text, std::string* bytes, std::string* why) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t group = 0;
    int held = 0;
    int padding = 0;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        // Padding is only counted, and a later alphabet character is refused. Missing padding is
        // accepted, so "TQ" decodes just as "TQ==" does.
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = base64Value(c);
        if (value < 0 || padding > 0) {
            *why = "the embedded image is not base64 text";
            return false;
        }
        // Four characters of six bits fill 24 bits, which are three bytes: "TWFu" gives 19, 22, 5
        // and 46, hence the bytes 77, 97 and 110.
        group = (group << 6) | static_cast<std::uint32_t>(value);
        if (++held == 4) {
            out += static_cast<char>((group >> 16) & 0xff);
            out += static_cast<char>((group >> 8) & 0xff);
            out += static_cast<char>(group & 0xff);
            group = 0;
            held = 0;
        }
    }
    // A single leftover character carries six bits, too few for a byte.
    if (held == 1 || padding > 2) {
        *why = "the embedded image's base64 text has a wrong length";
        return false;
    }
    if (held == 2) {
        // Two leftover characters hold 12 bits: the upper 8 are the byte, the lower 4 are dropped.
        out += static_cast<char>((group >> 4) & 0xff);
    } else if (held == 3) {
        // Three hold 18 bits: two bytes, with the lowest 2 bits dropped.
        out += static_cast<char>((group >> 10) & 0xff);
        out += static_cast<char>((group >> 2) & 0xff);
    }
    *bytes = std::move(out);
    return true;
}

bool inflateUpTo(const std::string& data, std::size_t limit, std::string* out, std::string* why) {
    if (!isGzipOrZlib(data)) {
        if (data.size() > limit) {
            *why = "the embedded image is larger than " + std::to_string(limit) + " bytes";
            return false;
        }
        *out = data;
        return true;
    }
    z_stream stream{};
    // 15 + 32: the largest window, with the gzip or zlib header detected.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        *why = "cannot start decompressing the embedded image";
        return false;
    }
    std::string inflated;
    char buffer[16384];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&stream);
            *why = "the embedded image's compressed data is damaged";
            return false;
        }
        inflated.append(buffer, sizeof buffer - stream.avail_out);
        // Checked after each buffer, so memory use passes the limit by one buffer at most, however
        // far the data would expand.
        if (inflated.size() > limit) {
            inflateEnd(&stream);
            *why = "the embedded image inflates to more than " + std::to_string(limit) + " bytes";
            return false;
        }
        // The input is used up and zlib left room in the buffer, so no output is pending and the
        // end marker can't come. A full buffer goes round again instead, as more output may be
        // waiting.
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            inflateEnd(&stream);
            *why = "the embedded image's compressed data ends early";
            return false;
        }
    }
    inflateEnd(&stream);
    *out = std::move(inflated);
    return true;
}

}  // namespace detail
}  // namespace Motewerk
