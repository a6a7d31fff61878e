// Text cut at a separator, for the key table's dotted paths and lists of words.
#ifndef GLINTKIT_EFFECTS_TEXT_SPLIT_H
#define GLINTKIT_EFFECTS_TEXT_SPLIT_H

#include <string>
#include <vector>

namespace Motewerk {
namespace detail {

// The pieces of text between separators: "a.b" at '.' gives "a" and "b"; "" gives one "".
inline std::vector<std::string> splitText(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t at = text.find(separator, start);
        pieces.push_back(text.substr(start, at - start));
        if (at == std::string::npos)
            return pieces;
        start = at + 1;
    }
}

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_TEXT_SPLIT_H
