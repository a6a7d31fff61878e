// The key table of the emitter's numeric parameters.
#include "parameter_edit.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace Motewerk {
namespace playground {
namespace {

struct IntKey {
    const char* key;
    std::int32_t EffectEmitter::*member;
};

const IntKey kIntKeys[] = {
    {"particles", &EffectEmitter::particles}, {"life.min", &EffectEmitter::minLife},
    {"life.max", &EffectEmitter::maxLife},    {"maxSize", &EffectEmitter::maxSize},
    {"drag", &EffectEmitter::drag},
};

// Whole-number members inside the parameter records.
std::int32_t* nestedInt(EffectEmitter* e, const std::string& key) {
    if (key == "origin.x")
        return &e->origin.x;
    if (key == "origin.y")
        return &e->origin.y;
    if (key == "origin.z")
        return &e->origin.z;
    if (key == "speed.min.x")
        return &e->minSpeed.x;
    if (key == "speed.min.y")
        return &e->minSpeed.y;
    if (key == "speed.max.x")
        return &e->maxSpeed.x;
    if (key == "speed.max.y")
        return &e->maxSpeed.y;
    return nullptr;
}

float* floatMember(EffectEmitter* e, const std::string& key) {
    if (key == "gravity")
        return &e->gravity;
    if (key == "alpha")
        return &e->alpha;
    if (key == "red.start")
        return &e->red.start;
    if (key == "red.end")
        return &e->red.end;
    if (key == "green.start")
        return &e->green.start;
    if (key == "green.end")
        return &e->green.end;
    if (key == "blue.start")
        return &e->blue.start;
    if (key == "blue.end")
        return &e->blue.end;
    return nullptr;
}

std::int32_t* intMember(EffectEmitter* e, const std::string& key) {
    for (const IntKey& k : kIntKeys) {
        if (key == k.key)
            return &(e->*k.member);
    }
    return nestedInt(e, key);
}

}  // namespace

bool setEmitterNumber(EffectEmitter* emitter, const std::string& key, double value,
                      std::string* why) {
    if (!std::isfinite(value)) {
        *why = key + " must be a number";
        return false;
    }
    if (std::int32_t* target = intMember(emitter, key)) {
        if (value != std::floor(value) || value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            *why = key + " must be a whole number between -2147483648 and 2147483647";
            return false;
        }
        *target = static_cast<std::int32_t>(value);
        return true;
    }
    if (float* target = floatMember(emitter, key)) {
        if (std::fabs(value) > std::numeric_limits<float>::max()) {
            *why = key + " must fit in a float";
            return false;
        }
        *target = static_cast<float>(value);
        return true;
    }
    if (key == "userFlag") {
        if (value != 0.0 && value != 1.0) {
            *why = "userFlag must be true or false";
            return false;
        }
        emitter->userFlag = value == 1.0;
        return true;
    }
    *why = "unknown parameter \"" + key + "\"";
    return false;
}

bool setEmitterText(EffectEmitter* emitter, const std::string& key, const std::string& text,
                    std::string* why) {
    if (key == "name") {
        emitter->name = text;
        return true;
    }
    if (key == "sprite") {
        emitter->sprite = text;
        return true;
    }
    *why = "unknown parameter \"" + key + "\"";
    return false;
}

}  // namespace playground
}  // namespace Motewerk
