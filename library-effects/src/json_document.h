// Parsing JSON text into a document that keeps its keys in document order, with the byte
// offset and a plain message when the text is not JSON.
#ifndef GLINTKIT_EFFECTS_JSON_DOCUMENT_H
#define GLINTKIT_EFFECTS_JSON_DOCUMENT_H

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace Motewerk {
namespace detail {

using JsonValue = nlohmann::ordered_json;

// \returns true with *document filled; false with the offset of the offending byte and a
// message without the library's prefix and position (e.g. "syntax error while parsing value -
// unexpected end of input; expected '[', '{', or a literal").
// *hasDuplicateKey tells whether an object of the text holds a key twice (the document keeps
// the later value).
bool parseJsonDocument(const std::string& text, JsonValue* document, bool* hasDuplicateKey,
                       std::size_t* errorOffset, std::string* errorMessage);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_JSON_DOCUMENT_H
