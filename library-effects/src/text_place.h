// Turning a byte offset in a text into the line and column an editor shows.
#ifndef GLINTKIT_EFFECTS_TEXT_PLACE_H
#define GLINTKIT_EFFECTS_TEXT_PLACE_H

#include <cstddef>
#include <string>

namespace Motewerk {
namespace detail {

struct TextPlace {
    int line;    // 1-based
    int column;  // 1-based, in characters (UTF-8 sequences count once)
};

// The place of the byte at offset (offsets at or past the end give the place after the last
// byte). A byte order mark at the start of the text takes no column.
TextPlace placeOf(const std::string& text, std::size_t offset);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_TEXT_PLACE_H
