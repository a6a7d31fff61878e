// Line and column of a byte offset.
#include "text_place.h"

namespace Motewerk {
namespace detail {

TextPlace placeOf(const std::string& text, std::size_t offset) {
    if (offset > text.size())
        offset = text.size();
    int line = 1;
    int column = 1;
    std::size_t i = 0;
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0 && offset >= 3)
        i = 3;
    for (; i < offset; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            column = 1;
        } else if ((c & 0xC0) != 0x80) {
            // Continuation bytes of a UTF-8 sequence belong to the character before them.
            ++column;
        }
    }
    return TextPlace{line, column};
}

}  // namespace detail
}  // namespace Motewerk
