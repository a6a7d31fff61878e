// Writing an effect as the text of an effect file: every key, in the order of the format's
// key table, two-space indentation, one emitter setting per line.
#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>

#include <nlohmann/json.hpp>
#include <string>

#include "effect_keys.h"
#include "float_text.h"

namespace Motewerk {
namespace {

std::string jsonString(const std::string& text) {
    // Bytes that are not UTF-8 (only possible in an effect built in code) become U+FFFD
    // rather than a file that does not load.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A float that is not finite has no JSON form; null keeps the file well formed and makes
// loading it fail at that key.
std::string jsonFloat(float value) {
    const std::string text = detail::shortestFloat(value);
    return text.find_first_of("ni") == std::string::npos ? text : "null";
}

std::string member(const char* key, const std::string& value) {
    return std::string("\"") + key + "\": " + value;
}

// Stops on one line: [[0, 2], [0.5, 8], [1, 0]].
std::string stopsText(const EffectKey& key, const EffectStops& stops) {
    std::string out = "[";
    for (std::size_t i = 0; i < stops.size(); ++i) {
        out += (i == 0 ? "[" : ", [") + jsonFloat(stops[i].at);
        for (int c = 0; c < key.components && c < 3; ++c)
            out += ", " + jsonFloat(stops[i].value[static_cast<std::size_t>(c)]);
        out += "]";
    }
    return out + "]";
}

std::string keyText(const EffectKey& key, const EffectEmitter& e) {
    switch (key.kind) {
        case EffectValueKind::Stops:
            return stopsText(key, *key.stops(const_cast<EffectEmitter&>(e)));
        case EffectValueKind::Text:
            return jsonString(*key.text(const_cast<EffectEmitter&>(e)));
        case EffectValueKind::Integer:
            return std::to_string(static_cast<std::int32_t>(readKeyNumber(key, e)));
        case EffectValueKind::Number:
            return jsonFloat(static_cast<float>(readKeyNumber(key, e)));
        case EffectValueKind::Flag:
            return readKeyNumber(key, e) != 0.0 ? "true" : "false";
    }
    return "null";
}

// Whether a file of this version holds the key or object at path below the emitter: every key
// of its version, but a key of stops only when it has some (a file cannot hold none).
bool writtenIn(int version, const std::string& path, const EffectEmitter& e) {
    if (const EffectKey* key = findEmitterKey(path)) {
        return key->version <= version && (key->kind != EffectValueKind::Stops ||
                                           !key->stops(const_cast<EffectEmitter&>(e))->empty());
    }
    for (const std::string& inner : listObjectKeys(path)) {
        if (writtenIn(version, path + "." + inner, e))
            return true;
    }
    return false;
}

// The keys of the object at path that a file of this version writes, in the table's order.
std::vector<std::string> keysWritten(int version, const std::string& path, const EffectEmitter& e) {
    std::vector<std::string> keys;
    for (const std::string& inner : listObjectKeys(path)) {
        if (writtenIn(version, path.empty() ? inner : path + "." + inner, e))
            keys.push_back(inner);
    }
    return keys;
}

// The value at path below the emitter: a key's, or an object of keys on one line.
std::string valueText(int version, const std::string& path, const EffectEmitter& e) {
    if (const EffectKey* key = findEmitterKey(path))
        return keyText(*key, e);
    std::string out = "{";
    for (const std::string& inner : keysWritten(version, path, e)) {
        out += (out.size() > 1 ? ", " : "") +
               member(inner.c_str(), valueText(version, path + "." + inner, e));
    }
    return out + "}";
}

// One line per key of the emitter, in the table's order; a version-1 file has none of the
// version-2 keys, so it is byte for byte what version 1 wrote.
std::string emitterText(int version, const EffectEmitter& e) {
    const std::string in = "      ";
    std::string out = "    {\n";
    const std::vector<std::string> keys = keysWritten(version, "", e);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        out += in + member(keys[i].c_str(), valueText(version, keys[i], e)) +
               (i + 1 < keys.size() ? ",\n" : "\n");
    }
    return out + "    }";
}

}  // namespace

std::string formatEffect(const Effect& effect) {
    const int version = findFormatVersion(effect, nullptr);
    std::string out = "{\n";
    out += "  " + member("format", jsonString(detail::kEffectFormat)) + ",\n";
    out += "  " + member("version", std::to_string(version)) + ",\n";
    out += "  " + member("name", jsonString(effect.name)) + ",\n";
    out += "  " + member("sprite", jsonString(effect.sprite)) + ",\n";
    if (version >= 2) {
        out += "  " + member("duration", std::to_string(effect.duration)) + ",\n";
        out += "  " + member("loop", effect.loop ? "true" : "false") + ",\n";
    }
    if (effect.emitters.empty())
        return out + "  \"emitters\": []\n}\n";
    out += "  \"emitters\": [\n";
    for (std::size_t i = 0; i < effect.emitters.size(); ++i)
        out += emitterText(version, effect.emitters[i]) +
               (i + 1 < effect.emitters.size() ? ",\n" : "\n");
    return out + "  ]\n}\n";
}

}  // namespace Motewerk
