// A pass over accepted JSON text that records where values and keys start. The text is known
// to be well formed, so the pass only needs to tell tokens apart, not to check them.
#include "json_places.h"

#include <nlohmann/json.hpp>

namespace Motewerk {
namespace detail {

// Returns the first match in document order, so for a repeated key it gives the earlier entry. The
// pointer points into members and stays valid only until that vector changes.
const JsonMember* JsonPlaces::member(const std::string& key) const {
    for (const JsonMember& m : members) {
        if (m.key == key)
            return &m;
    }
    return nullptr;
}

namespace {

// One cursor, i_, moves forward through the text. Each scanning method expects it on the first
// byte of its token and leaves it just past the last one; value, object and array call each other
// to follow the nesting.
class PlaceScanner {
  public:
    PlaceScanner(const std::string& text, std::size_t* duplicateOffset, std::string* duplicateKey)
        : text_(text), duplicateOffset_(duplicateOffset), duplicateKey_(duplicateKey) {
        // A UTF-8 byte order mark is stepped over, yet offsets still count its three bytes because
        // they index the whole text.
        if (text_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            i_ = 3;
    }

    JsonPlaces value(int depth) {
        skipSpace();
        JsonPlaces places;
        places.offset = i_;
        if (i_ >= text_.size())
            return places;
        const char c = text_[i_];
        // The outermost value has depth 0, so containers at depths 0 to 7 are recorded and one at
        // depth 8 keeps only its offset. This also bounds the recursion, since skipNested counts
        // brackets in a loop.
        if ((c == '{' || c == '[') && depth >= kMaxRecordedDepth) {
            skipNested();
        } else if (c == '{') {
            object(depth, &places);
        } else if (c == '[') {
            array(depth, &places);
        } else if (c == '"') {
            skipString();
        } else {
            // Numbers and the literals true, false and null run up to a delimiter.
            while (i_ < text_.size() && !isDelimiter(text_[i_]))
                ++i_;
        }
        return places;
    }

  private:
    static bool isDelimiter(char c) {
        return c == ',' || c == ']' || c == '}' || c == ':' || c == ' ' || c == '\t' || c == '\n' ||
               c == '\r';
    }

    void skipSpace() {
        while (i_ < text_.size() &&
               (text_[i_] == ' ' || text_[i_] == '\t' || text_[i_] == '\n' || text_[i_] == '\r'))
            ++i_;
    }

    // From an opening quote to just past the closing one.
    void skipString() {
        ++i_;
        while (i_ < text_.size() && text_[i_] != '"')
            i_ += text_[i_] == '\\' ? 2 : 1;
        ++i_;
    }

    // A whole object or array, without recording anything inside it.
    void skipNested() {
        std::size_t open = 0;
        do {
            const char c = text_[i_];
            // Strings are passed whole so that brackets inside them do not change the count.
            if (c == '"') {
                skipString();
                continue;
            }
            if (c == '{' || c == '[')
                ++open;
            else if (c == '}' || c == ']')
                --open;
            ++i_;
        } while (open > 0 && i_ < text_.size());
    }

    std::string key() {
        const std::size_t start = i_;
        skipString();
        const std::string raw = text_.substr(start, i_ - start);
        if (raw.find('\\') == std::string::npos)
            return raw.substr(1, raw.size() - 2);
        // Escapes are rare in keys; the JSON library decodes them.
        return nlohmann::json::parse(raw, nullptr, false).get<std::string>();
    }

    void object(int depth, JsonPlaces* places) {
        ++i_;
        skipSpace();
        if (i_ < text_.size() && text_[i_] == '}') {
            ++i_;
            return;
        }
        while (i_ < text_.size()) {
            skipSpace();
            JsonMember m;
            m.keyOffset = i_;
            m.key = key();
            // The test comes before m is stored, so a key never matches itself. The flag is shared
            // by all levels and only the first repeat is reported: {"a":1,"a":2,"a":3} gives
            // offset 7.
            if (places->member(m.key) != nullptr && !duplicateSeen_) {
                duplicateSeen_ = true;
                if (duplicateOffset_ != nullptr)
                    *duplicateOffset_ = m.keyOffset;
                if (duplicateKey_ != nullptr)
                    *duplicateKey_ = m.key;
            }
            skipSpace();
            ++i_;  // ':'
            m.value = value(depth + 1);
            places->members.push_back(std::move(m));
            skipSpace();
            const char c = i_ < text_.size() ? text_[i_] : '}';
            ++i_;
            if (c != ',')
                break;
        }
    }

    void array(int depth, JsonPlaces* places) {
        ++i_;
        skipSpace();
        // Without this exit an empty array would get one item, since value would record a place at
        // the closing bracket.
        if (i_ < text_.size() && text_[i_] == ']') {
            ++i_;
            return;
        }
        while (i_ < text_.size()) {
            places->items.push_back(value(depth + 1));
            skipSpace();
            const char c = i_ < text_.size() ? text_[i_] : ']';
            ++i_;
            if (c != ',')
                break;
        }
    }

    const std::string& text_;
    std::size_t* duplicateOffset_;
    std::string* duplicateKey_;
    bool duplicateSeen_ = false;
    std::size_t i_ = 0;
};

}  // namespace

JsonPlaces scanJsonPlaces(const std::string& text, std::size_t* duplicateOffset,
                          std::string* duplicateKey) {
    PlaceScanner scanner(text, duplicateOffset, duplicateKey);
    return scanner.value(0);
}

}  // namespace detail
}  // namespace Motewerk
