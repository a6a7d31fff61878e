// Reading an effect from the text of an effect file: JSON first, then every key checked in
// document order against what the file format allows, with the place of the first problem.
#include <glintkit/effects.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "effect_keys.h"
#include "emitter_rules.h"
#include "json_document.h"
#include "json_places.h"
#include "key_suggestion.h"
#include "text_place.h"

namespace Motewerk {
namespace {

using detail::JsonMember;
using detail::JsonPlaces;
using detail::JsonValue;

std::string keyText(const std::string& path) {
    return "\"" + path + "\"";
}

std::string joined(const std::string& parent, const std::string& key) {
    return parent.empty() ? key : parent + "." + key;
}

std::string kindOf(const JsonValue& value) {
    switch (value.type()) {
        case JsonValue::value_t::object:
            return "an object";
        case JsonValue::value_t::array:
            return "an array";
        case JsonValue::value_t::string:
            return "a string";
        case JsonValue::value_t::boolean:
            return "a boolean";
        case JsonValue::value_t::null:
            return "null";
        case JsonValue::value_t::number_integer:
        case JsonValue::value_t::number_unsigned:
        case JsonValue::value_t::number_float:
            return "a number";
        case JsonValue::value_t::binary:
        case JsonValue::value_t::discarded:
            break;
    }
    return "an unknown value";
}

class EffectReader {
  public:
    explicit EffectReader(const std::string& text) : text_(text) {}

    std::size_t failureOffset() const { return failureOffset_; }
    const std::string& failureMessage() const { return failureMessage_; }

    bool readEffect(const JsonValue& root, const JsonPlaces& places, Effect* effect) {
        if (!root.is_object()) {
            return fail(places.offset, "an effect file holds one JSON object, not " + kindOf(root));
        }
        const JsonMember* format = places.member("format");
        if (format == nullptr) {
            // A file of some other kind: its own keys say more than the missing format.
            if (!onlyKnownKeys(places, detail::effectKeys()))
                return false;
            return fail(places.offset, std::string("missing \"format\" (expected \"") +
                                           detail::kEffectFormat + "\")");
        }
        if (!readFormat(root["format"], format->value) || !readVersion(root, places))
            return false;

        Effect read;
        bool haveEmitters = false;
        const bool membersRead = forEachMember(
            root, places, "", detail::effectKeys(),
            [&](const std::string& key, const JsonValue& value, const JsonPlaces& at) {
                if (key == "name")
                    return readString(value, at, key, &read.name);
                if (key == "sprite")
                    return readString(value, at, key, &read.sprite);
                if (key == "emitters") {
                    haveEmitters = true;
                    return readEmitters(value, at, &read.emitters);
                }
                return true;  // format and version, read above
            });
        if (!membersRead)
            return false;
        if (!haveEmitters)
            return fail(places.offset, "missing \"emitters\"");
        *effect = std::move(read);
        return true;
    }

  private:
    using MemberReader =
        std::function<bool(const std::string&, const JsonValue&, const JsonPlaces&)>;

    bool fail(std::size_t offset, std::string message) {
        failureOffset_ = offset;
        failureMessage_ = std::move(message);
        return false;
    }

    bool wrongType(const JsonPlaces& at, const std::string& path, const char* wanted,
                   const JsonValue& value) {
        return fail(at.offset, keyText(path) + " must be " + wanted + ", not " + kindOf(value));
    }

    // The number as the file writes it, for messages.
    std::string tokenAt(std::size_t offset) const {
        std::size_t end = offset;
        while (end < text_.size() &&
               std::string(",]}: \t\r\n").find(text_[end]) == std::string::npos)
            ++end;
        return text_.substr(offset, end - offset);
    }

    bool unknownKey(const JsonMember& member, const std::vector<std::string>& known) {
        return fail(member.keyOffset, "unknown key " + keyText(member.key) + " (did you mean " +
                                          keyText(detail::nearestKey(member.key, known)) + "?)");
    }

    bool onlyKnownKeys(const JsonPlaces& places, const std::vector<std::string>& known) {
        for (const JsonMember& member : places.members) {
            bool isKnown = false;
            for (const std::string& k : known)
                isKnown = isKnown || k == member.key;
            if (!isKnown)
                return unknownKey(member, known);
        }
        return true;
    }

    // Checks that value is an object of known keys only and hands each member, in document
    // order, to read.
    bool forEachMember(const JsonValue& value, const JsonPlaces& places, const std::string& path,
                       const std::vector<std::string>& known, const MemberReader& read) {
        if (!value.is_object())
            return wrongType(places, path, "an object", value);
        std::size_t i = 0;
        for (auto it = value.begin(); it != value.end(); ++it, ++i) {
            // The places list each key once, as the document does once duplicates are refused.
            const JsonMember& member = places.members.at(i);
            bool isKnown = false;
            for (const std::string& k : known)
                isKnown = isKnown || k == member.key;
            if (!isKnown)
                return unknownKey(member, known);
            if (!read(member.key, it.value(), member.value))
                return false;
        }
        return true;
    }

    bool readFormat(const JsonValue& value, const JsonPlaces& at) {
        if (!value.is_string())
            return wrongType(at, "format", "a string", value);
        if (value.get_ref<const std::string&>() != detail::kEffectFormat) {
            return fail(at.offset, "unknown format " + value.dump() + " (expected \"" +
                                       detail::kEffectFormat + "\")");
        }
        return true;
    }

    bool readVersion(const JsonValue& root, const JsonPlaces& places) {
        const JsonMember* member = places.member("version");
        if (member == nullptr) {
            return fail(places.offset, "missing \"version\" (this library reads version " +
                                           std::to_string(detail::kEffectVersion) + ")");
        }
        std::int32_t version = 0;
        if (!readInt(root["version"], member->value, "version", &version))
            return false;
        if (version > detail::kEffectVersion) {
            return fail(member->value.offset, "version " + std::to_string(version) +
                                                  " is newer than this library reads (" +
                                                  std::to_string(detail::kEffectVersion) + ")");
        }
        if (version < 1) {
            return fail(member->value.offset, "unknown version " + std::to_string(version) +
                                                  " (this library reads version " +
                                                  std::to_string(detail::kEffectVersion) + ")");
        }
        return true;
    }

    bool readString(const JsonValue& value, const JsonPlaces& at, const std::string& path,
                    std::string* out) {
        if (!value.is_string())
            return wrongType(at, path, "a string", value);
        *out = value.get<std::string>();
        return true;
    }

    bool readBool(const JsonValue& value, const JsonPlaces& at, const std::string& path,
                  bool* out) {
        if (!value.is_boolean())
            return wrongType(at, path, "true or false", value);
        *out = value.get<bool>();
        return true;
    }

    bool outOfRange(const JsonPlaces& at, const std::string& path) {
        return fail(at.offset, keyText(path) + " must fit in 32 bits (-2147483648 to " +
                                   "2147483647), not " + tokenAt(at.offset));
    }

    bool readInt(const JsonValue& value, const JsonPlaces& at, const std::string& path,
                 std::int32_t* out) {
        constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
        if (value.is_number_unsigned()) {
            const std::uint64_t u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(highest))
                return outOfRange(at, path);
            *out = static_cast<std::int32_t>(u);
            return true;
        }
        if (value.is_number_integer()) {
            const std::int64_t i = value.get<std::int64_t>();
            if (i < lowest || i > highest)
                return outOfRange(at, path);
            *out = static_cast<std::int32_t>(i);
            return true;
        }
        if (value.is_number_float()) {
            // 40.0 and 4e1 are whole numbers and read as such; 2.5 is not.
            const double d = value.get<double>();
            if (d != std::floor(d)) {
                return fail(at.offset,
                            keyText(path) + " must be a whole number, not " + tokenAt(at.offset));
            }
            if (d < static_cast<double>(lowest) || d > static_cast<double>(highest))
                return outOfRange(at, path);
            *out = static_cast<std::int32_t>(d);
            return true;
        }
        return wrongType(at, path, "an integer", value);
    }

    bool readFloat(const JsonValue& value, const JsonPlaces& at, const std::string& path,
                   float* out) {
        if (value.is_number_unsigned()) {
            *out = static_cast<float>(value.get<std::uint64_t>());
            return true;
        }
        if (value.is_number_integer()) {
            *out = static_cast<float>(value.get<std::int64_t>());
            return true;
        }
        if (!value.is_number_float())
            return wrongType(at, path, "a number", value);
        // Rounded once, from the decimal text to the nearest float: going through double first
        // could round twice.
        const std::string token = tokenAt(at.offset);
        float f = 0.0f;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), f);
        if (error == std::errc() && end == token.data() + token.size()) {
            *out = f;
            return true;
        }
        const double d = value.get<double>();
        if (std::fabs(d) < 1.0) {
            // Too small for a float's range: the nearest float is a tiny one, or zero.
            *out = static_cast<float>(d);
            return true;
        }
        return fail(at.offset, keyText(path) + " must fit in a float (at most 3.40282347e+38 " +
                                   "in size), not " + token);
    }

    // An object of whole numbers under the given keys, each optional.
    bool readInts(const JsonValue& value, const JsonPlaces& at, const std::string& path,
                  const std::vector<std::string>& keys, std::vector<std::int32_t*> outs) {
        return forEachMember(value, at, path, keys,
                             [&](const std::string& key, const JsonValue& v, const JsonPlaces& p) {
                                 for (std::size_t k = 0; k < keys.size(); ++k) {
                                     if (keys[k] == key)
                                         return readInt(v, p, joined(path, key), outs[k]);
                                 }
                                 return true;
                             });
    }

    bool readColour(const JsonValue& value, const JsonPlaces& at, const std::string& path,
                    particleColor* out) {
        return forEachMember(value, at, path, detail::colourKeys(),
                             [&](const std::string& key, const JsonValue& v, const JsonPlaces& p) {
                                 return readFloat(v, p, joined(path, key),
                                                  key == "start" ? &out->start : &out->end);
                             });
    }

    bool readSpeed(const JsonValue& value, const JsonPlaces& at, EffectEmitter* e) {
        return forEachMember(value, at, "speed", detail::speedKeys(),
                             [&](const std::string& key, const JsonValue& v, const JsonPlaces& p) {
                                 particleVelocity* bound =
                                     key == "min" ? &e->minSpeed : &e->maxSpeed;
                                 return readInts(v, p, "speed." + key, detail::speedBoundKeys(),
                                                 {&bound->x, &bound->y});
                             });
    }

    bool readEmitterMember(const std::string& key, const JsonValue& v, const JsonPlaces& p,
                           EffectEmitter* e) {
        if (key == "name")
            return readString(v, p, key, &e->name);
        if (key == "particles")
            return readInt(v, p, key, &e->particles);
        if (key == "life")
            return readInts(v, p, key, detail::lifeKeys(), {&e->minLife, &e->maxLife});
        if (key == "maxSize")
            return readInt(v, p, key, &e->maxSize);
        if (key == "gravity")
            return readFloat(v, p, key, &e->gravity);
        if (key == "origin") {
            return readInts(v, p, key, detail::originKeys(),
                            {&e->origin.x, &e->origin.y, &e->origin.z});
        }
        if (key == "red")
            return readColour(v, p, key, &e->red);
        if (key == "green")
            return readColour(v, p, key, &e->green);
        if (key == "blue")
            return readColour(v, p, key, &e->blue);
        if (key == "alpha")
            return readFloat(v, p, key, &e->alpha);
        if (key == "speed")
            return readSpeed(v, p, e);
        if (key == "drag")
            return readInt(v, p, key, &e->drag);
        if (key == "userFlag")
            return readBool(v, p, key, &e->userFlag);
        return readString(v, p, key, &e->sprite);
    }

    // The deepest place the file gives for a key path: the value itself, or the object that
    // would hold it when the file leaves it at its default.
    static std::size_t placeOfField(const JsonPlaces& emitter,
                                    const std::vector<std::string>& field) {
        const JsonPlaces* at = &emitter;
        for (const std::string& key : field) {
            const JsonMember* member = at->member(key);
            if (member == nullptr)
                break;
            at = &member->value;
        }
        return at->offset;
    }

    bool readEmitter(const JsonValue& value, const JsonPlaces& at, EffectEmitter* out) {
        EffectEmitter e = defaultEmitter();
        if (!value.is_object()) {
            return fail(at.offset, "each of \"emitters\" must be an object, not " + kindOf(value));
        }
        const bool membersRead =
            forEachMember(value, at, "", detail::emitterKeys(),
                          [&](const std::string& key, const JsonValue& v, const JsonPlaces& p) {
                              return readEmitterMember(key, v, p, &e);
                          });
        if (!membersRead)
            return false;
        if (at.member("particles") == nullptr)
            return fail(at.offset, "missing \"particles\"");
        detail::EmitterProblem problem;
        if (detail::findEmitterProblem(e, &problem))
            return fail(placeOfField(at, problem.field), problem.cause);
        *out = std::move(e);
        return true;
    }

    bool readEmitters(const JsonValue& value, const JsonPlaces& at,
                      std::vector<EffectEmitter>* out) {
        if (!value.is_array())
            return wrongType(at, "emitters", "an array", value);
        if (value.empty())
            return fail(at.offset, "\"emitters\" must hold at least one emitter");
        std::vector<EffectEmitter> emitters(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!readEmitter(value[i], at.items.at(i), &emitters[i]))
                return false;
        }
        *out = std::move(emitters);
        return true;
    }

    const std::string& text_;
    std::size_t failureOffset_ = 0;
    std::string failureMessage_;
};

void fillError(const std::string& fileName, const std::string& text, std::size_t offset,
               const std::string& message, EffectError* error) {
    if (error == nullptr)
        return;
    const detail::TextPlace place = detail::placeOf(text, offset);
    error->file = fileName;
    error->line = place.line;
    error->column = place.column;
    error->message = message;
}

}  // namespace

bool parseEffect(const std::string& text, const std::string& fileName, Effect* effect,
                 EffectError* error) {
    JsonValue document;
    std::size_t offset = 0;
    std::string message;
    if (!detail::parseJsonDocument(text, &document, &offset, &message)) {
        fillError(fileName, text, offset, "invalid JSON: " + message, error);
        return false;
    }
    std::size_t duplicateOffset = std::string::npos;
    std::string duplicateKey;
    const JsonPlaces places = detail::scanJsonPlaces(text, &duplicateOffset, &duplicateKey);
    if (duplicateOffset != std::string::npos) {
        fillError(fileName, text, duplicateOffset, "duplicate key " + keyText(duplicateKey), error);
        return false;
    }
    EffectReader reader(text);
    Effect read;
    if (!reader.readEffect(document, places, &read)) {
        fillError(fileName, text, reader.failureOffset(), reader.failureMessage(), error);
        return false;
    }
    *effect = std::move(read);
    return true;
}

}  // namespace Motewerk
