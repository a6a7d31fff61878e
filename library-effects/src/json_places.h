// Where each value and key of a JSON text starts. The JSON library gives values but not their
// places in the text, which error messages need; this pass over a text that has already parsed
// records them.
#ifndef GLINTKIT_EFFECTS_JSON_PLACES_H
#define GLINTKIT_EFFECTS_JSON_PLACES_H

#include <cstddef>
#include <string>
#include <vector>

namespace Motewerk {
namespace detail {

struct JsonMember;

// One value: the byte offset of its first character, and for objects and arrays their members
// or items in document order. Values nested deeper than kMaxRecordedDepth are skipped, with
// only their own offset kept.
struct JsonPlaces {
    std::size_t offset = 0;
    std::vector<JsonMember> members;
    std::vector<JsonPlaces> items;

    // The member with this key, or null.
    const JsonMember* member(const std::string& key) const;
};

struct JsonMember {
    std::string key;        // decoded
    std::size_t keyOffset;  // the opening quote of the key
    JsonPlaces value;
};

constexpr int kMaxRecordedDepth = 8;

// Records the places of text, which must be JSON that the parser accepted. When an object
// holds the same key twice, *duplicateOffset (when not null) is set to the second key's offset
// and duplicateKey to its name; otherwise *duplicateOffset is left as it is.
JsonPlaces scanJsonPlaces(const std::string& text, std::size_t* duplicateOffset,
                          std::string* duplicateKey);

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_JSON_PLACES_H
