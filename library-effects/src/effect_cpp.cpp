// An effect as C++ source: the InitParticle calls that build its emitters.
#include <glintkit/effect_schema.h>
#include <glintkit/effects.h>

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "float_text.h"

namespace Motewerk {
namespace {

// Names go into comments as JSON strings: quoted, with control characters escaped, so no
// name can end a comment line with a backslash or break it.
std::string commentName(const std::string& name) {
    return nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string intLiteral(std::int32_t value) {
    // -2147483648 would be the negation of a literal too large for int.
    if (value == std::numeric_limits<std::int32_t>::min())
        return "-2147483647 - 1";
    return std::to_string(value);
}

std::string floatLiteral(float value) {
    const std::string text = detail::shortestFloat(value);
    if (text == "nan")
        return "std::numeric_limits<float>::quiet_NaN()";
    if (text == "inf")
        return "std::numeric_limits<float>::infinity()";
    if (text == "-inf")
        return "-std::numeric_limits<float>::infinity()";
    return text + "f";
}

std::string pair(const std::string& a, const std::string& b) {
    return "{" + a + ", " + b + "}";
}

// Joins the arguments into one call, wrapped before 100 columns under the opening parenthesis.
std::string call(const std::string& head, const std::vector<std::string>& arguments) {
    const std::string indent(head.size(), ' ');
    std::string out = head;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string piece = arguments[i] + (i + 1 < arguments.size() ? "," : ");");
        const bool first = i == 0;
        if (!first && out.size() - lineStart + 1 + piece.size() > 99) {
            out += "\n";
            lineStart = out.size();
            out += indent;
        } else if (!first) {
            out += " ";
        }
        out += piece;
    }
    return out + "\n";
}

}  // namespace

std::string formatEffectAsCpp(const Effect& effect) {
    const std::size_t count = effect.emitters.size();
    std::string out = "// Effect " + commentName(effect.name) + ": " + std::to_string(count) +
                      (count == 1 ? " emitter" : " emitters") + ", built with InitParticle.\n";
    if (!effect.sprite.empty()) {
        out += "// Sprite " + commentName(effect.sprite) +
               ": load it with Motewerk::loadTGA and draw with its texID.\n";
    }
    if (count == 0)
        return out;
    out += "Motewerk::Particles emitters[" + std::to_string(count) + "];\n";
    for (std::size_t i = 0; i < count; ++i) {
        const EffectEmitter& e = effect.emitters[i];
        out += "// Emitter " + std::to_string(i) + " " + commentName(e.name);
        if (!e.sprite.empty())
            out += ", sprite " + commentName(e.sprite);
        out += "\n";
        std::string layerKey;
        if (findEmitterVersion(e, &layerKey) >= 2) {
            // The calls cannot carry what the effects layer does; say so rather than let the
            // pasted code look like the same effect.
            out += "// Uses the effects layer (\"" + layerKey +
                   "\" and perhaps more), which these calls leave out: play the file with\n"
                   "// Motewerk::EffectPlayer to see it as the file means it.\n";
        }
        const std::vector<std::string> arguments{
            intLiteral(e.maxLife),
            intLiteral(e.minLife),
            intLiteral(e.particles),
            floatLiteral(e.gravity),
            intLiteral(e.maxSize),
            "{" + intLiteral(e.origin.x) + ", " + intLiteral(e.origin.y) + ", " +
                intLiteral(e.origin.z) + ", 1}",
            pair(floatLiteral(e.red.start), floatLiteral(e.red.end)),
            pair(floatLiteral(e.green.start), floatLiteral(e.green.end)),
            pair(floatLiteral(e.blue.start), floatLiteral(e.blue.end)),
            floatLiteral(e.alpha),
            pair(intLiteral(e.maxSpeed.x), intLiteral(e.maxSpeed.y)),
            pair(intLiteral(e.minSpeed.x), intLiteral(e.minSpeed.y)),
            intLiteral(e.drag),
            e.userFlag ? "true" : "false",
            "&emitters[" + std::to_string(i) + "]"};
        out += call("Motewerk::InitParticle(", arguments);
    }
    return out;
}

}  // namespace Motewerk
