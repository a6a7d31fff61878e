// Reading an effect from the text of an effect file: JSON first, then every key checked in
// document order against what the file format allows. The reader keeps the path to the value
// it is at; only when something is wrong is the text scanned for where that path lies, so a
// good file costs no second pass.
#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "effect_keys.h"
#include "emitter_children.h"
#include "emitter_rules.h"
#include "json_document.h"
#include "json_places.h"
#include "key_suggestion.h"
#include "particle_budget.h"
#include "text_place.h"
#include "text_split.h"

namespace Motewerk {
namespace {

using detail::JsonMember;
using detail::JsonPlaces;
using detail::JsonValue;

std::string keyText(const std::string& path) {
    return "\"" + path + "\"";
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

bool isKnown(const std::string& key, const std::vector<std::string>& known) {
    for (const std::string& k : known) {
        if (k == key)
            return true;
    }
    return false;
}

// One step from a value to a value inside it: member or item number index.
struct Step {
    std::size_t index;
    bool isMember;
};

// Where the first problem lies: the steps to a value, then (for a value the file may leave
// out) keys to follow as far as the file has them; the key itself rather than its value when
// atKey is set.
struct Failure {
    std::vector<Step> steps;
    std::vector<std::string> fieldKeys;
    bool atKey = false;
    std::string message;
    EffectErrorKind kind = EffectErrorKind::Invalid;
};

std::size_t offsetOf(const Failure& failure, const JsonPlaces& root) {
    const JsonPlaces* at = &root;
    for (std::size_t i = 0; i < failure.steps.size(); ++i) {
        const Step& step = failure.steps[i];
        if (step.isMember) {
            if (step.index >= at->members.size())
                return at->offset;
            const JsonMember& member = at->members[step.index];
            if (failure.atKey && i + 1 == failure.steps.size())
                return member.keyOffset;
            at = &member.value;
        } else {
            if (step.index >= at->items.size())
                return at->offset;
            at = &at->items[step.index];
        }
    }
    for (const std::string& key : failure.fieldKeys) {
        const JsonMember* member = at->member(key);
        if (member == nullptr)
            break;
        at = &member->value;
    }
    return at->offset;
}

class EffectReader {
  public:
    EffectReader(const std::string& text, const EffectLimits& limits)
        : text_(text), limits_(limits) {}

    const Failure& failure() const { return failure_; }
    // Where each warning lies, as a failure would; only kept for a read that succeeds.
    const std::vector<Failure>& warnings() const { return warnings_; }

    bool readEffect(const JsonValue& root, Effect* effect) {
        if (!root.is_object())
            return fail("an effect file holds one JSON object, not " + kindOf(root));
        if (!root.contains("format")) {
            // A file of some other kind: its own keys say more than the missing format.
            if (!onlyKnownKeys(root, detail::effectKeys()))
                return false;
            return fail(std::string("missing \"format\" (expected \"") + detail::kEffectFormat +
                        "\")");
        }
        if (!readFormat(root) || !readVersion(root))
            return false;

        Effect read;
        bool haveEmitters = false;
        const bool membersRead = forEachMember(root, detail::effectKeys(),
                                               [&](const std::string& key, const JsonValue& value) {
                                                   if (key == "name")
                                                       return readString(value, &read.name);
                                                   if (key == "sprite")
                                                       return readString(value, &read.sprite);
                                                   if (detail::isVersion2EffectKey(key))
                                                       return readTimeline(key, value, &read);
                                                   if (key == "emitters") {
                                                       haveEmitters = true;
                                                       return readEmitters(value, &read.emitters);
                                                   }
                                                   return true;  // format and version, read above
                                               });
        if (!membersRead)
            return false;
        if (!haveEmitters)
            return fail("missing \"emitters\"");
        *effect = std::move(read);
        return true;
    }

  private:
    bool fail(std::string message, bool atKey = false, std::vector<std::string> fieldKeys = {}) {
        failure_.steps = steps_;
        failure_.fieldKeys = std::move(fieldKeys);
        failure_.atKey = atKey;
        failure_.message = std::move(message);
        return false;
    }

    // The key path of the current value below the current emitter (or the effect), as
    // messages name it: "speed.min.x".
    std::string fieldName() const {
        std::string path;
        for (std::size_t i = nameBase_; i < names_.size(); ++i)
            path += (path.empty() ? "" : ".") + *names_[i];
        return path;
    }

    bool wrongType(const char* wanted, const JsonValue& value) {
        return fail(keyText(fieldName()) + " must be " + wanted + ", not " + kindOf(value));
    }

    // The current value as the file writes it, for messages about numbers.
    std::string currentToken() const {
        const JsonPlaces places = detail::scanJsonPlaces(text_, nullptr, nullptr);
        Failure here;
        here.steps = steps_;
        std::size_t end = offsetOf(here, places);
        const std::size_t start = end;
        while (end < text_.size() &&
               std::string(",]}: \t\r\n").find(text_[end]) == std::string::npos)
            ++end;
        return text_.substr(start, end - start);
    }

    bool unknownKey(const std::string& key, const std::vector<std::string>& known) {
        return fail("unknown key " + keyText(key) + " (did you mean " +
                        keyText(detail::nearestKey(key, known)) + "?)",
                    true);
    }

    bool onlyKnownKeys(const JsonValue& object, const std::vector<std::string>& known) {
        std::size_t i = 0;
        for (auto it = object.begin(); it != object.end(); ++it, ++i) {
            if (!isKnown(it.key(), known)) {
                steps_.push_back(Step{i, true});
                return unknownKey(it.key(), known);
            }
        }
        return true;
    }

    // Checks that value is an object of known keys only and hands each member, in document
    // order, to read, with the path at that member.
    template <typename Read>
    bool forEachMember(const JsonValue& value, const std::vector<std::string>& known, Read&& read) {
        if (!value.is_object())
            return wrongType("an object", value);
        std::size_t i = 0;
        for (auto it = value.begin(); it != value.end(); ++it, ++i) {
            steps_.push_back(Step{i, true});
            names_.push_back(&it.key());
            if (!isKnown(it.key(), known))
                return unknownKey(it.key(), known);
            if (!read(it.key(), it.value()))
                return false;
            steps_.pop_back();
            names_.pop_back();
        }
        return true;
    }

    // Steps into the member with this key, which the caller knows is there.
    template <typename Read>
    bool atMember(const JsonValue& object, const char* key, Read&& read) {
        std::size_t i = 0;
        for (auto it = object.begin(); it != object.end(); ++it, ++i) {
            if (it.key() != key)
                continue;
            steps_.push_back(Step{i, true});
            names_.push_back(&it.key());
            if (!read(it.value()))
                return false;
            steps_.pop_back();
            names_.pop_back();
            return true;
        }
        return true;
    }

    bool readFormat(const JsonValue& root) {
        return atMember(root, "format", [&](const JsonValue& value) {
            if (!value.is_string())
                return wrongType("a string", value);
            if (value.get_ref<const std::string&>() != detail::kEffectFormat) {
                return fail("unknown format " + value.dump() + " (expected \"" +
                            detail::kEffectFormat + "\")");
            }
            return true;
        });
    }

    bool readVersion(const JsonValue& root) {
        const std::string reads =
            "this library reads versions 1 to " + std::to_string(detail::kEffectVersion);
        if (!root.contains("version"))
            return fail("missing \"version\" (" + reads + ")");
        return atMember(root, "version", [&](const JsonValue& value) {
            std::int32_t version = 0;
            if (!readInt(value, &version))
                return false;
            if (version > detail::kEffectVersion) {
                return fail("version " + std::to_string(version) +
                            " is newer than this library reads (" +
                            std::to_string(detail::kEffectVersion) + ")");
            }
            if (version < 1)
                return fail("unknown version " + std::to_string(version) + " (" + reads + ")");
            version_ = version;
            return true;
        });
    }

    // The effect's own duration (whole frames, at least 0) and loop.
    bool readTimeline(const std::string& key, const JsonValue& value, Effect* effect) {
        if (version_ < 2) {
            return fail(keyText(key) + " needs \"version\": 2 (the file says " +
                            std::to_string(version_) + ")",
                        true);
        }
        if (key == "loop")
            return readBool(value, &effect->loop);
        if (!readInt(value, &effect->duration))
            return false;
        if (effect->duration < 0) {
            return fail(keyText(key) + " must be at least 0, not " +
                        std::to_string(effect->duration));
        }
        return true;
    }

    bool readString(const JsonValue& value, std::string* out) {
        if (!value.is_string())
            return wrongType("a string", value);
        *out = value.get_ref<const std::string&>();
        return true;
    }

    bool readBool(const JsonValue& value, bool* out) {
        if (!value.is_boolean())
            return wrongType("true or false", value);
        *out = value.get<bool>();
        return true;
    }

    bool outOfRange() {
        return fail(keyText(fieldName()) + " must fit in 32 bits (-2147483648 to 2147483647), " +
                    "not " + currentToken());
    }

    bool readInt(const JsonValue& value, std::int32_t* out) {
        constexpr std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
        constexpr std::int64_t highest = std::numeric_limits<std::int32_t>::max();
        if (value.is_number_unsigned()) {
            const std::uint64_t u = value.get<std::uint64_t>();
            if (u > static_cast<std::uint64_t>(highest))
                return outOfRange();
            *out = static_cast<std::int32_t>(u);
            return true;
        }
        if (value.is_number_integer()) {
            const std::int64_t i = value.get<std::int64_t>();
            if (i < lowest || i > highest)
                return outOfRange();
            *out = static_cast<std::int32_t>(i);
            return true;
        }
        if (value.is_number_float()) {
            // 40.0 and 4e1 are whole numbers and read as such; 2.5 is not.
            const double d = value.get<double>();
            if (d != std::floor(d))
                return fail(keyText(fieldName()) + " must be a whole number, not " +
                            currentToken());
            if (d < static_cast<double>(lowest) || d > static_cast<double>(highest))
                return outOfRange();
            *out = static_cast<std::int32_t>(d);
            return true;
        }
        return wrongType("an integer", value);
    }

    bool readFloat(const JsonValue& value, float* out) {
        if (value.is_number_unsigned()) {
            *out = static_cast<float>(value.get<std::uint64_t>());
            return true;
        }
        if (value.is_number_integer()) {
            *out = static_cast<float>(value.get<std::int64_t>());
            return true;
        }
        if (!value.is_number_float())
            return wrongType("a number", value);
        // The nearest float to the double, unless the double lies on or next to a point halfway
        // between two floats: there rounding twice (decimal to double to float) can miss the
        // float nearest to the decimal text, so the text is read again as a float.
        const double d = value.get<double>();
        const float f = static_cast<float>(d);
        if (std::isinf(f)) {
            return fail(keyText(fieldName()) +
                        " must fit in a float (at most 3.40282347e+38 in size), not " +
                        currentToken());
        }
        if (!nearHalfway(d, f)) {
            *out = f;
            return true;
        }
        const std::string token = currentToken();
        float exact = 0.0f;
        const auto result = std::from_chars(token.data(), token.data() + token.size(), exact);
        *out = result.ec == std::errc() ? exact : f;
        return true;
    }

    // Whether d is within a few double steps of a midpoint between f and a neighbouring float.
    static bool nearHalfway(double d, float f) {
        if (d == static_cast<double>(f) || !std::isfinite(d))
            return false;
        const float other = std::nextafter(f, d > f ? std::numeric_limits<float>::infinity()
                                                    : -std::numeric_limits<float>::infinity());
        const double mid = (static_cast<double>(f) + static_cast<double>(other)) / 2.0;
        const double tolerance = 4.0 * std::fabs(std::nextafter(mid, 0.0) - mid) + 0.0;
        return std::fabs(d - mid) <= tolerance;
    }

    // The keys of an object of an emitter, as the table has them ("" for the emitter).
    // An object of an emitter as the key table has it (the emitter itself at the top): its
    // keys in table order and, for each, its row or the object it holds.
    struct EmitterObject {
        std::vector<std::string> keys;
        std::vector<const EffectKey*> rows;        // null for an object
        std::vector<const EmitterObject*> inside;  // null for a key
    };

    static const EmitterObject& emitterObject() {
        static const std::deque<EmitterObject> objects = [] {
            std::deque<EmitterObject> made;
            const std::function<const EmitterObject*(const std::string&)> make =
                [&](const std::string& path) {
                    made.emplace_back();
                    EmitterObject* object = &made.back();
                    object->keys = listObjectKeys(path);
                    for (const std::string& key : object->keys) {
                        const std::string inner = path.empty() ? key : path + "." + key;
                        const EffectKey* row = findEmitterKey(inner);
                        object->rows.push_back(row);
                        object->inside.push_back(row == nullptr ? make(inner) : nullptr);
                    }
                    return object;
                };
            make("");
            return made;
        }();
        return objects.front();
    }

    bool readKey(const EffectKey& key, const JsonValue& v, EffectEmitter* e) {
        if (key.version > version_) {
            return fail(keyText(fieldName()) +
                            " needs \"version\": " + std::to_string(key.version) +
                            " (the file says " + std::to_string(version_) + ")",
                        true);
        }
        switch (key.kind) {
            case EffectValueKind::Text:
                return readString(v, key.text(*e));
            case EffectValueKind::Integer:
                return readInt(v, key.integer(*e));
            case EffectValueKind::Number:
                return readFloat(v, key.number(*e));
            case EffectValueKind::Flag:
                return readBool(v, key.flag(*e));
            case EffectValueKind::Stops:
                return readStops(key, v, key.stops(*e));
        }
        return true;
    }

    // An array of stops, each an array of the age and the value's numbers; a stop that breaks
    // a rule of checkStops is the place of the error.
    bool readStops(const EffectKey& key, const JsonValue& value, EffectStops* out) {
        if (!value.is_array())
            return wrongType("an array of stops", value);
        const std::size_t numbers = 1 + static_cast<std::size_t>(key.components);
        const std::string parts =
            key.components == 3 ? "the age, red, green and blue" : "the age and the value";
        EffectStops stops;
        for (std::size_t i = 0; i < value.size(); ++i) {
            steps_.push_back(Step{i, false});
            const JsonValue& item = value[i];
            if (!item.is_array() || item.size() != numbers) {
                return fail(
                    keyText(fieldName()) + " stop " + std::to_string(i + 1) +
                    " must be an array of " + std::to_string(numbers) + " numbers (" + parts +
                    "), not " +
                    (item.is_array() ? "one of " + std::to_string(item.size()) : kindOf(item)));
            }
            EffectStop stop;
            for (std::size_t n = 0; n < numbers; ++n) {
                steps_.push_back(Step{n, false});
                if (!readFloat(item[n], n == 0 ? &stop.at : &stop.value[n - 1]))
                    return false;
                steps_.pop_back();
            }
            stops.push_back(stop);
            std::string why;
            if (!checkStops(key, stops, &why, nullptr))
                return fail(why);
            steps_.pop_back();
        }
        std::string why;
        if (!checkStops(key, stops, &why, nullptr))
            return fail(why);  // no stops at all
        *out = std::move(stops);
        return true;
    }

    // An object of an emitter: each member a key of the table or an object of keys, in
    // document order.
    bool readEmitterObject(const JsonValue& value, const EmitterObject& object, EffectEmitter* e) {
        return forEachMember(value, object.keys, [&](const std::string& key, const JsonValue& v) {
            for (std::size_t k = 0; k < object.keys.size(); ++k) {
                if (object.keys[k] != key)
                    continue;
                return object.rows[k] != nullptr ? readKey(*object.rows[k], v, e)
                                                 : readEmitterObject(v, *object.inside[k], e);
            }
            return true;
        });
    }

    bool readEmitter(const JsonValue& value, EffectEmitter* out) {
        if (!value.is_object())
            return fail("each of \"emitters\" must be an object, not " + kindOf(value));
        EffectEmitter e;
        // Messages name an emitter's keys from the emitter down.
        const std::size_t outerBase = nameBase_;
        nameBase_ = names_.size();
        const bool membersRead = readEmitterObject(value, emitterObject(), &e);
        nameBase_ = outerBase;
        if (!membersRead)
            return false;
        if (!value.contains("particles"))
            return fail("missing \"particles\"");
        detail::EmitterProblem problem;
        if (detail::findEmitterProblem(e, &problem))
            return fail(problem.cause, false, problem.field);
        for (detail::EmitterProblem& warning : detail::findEmitterWarnings(e))
            warnings_.push_back(
                Failure{steps_, std::move(warning.field), false, std::move(warning.cause)});
        *out = std::move(e);
        return true;
    }

    bool readEmitters(const JsonValue& value, std::vector<EffectEmitter>* out) {
        if (!value.is_array())
            return wrongType("an array", value);
        if (value.empty())
            return fail("\"emitters\" must hold at least one emitter");
        std::vector<EffectEmitter> emitters(value.size());
        std::int64_t particles = 0;
        for (std::size_t i = 0; i < value.size(); ++i) {
            steps_.push_back(Step{i, false});
            if (!readEmitter(value[i], &emitters[i]))
                return false;
            // The count that passes the budget is the one to lower.
            particles += emitters[i].particles;
            if (particles > limits_.maxParticles) {
                failure_.kind = EffectErrorKind::ParticleBudget;
                return fail("\"particles\" brings the effect to " +
                                detail::overBudget(particles, limits_.maxParticles),
                            false, {"particles"});
            }
            steps_.pop_back();
        }
        Effect whole;
        whole.emitters = std::move(emitters);
        if (!checkChildren(whole, particles))
            return false;
        *out = std::move(whole.emitters);
        return true;
    }

    // The sub-emitters' names and graph, then the particles their instances and the trails
    // add, at the key of the first emitter that passes the budget.
    bool checkChildren(const Effect& effect, std::int64_t particles) {
        detail::ChildProblem problem;
        if (detail::findChildProblem(effect, &problem)) {
            steps_.push_back(Step{problem.emitter, false});
            return fail(problem.cause, false, detail::splitText(problem.field, '.'));
        }
        for (std::size_t i = 0; i < effect.emitters.size(); ++i) {
            std::string field;
            const std::int64_t more = detail::reactionParticles(effect, i, &field);
            particles = particles > INT64_MAX - more ? INT64_MAX : particles + more;
            if (particles > limits_.maxParticles) {
                steps_.push_back(Step{i, false});
                failure_.kind = EffectErrorKind::ParticleBudget;
                return fail("\"" + field + "\" brings the effect's sub-emitters and trails to " +
                                detail::overBudget(particles, limits_.maxParticles),
                            false, detail::splitText(field, '.'));
            }
        }
        return true;
    }

    const std::string& text_;
    const EffectLimits& limits_;
    std::vector<Failure> warnings_;
    std::vector<Step> steps_;
    std::vector<const std::string*> names_;
    std::size_t nameBase_ = 0;
    int version_ = 1;
    Failure failure_;
};

void fillError(const std::string& fileName, const std::string& text, std::size_t offset,
               const std::string& message, EffectError* error,
               EffectErrorKind kind = EffectErrorKind::Invalid) {
    if (error == nullptr)
        return;
    const detail::TextPlace place = detail::placeOf(text, offset);
    error->file = fileName;
    error->line = place.line;
    error->column = place.column;
    error->message = message;
    error->kind = kind;
}

bool parseEffectText(const std::string& text, const std::string& fileName, Effect* effect,
                     EffectError* error, const EffectLimits& limits,
                     std::vector<EffectError>* warnings) {
    JsonValue document;
    bool duplicate = false;
    std::size_t offset = 0;
    std::string message;
    if (!detail::parseJsonDocument(text, &document, &duplicate, &offset, &message)) {
        fillError(fileName, text, offset, "invalid JSON: " + message, error);
        return false;
    }
    if (duplicate) {
        std::size_t duplicateOffset = 0;
        std::string duplicateKey;
        detail::scanJsonPlaces(text, &duplicateOffset, &duplicateKey);
        fillError(fileName, text, duplicateOffset, "duplicate key " + keyText(duplicateKey), error);
        return false;
    }
    EffectReader reader(text, limits);
    Effect read;
    if (!reader.readEffect(document, &read)) {
        const JsonPlaces places = detail::scanJsonPlaces(text, nullptr, nullptr);
        fillError(fileName, text, offsetOf(reader.failure(), places), reader.failure().message,
                  error, reader.failure().kind);
        return false;
    }
    std::vector<EffectError> found;
    if (!reader.warnings().empty()) {
        const JsonPlaces places = detail::scanJsonPlaces(text, nullptr, nullptr);
        for (const Failure& warning : reader.warnings()) {
            found.emplace_back();
            fillError(fileName, text, offsetOf(warning, places), warning.message, &found.back(),
                      EffectErrorKind::Warning);
        }
    }
    *effect = std::move(read);
    if (warnings != nullptr)
        *warnings = std::move(found);
    return true;
}

}  // namespace

bool parseEffect(const std::string& text, const std::string& fileName, Effect* effect,
                 EffectError* error, const EffectLimits& limits,
                 std::vector<EffectError>* warnings) {
    // A file from anywhere can hold more than memory takes, under any limit: running out is
    // one more reason for a file not to load.
    try {
        return parseEffectText(text, fileName, effect, error, limits, warnings);
    } catch (const std::bad_alloc&) {
        if (error != nullptr) {
            *error = EffectError{fileName, 0, 0, "not enough memory to read the effect",
                                 EffectErrorKind::OutOfMemory};
        }
        return false;
    }
}

}  // namespace Motewerk
