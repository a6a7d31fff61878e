// The mapping of imported quantities onto an emitter, as one table (kRows). A row names the
// quantities it reads and maps them, or, for a quantity the format cannot carry, names what
// the format lacks: such a quantity is a warning whenever it holds anything but its neutral
// value (the value that changes nothing).
//
// Units: the files give positions and sizes in units, speeds in units a second, accelerations
// in units a second squared, lives and durations in seconds, angles in degrees
// counter-clockwise from +x (0 right, 90 up, y growing upwards as in the effect format) and a
// sprite's rotation in degrees clockwise. The core counts frames: a speed becomes tenths of a
// unit a frame, a life frames, an acceleration units a frame squared, all at
// options.framesPerSecond.
#include "import_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <sstream>

#include "particle_budget.h"

namespace Motewerk {
namespace detail {

namespace {

class MappingContext {
  public:
    MappingContext(const ImportQuantities& quantities, const std::string& fileName,
                   const ImportOptions& options, EffectEmitter* emitter,
                   std::vector<EffectError>* warnings, EffectError* error)
        : quantities(quantities),
          fileName(fileName),
          options(options),
          emitter(*emitter),
          warnings(*warnings),
          error(*error) {}

    // The quantity's number; fallback when the file lacks it, or when it is not a number
    // (then with a warning).
    double number(const std::string& key, double fallback) {
        const ImportQuantity* quantity = quantities.find(key);
        if (quantity == nullptr)
            return fallback;
        if (!quantity->isNumber) {
            warnAt(*quantity,
                   "\"" + quantity->text + "\" is not a number; read as " + shortText(fallback));
            return fallback;
        }
        return quantity->number;
    }

    bool has(const std::string& key) const { return quantities.find(key) != nullptr; }

    // A warning at the quantity's line, beginning with its name as the file writes it (or
    // with key when the file lacks it).
    void warn(const std::string& key, const std::string& message) {
        const ImportQuantity* quantity = quantities.find(key);
        if (quantity != nullptr) {
            warnAt(*quantity, message);
            return;
        }
        warnings.push_back(
            EffectError{fileName, 0, 0, key + ": " + message, EffectErrorKind::Warning});
    }

    void warnAt(const ImportQuantity& quantity, const std::string& message) {
        warnings.push_back(EffectError{fileName, quantity.line, 0, quantity.name + ": " + message,
                                       EffectErrorKind::Warning});
    }

    bool fail(const std::string& key, const std::string& message, EffectErrorKind kind) {
        const ImportQuantity* quantity = quantities.find(key);
        error = EffectError{fileName, quantity != nullptr ? quantity->line : 0, 0,
                            (quantity != nullptr ? quantity->name : key) + ": " + message, kind};
        // A place without a column: text() then gives "FILE:LINE: error: ...".
        return false;
    }

    static std::string shortText(double value) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.6g", value);
        return buffer;
    }

    const ImportQuantities& quantities;
    const std::string& fileName;
    const ImportOptions& options;
    EffectEmitter& emitter;
    std::vector<EffectError>& warnings;
    EffectError& error;
    // emitterType 1: particles circle the source instead of moving by speed and gravity.
    bool radialType = false;
    // The frames a particle is drawn for on average: the file's mean life (set by mapLife).
    double meanLife = 1.0;
};

constexpr double kPi = 3.14159265358979323846;
// The length of the core's direction vector off the axes, in tenths of a unit a frame: its
// direction is then within 0.3 degrees of the file's angle, and a spawn's roll takes about
// a hundred draws an axis.
constexpr double kDirectionTenths = 100.0;
// The longest speed, in tenths, given to the core as it is along an axis: a fixed speed of N
// tenths takes N draws a spawn, so a faster one is a direction and a scale, as off the axes.
constexpr double kMaxDirectTenths = 100.0;

struct ImportRow {
    const char* keys;  // the quantities the row reads, in lower case, separated by spaces
    // Maps them; null for a row the format cannot carry yet (then missing says what it lacks).
    bool (*map)(MappingContext&);
    double neutral;       // the value of an unmapped quantity that loses nothing
    const char* missing;  // what the format lacks for an unmapped quantity
};

std::vector<std::string> keysOf(const ImportRow& row) {
    std::vector<std::string> keys;
    std::istringstream words(row.keys);
    for (std::string key; words >> key;)
        keys.push_back(key);
    return keys;
}

// The core fades a particle out once its life has run out, taking the double 0.1 from its
// opacity a frame, and respawns it on the frame the opacity reaches zero. At this opacity that
// is the frame the life ends, so a particle is drawn for its life exactly; what is drawn comes
// from overLife.alpha, not from the records.
constexpr float kImmediateFadeAlpha = 0.05f;

// A whole number for an int32 member, clamped to a range the core handles.
std::int32_t whole(double value, double lowest, double highest) {
    return static_cast<std::int32_t>(std::lround(std::min(std::max(value, lowest), highest)));
}

bool mapPool(MappingContext& c) {
    const double count = c.number("maxparticles", 0);
    if (!(count >= 1))
        return c.fail("maxparticles",
                      "the pool needs at least 1 particle, not " + MappingContext::shortText(count),
                      EffectErrorKind::Invalid);
    const double rounded = std::round(count);
    const double budget = static_cast<double>(
        std::min<std::int64_t>(c.options.maxParticles, std::numeric_limits<std::int32_t>::max()));
    if (rounded > budget) {
        return c.fail("maxparticles",
                      overBudget(rounded > 9e18 ? std::numeric_limits<std::int64_t>::max()
                                                : static_cast<std::int64_t>(rounded),
                                 c.options.maxParticles),
                      EffectErrorKind::ParticleBudget);
    }
    c.emitter.particles = static_cast<std::int32_t>(rounded);
    if (rounded != count)
        c.warn("maxparticles", "a pool holds whole particles: " + MappingContext::shortText(count) +
                                   " is read as " + std::to_string(c.emitter.particles));
    return true;
}

float channel(MappingContext& c, const std::string& key) {
    const double value = c.number(key, 0.0);
    const double clamped = std::min(std::max(value, 0.0), 1.0);
    if (clamped != value)
        c.warn(key, MappingContext::shortText(value) + " lies outside 0 to 1; read as " +
                        MappingContext::shortText(clamped));
    return static_cast<float>(clamped);
}

// Start and finish colour and opacity: the drawn colour and opacity over life, from the
// start at the spawn to the finish at the end of the life. The core's colour runs the same way
// in the records; its opacity is kImmediateFadeAlpha.
bool mapColours(MappingContext& c) {
    EffectStop start;
    EffectStop finish;
    finish.at = 1.0f;
    const char* const channels[] = {"red", "green", "blue"};
    particleColor* core[] = {&c.emitter.red, &c.emitter.green, &c.emitter.blue};
    for (int k = 0; k < 3; ++k) {
        start.value[k] = channel(c, std::string("startcolor") + channels[k]);
        finish.value[k] = channel(c, std::string("finishcolor") + channels[k]);
        *core[k] = {start.value[k], finish.value[k]};
    }
    c.emitter.colourOverLife = {start, finish};
    EffectStop startAlpha;
    EffectStop finishAlpha;
    finishAlpha.at = 1.0f;
    startAlpha.value[0] = channel(c, "startcoloralpha");
    finishAlpha.value[0] = channel(c, "finishcoloralpha");
    c.emitter.alphaOverLife = {startAlpha, finishAlpha};
    c.emitter.alpha = kImmediateFadeAlpha;
    return true;
}

// The life range, in frames.
bool mapLife(MappingContext& c) {
    const double fps = c.options.framesPerSecond;
    const double mean = c.number("particlelifespan", 0.0);
    const double variance = std::fabs(c.number("particlelifespanvariance", 0.0));
    const auto frames = [&](double seconds, const char* key) {
        const double exact = seconds * fps;
        const double rounded = std::round(exact);
        if (std::fabs(rounded - exact) > 1e-6 && c.has(key)) {
            c.warn(key, MappingContext::shortText(seconds) + " s at " +
                            MappingContext::shortText(fps) + " frames a second is " +
                            MappingContext::shortText(exact) + " frames, read as " +
                            MappingContext::shortText(rounded));
        }
        return rounded;
    };
    const double shortest = frames(mean - variance, "particlelifespan");
    const double longest = frames(mean + variance, "particlelifespanvariance");
    if (shortest < 1) {
        c.warn("particlelifespan",
               "a life lasts at least one frame; the shortest life is read as 1 frame");
    }
    c.emitter.minLife = whole(shortest, 1, 1e9);
    c.emitter.maxLife = std::max(c.emitter.minLife, whole(longest, 1, 1e9));
    // The core rolls lives evenly from minLife to maxLife.
    c.meanLife = (c.emitter.minLife + c.emitter.maxLife) / 2.0;
    return true;
}

// The speed, its range and the spread. The core rolls each axis on its own between whole
// tenths of a unit a frame, so it is given the direction alone, as a whole vector, and
// speedScale makes its length the file's speed range (even, as the files roll it; a range
// reaching below 0 sends some particles backwards, as the files do). A speed of whole tenths
// along an axis, without a range, goes to the core as it is. In the radial type the speed
// does nothing: the direction, turned round (mapEmitterType), is where the orbit starts.
bool mapVelocity(MappingContext& c) {
    const double fps = c.options.framesPerSecond;
    const double speed = c.number("speed", 0.0) / fps;
    const double variance = std::fabs(c.number("speedvariance", 0.0)) / fps;
    const double angle = c.number("angle", 0.0) + (c.radialType ? 180.0 : 0.0);
    const double spread = std::fabs(c.number("anglevariance", 0.0));
    c.emitter.spread = static_cast<float>(std::min(spread, 180.0));
    if (spread > 180.0) {
        c.warn("anglevariance", "a spread of +-" + MappingContext::shortText(spread) +
                                    " degrees is read as +-180 (all round)");
    }
    const double turns = std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
    const double radians = turns * kPi / 180.0;
    // Along an axis: which axis, and which way.
    int axis = -1;
    int sign = 1;
    for (int quarter = 0; quarter < 4; ++quarter) {
        if (std::fabs(turns - 90.0 * quarter) < 1e-9 ||
            (quarter == 0 && std::fabs(turns - 360.0) < 1e-9)) {
            axis = quarter % 2;
            sign = quarter < 2 ? 1 : -1;
        }
    }
    particleVelocity direction{0, 0};
    const auto alongAxis = [&](double tenths) {
        (axis == 0 ? direction.x : direction.y) = static_cast<std::int32_t>(tenths) * sign;
    };
    const double tenths = speed * 10.0;
    const bool wholeTenths = std::fabs(tenths - std::round(tenths)) < 1e-9 &&
                             std::round(tenths) >= 1.0 && tenths <= kMaxDirectTenths;
    if (!c.radialType && axis >= 0 && variance == 0.0 && wholeTenths) {
        alongAxis(std::round(tenths));
    } else if (c.radialType || speed != 0.0 || variance != 0.0) {
        // One unit a frame along an axis, otherwise kDirectionTenths long.
        if (axis >= 0) {
            alongAxis(10);
        } else {
            direction.x =
                static_cast<std::int32_t>(std::lround(kDirectionTenths * std::cos(radians)));
            direction.y =
                static_cast<std::int32_t>(std::lround(kDirectionTenths * std::sin(radians)));
        }
        if (!c.radialType) {
            const double length = std::hypot(direction.x, direction.y) / 10.0;
            c.emitter.speedScaleMin = static_cast<float>((speed - variance) / length);
            c.emitter.speedScaleMax = static_cast<float>((speed + variance) / length);
        }
    }
    c.emitter.minSpeed = direction;
    c.emitter.maxSpeed = direction;
    return true;
}

// The rate: the files release maxParticles over the mean life. A particle holds its place in
// the pool for its life, so that rate keeps the pool full. It is rounded up to a float, so
// the spawns it adds up are never a frame late for a particle the core respawns.
bool mapRate(MappingContext& c) {
    const double rate = c.emitter.particles / c.meanLife;
    float rounded = static_cast<float>(rate);
    if (rounded < rate)
        rounded = std::nextafter(rounded, std::numeric_limits<float>::infinity());
    c.emitter.rate = std::min(rounded, 1000000.0f);
    return true;
}

// duration: seconds of emission, after which the particles die out; 0 or less (-1 in the
// files) emits for ever.
bool mapDuration(MappingContext& c) {
    const double seconds = c.number("duration", -1.0);
    if (!(seconds > 0.0))
        return true;
    const double exact = seconds * c.options.framesPerSecond;
    const double frames = std::max(1.0, std::round(std::min(exact, 2147483647.0)));
    c.emitter.duration = static_cast<std::int32_t>(frames);
    if (std::fabs(frames - exact) > 1e-6) {
        c.warn("duration", MappingContext::shortText(seconds) + " s is " +
                               MappingContext::shortText(exact) + " frames, read as " +
                               MappingContext::shortText(frames));
    }
    return true;
}

// sourcePositionVariance: spawns spread evenly over the rectangle of +-x, +-y around the
// source. The radial type circles the source itself, as the files do.
bool mapArea(MappingContext& c) {
    const double x = std::fabs(c.number("sourcepositionvariancex", 0.0));
    const double y = std::fabs(c.number("sourcepositionvariancey", 0.0));
    if (c.radialType || (x == 0.0 && y == 0.0))
        return true;
    c.emitter.areaShape = "rectangle";
    c.emitter.areaWidth = static_cast<float>(2.0 * x);
    c.emitter.areaHeight = static_cast<float>(2.0 * y);
    return true;
}
bool mapOrigin(MappingContext& c) {
    const double x = c.number("sourcepositionx", 0.0);
    const double y = c.number("sourcepositiony", 0.0);
    c.emitter.origin = {whole(x, -1e9, 1e9), whole(y, -1e9, 1e9), 0, 1};
    if (c.emitter.origin.x != x || c.emitter.origin.y != y) {
        c.warn("sourcepositionx", "the origin is in whole units: " + MappingContext::shortText(x) +
                                      ", " + MappingContext::shortText(y) + " is read as " +
                                      std::to_string(c.emitter.origin.x) + ", " +
                                      std::to_string(c.emitter.origin.y));
    }
    return true;
}

// The size over life, from the start size at the spawn to the finish size at the end of the
// life, in drawing units (the core's rolled size, from 1 to maxSize 1, is not drawn). A
// negative finish size (-1 in the files) keeps the start size.
bool mapSize(MappingContext& c) {
    const auto size = [&](const char* key, double value) {
        if (value >= 0.0)
            return value;
        c.warn(key, MappingContext::shortText(value) + " is no size; read as 0");
        return 0.0;
    };
    const double start = size("startparticlesize", c.number("startparticlesize", 1.0));
    const double finishValue = c.number("finishparticlesize", -1.0);
    const double finish = finishValue < 0.0 ? start : finishValue;
    c.emitter.maxSize = 1;
    EffectStop first;
    first.value[0] = static_cast<float>(std::min(start, 3e38));
    EffectStop last;
    last.at = 1.0f;
    last.value[0] = static_cast<float>(std::min(finish, 3e38));
    c.emitter.sizeOverLife = {first, last};
    return true;
}

// An acceleration of the files, units a second squared, in units a frame squared.
double perFrameSquared(MappingContext& c, double value) {
    return value / (c.options.framesPerSecond * c.options.framesPerSecond);
}

// gravity: an acceleration (the core's own gravity is a drift of position, left at 0). The
// radial type has none, as in the files.
bool mapGravity(MappingContext& c) {
    const double x = c.number("gravityx", 0.0);
    const double y = c.number("gravityy", 0.0);
    c.emitter.gravity = 0.0f;
    if (c.radialType)
        return true;
    c.emitter.accelerationX = static_cast<float>(perFrameSquared(c, x));
    c.emitter.accelerationY = static_cast<float>(perFrameSquared(c, y));
    return true;
}

// Radial and tangential acceleration, each rolled per particle within its variance.
bool mapRadialAcceleration(MappingContext& c) {
    const auto range = [&](const char* key, const char* varianceKey, const char* otherVarianceKey,
                           float* low, float* high) {
        const double value = c.number(key, 0.0);
        // The files write both names for the variance.
        const double variance = std::fabs(c.has(varianceKey) ? c.number(varianceKey, 0.0)
                                                             : c.number(otherVarianceKey, 0.0));
        c.has(otherVarianceKey);
        if (c.radialType)
            return;
        *low = static_cast<float>(perFrameSquared(c, value - variance));
        *high = static_cast<float>(perFrameSquared(c, value + variance));
    };
    range("radialacceleration", "radialaccelvariance", "radialaccelerationvariance",
          &c.emitter.radialAccelerationMin, &c.emitter.radialAccelerationMax);
    range("tangentialacceleration", "tangentialaccelvariance", "tangentialaccelerationvariance",
          &c.emitter.tangentialAccelerationMin, &c.emitter.tangentialAccelerationMax);
    return true;
}

// A blend function pair, as OpenGL numbers it, and the blend mode it is.
struct BlendPair {
    int source;
    int destination;
    const char* mode;
};

constexpr int kGlZero = 0;
constexpr int kGlOne = 1;
constexpr int kGlSrcColor = 768;
constexpr int kGlSrcAlpha = 770;
constexpr int kGlOneMinusSrcAlpha = 771;
constexpr int kGlDstColor = 774;

const BlendPair kBlendPairs[] = {
    {kGlSrcAlpha, kGlOneMinusSrcAlpha, "alpha"},
    {kGlSrcAlpha, kGlOne, "additive"},
    {kGlOne, kGlOneMinusSrcAlpha, "premultiplied"},
    {kGlDstColor, kGlOneMinusSrcAlpha, "multiply"},
};

// The mode nearest an unmatched pair: adding onto the picture, multiplying it, or a source
// taken whole.
const char* nearestBlend(double source, double destination) {
    if (destination == kGlOne)
        return "additive";
    if (source == kGlDstColor || destination == kGlSrcColor || source == kGlZero)
        return "multiply";
    if (source == kGlOne)
        return "premultiplied";
    return "alpha";
}

bool mapBlend(MappingContext& c) {
    const double source = c.number("blendfuncsource", kGlSrcAlpha);
    const double destination = c.number("blendfuncdestination", kGlOneMinusSrcAlpha);
    for (const BlendPair& pair : kBlendPairs) {
        if (pair.source == source && pair.destination == destination) {
            c.emitter.blend = pair.mode;
            return true;
        }
    }
    c.emitter.blend = nearestBlend(source, destination);
    c.warn(c.has("blendfuncsource") ? "blendfuncsource" : "blendfuncdestination",
           "the blend function pair " + MappingContext::shortText(source) + ", " +
               MappingContext::shortText(destination) +
               " is none of the format's blend modes (770, 771 alpha; 770, 1 additive; 1, 771 "
               "premultiplied; 774, 771 multiply); read as " +
               c.emitter.blend);
    return true;
}

// rotationStart and rotationEnd: the files turn a sprite clockwise, the format
// counter-clockwise, so both are negated. The start angle is rolled within its variance; the
// turn from start to end becomes a spin per frame over the mean life, rolled within the end's
// variance.
bool mapRotation(MappingContext& c) {
    const double start = c.number("rotationstart", 0.0);
    const double startVariance = std::fabs(c.number("rotationstartvariance", 0.0));
    const double end = c.number("rotationend", start);
    const double endVariance = std::fabs(c.number("rotationendvariance", 0.0));
    c.emitter.rotationMin = static_cast<float>(-(start + startVariance));
    c.emitter.rotationMax = static_cast<float>(-(start - startVariance));
    const double turn = -(end - start);
    c.emitter.spinMin = static_cast<float>((turn - endVariance) / c.meanLife);
    c.emitter.spinMax = static_cast<float>((turn + endVariance) / c.meanLife);
    if ((turn != 0.0 || endVariance != 0.0) && c.emitter.minLife != c.emitter.maxLife) {
        c.warn(c.has("rotationend") ? "rotationend" : "rotationendvariance",
               "a particle turns at one rate all its life: one that lives the mean life (" +
                   MappingContext::shortText(c.meanLife) +
                   " frames) ends at rotationEnd, a shorter life short of it, a longer one "
                   "past it");
    }
    return true;
}

const char* const kRadialKeys[] = {"maxradius",       "maxradiusvariance",
                                   "minradius",       "minradiusvariance",
                                   "rotatepersecond", "rotatepersecondvariance"};

// emitterType 1, radial: each particle circles the source, starting at maxRadius and reaching
// minRadius at the end of its life (each within its variance), turning rotatePerSecond
// degrees a second counter-clockwise; it starts on the side opposite its angle, as the files
// place it. The radial quantities act only in that type; for the gravity type (0) they are
// read and change nothing.
bool mapEmitterType(MappingContext& c) {
    const double type = c.number("emittertype", 0);
    for (const char* key : kRadialKeys)
        c.number(key, 0);
    if (type != 0 && type != 1) {
        c.warn("emittertype", "emitter type " + MappingContext::shortText(type) +
                                  " is neither 0 (gravity) nor 1 (radial); read as 0");
    }
    if (!c.radialType)
        return true;
    const auto range = [&](const char* key, const char* varianceKey, double scale, float* low,
                           float* high) {
        const double value = c.number(key, 0.0);
        const double variance = std::fabs(c.number(varianceKey, 0.0));
        *low = static_cast<float>((value - variance) * scale);
        *high = static_cast<float>((value + variance) * scale);
    };
    c.emitter.orbit = true;
    range("maxradius", "maxradiusvariance", 1.0, &c.emitter.orbitStartRadiusMin,
          &c.emitter.orbitStartRadiusMax);
    range("minradius", "minradiusvariance", 1.0, &c.emitter.orbitEndRadiusMin,
          &c.emitter.orbitEndRadiusMax);
    range("rotatepersecond", "rotatepersecondvariance", 1.0 / c.options.framesPerSecond,
          &c.emitter.orbitSpinMin, &c.emitter.orbitSpinMax);
    return true;
}

// The sprite's quantities are read by the import itself (effect_import.cpp).
bool markSprite(MappingContext& c) {
    c.has("texturefilename");
    c.has("textureimagedata");
    return true;
}

// The radial type's quantities are read for it; what moves particles in the gravity type
// (speed, gravity, accelerations, the source's variance) is read and does nothing in it.
const ImportRow kRows[] = {
    {"maxparticles", mapPool, 0, nullptr},
    {"startcolorred startcolorgreen startcolorblue startcoloralpha finishcolorred "
     "finishcolorgreen finishcolorblue finishcoloralpha",
     mapColours, 0, nullptr},
    {"particlelifespan particlelifespanvariance", mapLife, 0, nullptr},
    {"", mapRate, 0, nullptr},
    {"speed speedvariance angle anglevariance", mapVelocity, 0, nullptr},
    {"sourcepositionx sourcepositiony", mapOrigin, 0, nullptr},
    {"sourcepositionvariancex sourcepositionvariancey", mapArea, 0, nullptr},
    {"startparticlesize finishparticlesize", mapSize, 0, nullptr},
    {"gravityx gravityy", mapGravity, 0, nullptr},
    {"radialacceleration radialaccelvariance radialaccelerationvariance tangentialacceleration "
     "tangentialaccelvariance tangentialaccelerationvariance",
     mapRadialAcceleration, 0, nullptr},
    {"blendfuncsource blendfuncdestination", mapBlend, 0, nullptr},
    {"rotationstart rotationstartvariance rotationend rotationendvariance", mapRotation, 0,
     nullptr},
    {"duration", mapDuration, 0, nullptr},
    {"emittertype", mapEmitterType, 0, nullptr},
    {"texturefilename textureimagedata", markSprite, 0, nullptr},
    {"startcolorvariancered startcolorvariancegreen startcolorvarianceblue "
     "startcolorvariancealpha finishcolorvariancered finishcolorvariancegreen "
     "finishcolorvarianceblue finishcolorvariancealpha",
     nullptr, 0, "per-particle colour variance"},
    {"startparticlesizevariance finishparticlesizevariance", nullptr, 0,
     "per-particle size variance"},
};

void warnNotCarried(MappingContext& c, const ImportRow& row) {
    for (const std::string& key : keysOf(row)) {
        if (!c.has(key))
            continue;
        const double value = c.number(key, row.neutral);
        if (value != row.neutral && !(row.neutral < 0 && value < 0)) {
            c.warn(key, MappingContext::shortText(value) + " is not carried (the format has no " +
                            row.missing + ")");
        }
    }
}

}  // namespace

bool mapImportedQuantities(const ImportQuantities& quantities, const std::string& fileName,
                           const ImportOptions& options, EffectEmitter* emitter,
                           std::vector<EffectError>* warnings, EffectError* error) {
    std::vector<EffectError> found;
    MappingContext context(quantities, fileName, options, emitter, &found, error);
    const ImportQuantity* type = quantities.find("emittertype");
    context.radialType = type != nullptr && type->isNumber && type->number == 1;
    for (const ImportRow& row : kRows) {
        if (row.map != nullptr) {
            if (!row.map(context))
                return false;
        } else {
            warnNotCarried(context, row);
        }
    }
    for (const ImportQuantity& quantity : quantities.all()) {
        if (!quantity.used)
            context.warnAt(quantity, "not a quantity the import knows; ignored");
    }
    for (const ImportQuantity& quantity : quantities.duplicates())
        context.warnAt(quantity, "given again; the first one is read");
    warnings->insert(warnings->end(), found.begin(), found.end());
    return true;
}

}  // namespace detail
}  // namespace Motewerk
