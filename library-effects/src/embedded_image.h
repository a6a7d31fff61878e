// The bytes of an image embedded in an imported file: base64 text, usually gzip-compressed.
#ifndef GLINTKIT_EFFECTS_EMBEDDED_IMAGE_H
#define GLINTKIT_EFFECTS_EMBEDDED_IMAGE_H

#include <string>

namespace Motewerk {
namespace detail {

// Decodes base64 text (white space ignored) into *bytes. \returns false with *why for a
// character outside the alphabet or a wrong length.
bool decodeBase64(const std::string& text, std::string* bytes, std::string* why);

// Inflates gzip or zlib data into *out, at most limit bytes; bytes that are neither are
// handed on as they are. \returns false with *why for damaged data or more than limit bytes.
bool inflateUpTo(const std::string& data, std::size_t limit, std::string* out, std::string* why);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_EMBEDDED_IMAGE_H
