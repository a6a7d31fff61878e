// The JSON library's event parser driving a document builder of our own: unlike the plain
// parse, it reports every failure (a number too large for a double included) with the offset.
#include "json_document.h"

#include "text_place.h"

#include <utility>
#include <vector>

namespace Motewerk {
namespace detail {
namespace {

class DocumentBuilder : public nlohmann::json_sax<JsonValue> {
  public:
    explicit DocumentBuilder(JsonValue* root) : root_(root) {}

    bool null() override { return add(JsonValue(nullptr)); }
    bool boolean(bool value) override { return add(JsonValue(value)); }
    bool number_integer(number_integer_t value) override { return add(JsonValue(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(JsonValue(value)); }
    bool number_float(number_float_t value, const string_t&) override {
        return add(JsonValue(value));
    }
    bool string(string_t& value) override { return add(JsonValue(std::move(value))); }
    bool binary(binary_t& value) override { return add(JsonValue::binary(std::move(value))); }

    bool start_object(std::size_t) override {
        JsonValue* object = place(JsonValue::object());
        // Room for an emitter's keys, so that building it moves no member.
        object->get_ptr<JsonValue::object_t*>()->reserve(16);
        open_.push_back(object);
        return true;
    }
    // The member is added here, so that finding a duplicate and placing the value take one
    // walk of the object's keys; a duplicate is added again and reported.
    bool key(string_t& name) override {
        auto& members = *open_.back()->get_ptr<JsonValue::object_t*>();
        for (const auto& member : members)
            duplicate_ = duplicate_ || member.first == name;
        members.emplace_back(std::move(name), nullptr);
        slot_ = &members.back().second;
        return true;
    }
    bool end_object() override {
        open_.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        open_.push_back(place(JsonValue::array()));
        return true;
    }
    bool end_array() override {
        open_.pop_back();
        return true;
    }

    // position counts the characters read, the offending one included. A whole token that
    // is out of place (a string or number where a separator belongs, or a number too large
    // for a double) is reported after its last character; its place is its first one.
    bool parse_error(std::size_t position, const std::string& lastToken,
                     const nlohmann::detail::exception& failure) override {
        message_ = failure.what();
        const bool wholeToken = failure.id == 406 ||
                                message_.find("unexpected string literal") != std::string::npos ||
                                message_.find("unexpected number literal") != std::string::npos;
        if (wholeToken && lastToken.size() <= position)
            offset_ = position - lastToken.size();
        else
            offset_ = position > 0 ? position - 1 : 0;
        return false;
    }

    std::size_t offset() const { return offset_; }
    bool duplicate() const { return duplicate_; }
    const std::string& message() const { return message_; }

  private:
    // Puts value where the text has it (the root, the end of the open array, or the open
    // object's current key) and returns its place. Only the innermost open value ever grows,
    // so the places of the values that enclose it stay valid.
    JsonValue* place(JsonValue value) {
        if (open_.empty()) {
            *root_ = std::move(value);
            return root_;
        }
        JsonValue* parent = open_.back();
        if (parent->is_array()) {
            parent->push_back(std::move(value));
            return &parent->back();
        }
        *slot_ = std::move(value);
        return slot_;
    }

    bool add(JsonValue value) {
        place(std::move(value));
        return true;
    }

    JsonValue* root_;
    std::vector<JsonValue*> open_;
    JsonValue* slot_ = nullptr;
    bool duplicate_ = false;
    std::size_t offset_ = 0;
    std::string message_;
};

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." keeps
// only "syntax error ...": the caller reports the place itself.
std::string plainMessage(std::string message) {
    if (!message.empty() && message[0] == '[') {
        const std::size_t end = message.find("] ");
        if (end != std::string::npos)
            message.erase(0, end + 2);
    }
    const std::string located = "parse error at line ";
    if (message.compare(0, located.size(), located) == 0) {
        const std::size_t end = message.find(": ");
        if (end != std::string::npos)
            message.erase(0, end + 2);
    }
    // "; last read: '...'" quotes the text read since the previous token, which the place
    // already points into.
    const std::string lastRead = "; last read: '";
    const std::size_t from = message.find(lastRead);
    if (from != std::string::npos) {
        const std::size_t to = message.find("'; expected", from + lastRead.size());
        message.erase(from, to == std::string::npos ? std::string::npos : to + 1 - from);
    }
    return message;
}

// The JSON library's reader takes a NUL byte for the end of the text, so a document followed
// by "\0 not JSON" would pass. The first NUL outside a string, or npos: strings are followed
// from their opening quote to the closing one, escapes included.
std::size_t firstNulOutsideString(const std::string& text) {
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '\0') {
            return i;
        }
    }
    return std::string::npos;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A value followed by anything but a separator (mostly a missing comma) is reported by the
// JSON library at what follows, expecting only the closing bracket. The message then names
// both separators and the line of the value they belong after, and the place moves to just
// past that value. Other messages stay as they are.
void pointAtMissingSeparator(const std::string& text, std::size_t* offset, std::string* message) {
    struct Context {
        const char* start;
        const char* close;
        const char* hint;
    };
    static const Context contexts[] = {
        {"syntax error while parsing object - unexpected ", "; expected '}'", "',' or '}'"},
        {"syntax error while parsing array - unexpected ", "; expected ']'", "',' or ']'"},
    };
    for (const Context& context : contexts) {
        const std::string start = context.start;
        const std::string close = context.close;
        if (message->compare(0, start.size(), start) != 0 || message->size() < close.size() ||
            message->compare(message->size() - close.size(), close.size(), close) != 0 ||
            message->find("unexpected end of input") != std::string::npos)
            continue;
        std::size_t end = *offset < text.size() ? *offset : text.size();
        while (end > 0 && isBlank(text[end - 1]))
            --end;
        if (end == 0)
            return;
        const TextPlace last = placeOf(text, end - 1);
        message->replace(message->size() - close.size(), close.size(),
                         std::string("; expected ") + context.hint + " after the value on line " +
                             std::to_string(last.line));
        *offset = end;
        return;
    }
}

}  // namespace

bool parseJsonDocument(const std::string& text, JsonValue* document, bool* hasDuplicateKey,
                       std::size_t* errorOffset, std::string* errorMessage) {
    JsonValue parsed;
    DocumentBuilder builder(&parsed);
    const bool parsedWhole = JsonValue::sax_parse(text, &builder);
    const std::size_t nul = firstNulOutsideString(text);
    // The reader stops at a NUL as at the end of the text: a failure there, or none at all,
    // is the NUL's.
    if (nul != std::string::npos && (parsedWhole || builder.offset() >= nul)) {
        *errorOffset = nul;
        *errorMessage = "a NUL byte outside a string";
        return false;
    }
    if (!parsedWhole) {
        *errorOffset = builder.offset();
        *errorMessage = plainMessage(builder.message());
        pointAtMissingSeparator(text, errorOffset, errorMessage);
        return false;
    }
    *document = std::move(parsed);
    *hasDuplicateKey = builder.duplicate();
    return true;
}

}  // namespace detail
}  // namespace Motewerk
