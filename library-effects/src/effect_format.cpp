// Writing an effect as the text of an effect file: every key, in the order of the format's
// reference, two-space indentation, one emitter setting per line.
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

std::string colour(const particleColor& c) {
    return "{" + member("start", jsonFloat(c.start)) + ", " + member("end", jsonFloat(c.end)) + "}";
}

std::string bound(const particleVelocity& v) {
    return "{" + member("x", std::to_string(v.x)) + ", " + member("y", std::to_string(v.y)) + "}";
}

std::string emitterText(const EffectEmitter& e) {
    const std::string in = "      ";
    std::string out = "    {\n";
    out += in + member("name", jsonString(e.name)) + ",\n";
    out += in + member("particles", std::to_string(e.particles)) + ",\n";
    out += in +
           member("life", "{" + member("min", std::to_string(e.minLife)) + ", " +
                              member("max", std::to_string(e.maxLife)) + "}") +
           ",\n";
    out += in + member("maxSize", std::to_string(e.maxSize)) + ",\n";
    out += in + member("gravity", jsonFloat(e.gravity)) + ",\n";
    out += in +
           member("origin", "{" + member("x", std::to_string(e.origin.x)) + ", " +
                                member("y", std::to_string(e.origin.y)) + ", " +
                                member("z", std::to_string(e.origin.z)) + "}") +
           ",\n";
    out += in + member("red", colour(e.red)) + ",\n";
    out += in + member("green", colour(e.green)) + ",\n";
    out += in + member("blue", colour(e.blue)) + ",\n";
    out += in + member("alpha", jsonFloat(e.alpha)) + ",\n";
    out += in +
           member("speed", "{" + member("min", bound(e.minSpeed)) + ", " +
                               member("max", bound(e.maxSpeed)) + "}") +
           ",\n";
    out += in + member("drag", std::to_string(e.drag)) + ",\n";
    out += in + member("userFlag", e.userFlag ? "true" : "false") + ",\n";
    out += in + member("sprite", jsonString(e.sprite)) + "\n";
    return out + "    }";
}

}  // namespace

std::string formatEffect(const Effect& effect) {
    std::string out = "{\n";
    out += "  " + member("format", jsonString(detail::kEffectFormat)) + ",\n";
    out += "  " + member("version", std::to_string(detail::kEffectVersion)) + ",\n";
    out += "  " + member("name", jsonString(effect.name)) + ",\n";
    out += "  " + member("sprite", jsonString(effect.sprite)) + ",\n";
    if (effect.emitters.empty())
        return out + "  \"emitters\": []\n}\n";
    out += "  \"emitters\": [\n";
    for (std::size_t i = 0; i < effect.emitters.size(); ++i)
        out += emitterText(effect.emitters[i]) + (i + 1 < effect.emitters.size() ? ",\n" : "\n");
    return out + "  ]\n}\n";
}

}  // namespace Motewerk
