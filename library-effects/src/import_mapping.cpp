// The mapping of imported quantities onto an emitter, as one table (kRows). A row names the
// quantities it reads and maps them, or, for a quantity the format cannot carry yet, names
// what the format lacks: such a quantity is a warning whenever it holds anything but its
// neutral value (the value that changes nothing). A quantity the format gains later becomes
// a mapped row.
//
// Units: the files give positions and sizes in units, speeds in units a second, lives in
// seconds, angles in degrees counter-clockwise from +x (0 right, 90 up, y growing upwards as in
// the effect format). The core counts frames: a speed becomes tenths of a unit a frame, a life
// frames, both at options.framesPerSecond.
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
};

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

// The frames the core fades a particle over once its life has run out: its opacity falls by
// the double 0.1 a frame (stored as a float), and it respawns on the frame it reaches zero.
int fadeFrames(float alpha) {
    int frames = 0;
    float a = alpha;
    do {
        a = static_cast<float>(a - 0.1);
        ++frames;
    } while (a > 0.0f && frames < 100);
    return frames;
}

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

// Start colour and alpha; finish colour as the core's end colour (reached over the life).
bool mapColours(MappingContext& c) {
    c.emitter.red = {channel(c, "startcolorred"), channel(c, "finishcolorred")};
    c.emitter.green = {channel(c, "startcolorgreen"), channel(c, "finishcolorgreen")};
    c.emitter.blue = {channel(c, "startcolorblue"), channel(c, "finishcolorblue")};
    c.emitter.alpha = channel(c, "startcoloralpha");
    const float finish = channel(c, "finishcoloralpha");
    if (finish != c.emitter.alpha) {
        c.warn("finishcoloralpha",
               "an opacity over life is not carried yet: each particle keeps its start opacity " +
                   MappingContext::shortText(c.emitter.alpha) + " and fades out over the last " +
                   std::to_string(fadeFrames(c.emitter.alpha)) + " frames of its life");
    }
    return true;
}

// The life range, in frames. The core draws a particle for its life and then fades it out,
// losing 0.1 of opacity a frame; it respawns on the frame its opacity reaches zero, so a life
// of L frames is drawn for L + F - 1 frames where F is fadeFrames(alpha). The import takes
// F - 1 frames from the life, so that a particle is drawn for the file's life; with a start
// opacity below 0.1, F is 1 and the fade is immediate.
bool mapLife(MappingContext& c) {
    const double fps = c.options.framesPerSecond;
    const double mean = c.number("particlelifespan", 0.0);
    const double variance = std::fabs(c.number("particlelifespanvariance", 0.0));
    const int fadeTaken = fadeFrames(c.emitter.alpha) - 1;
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
    const double shortest = frames(mean - variance, "particlelifespan") - fadeTaken;
    const double longest = frames(mean + variance, "particlelifespanvariance") - fadeTaken;
    if (shortest < 1) {
        c.warn("particlelifespan", "a life must last at least " + std::to_string(fadeTaken + 1) +
                                       " frames (one frame, and the core's fade-out of " +
                                       std::to_string(fadeTaken + 1) +
                                       " frames at this opacity); the shortest life is " +
                                       std::to_string(fadeTaken + 1) + " frames");
    }
    c.emitter.minLife = whole(shortest, 1, 1e9);
    c.emitter.maxLife = std::max(c.emitter.minLife, whole(longest, 1, 1e9));
    return true;
}

// The speed bounds, in tenths of a unit a frame. The core rolls each axis on its own between
// its bounds, so a file's speed range is carried exactly only along an axis (angle 0, 90, 180
// or 270); at another angle every particle leaves with the mean velocity.
bool mapVelocity(MappingContext& c) {
    const double fps = c.options.framesPerSecond;
    const double speed = c.number("speed", 0.0) / fps;
    const double variance = std::fabs(c.number("speedvariance", 0.0)) / fps;
    const double angle = c.number("angle", 0.0);
    const double spread = c.number("anglevariance", 0.0);
    if (spread != 0.0) {
        c.warn("anglevariance",
               "a spread of +-" + MappingContext::shortText(std::fabs(spread)) +
                   " degrees is not carried yet (the format has no spread); every particle "
                   "leaves at angle " +
                   MappingContext::shortText(angle));
    }
    const double turns = std::fmod(std::fmod(angle, 360.0) + 360.0, 360.0);
    const double radians = turns * 3.14159265358979323846 / 180.0;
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
    const double limit = 1e9;
    if (axis >= 0 && variance > 0.0) {
        double lowest = std::round((speed - variance) * 10.0);
        const double highest = std::round((speed + variance) * 10.0);
        if (lowest < 1.0 && highest >= 1.0) {
            c.warn("speedvariance",
                   "speeds below 0.1 units a frame (and backwards ones) are not carried; the "
                   "slowest particle moves 0.1 units a frame");
            lowest = 1.0;
        }
        const std::int32_t low = whole(lowest, 0, limit) * sign;
        const std::int32_t high = whole(highest, 0, limit) * sign;
        particleVelocity& minimum = c.emitter.minSpeed;
        particleVelocity& maximum = c.emitter.maxSpeed;
        minimum = {0, 0};
        maximum = {0, 0};
        (axis == 0 ? minimum.x : minimum.y) = low;
        (axis == 0 ? maximum.x : maximum.y) = high;
        return true;
    }
    if (variance > 0.0) {
        c.warn("speedvariance",
               "a speed range is carried only along an axis (angle 0, 90, 180 or 270); every "
               "particle leaves at speed " +
                   MappingContext::shortText(speed * fps));
    }
    const double vx = axis == 1 ? 0.0 : speed * std::cos(radians) * 10.0;
    const double vy = axis == 0 ? 0.0 : speed * std::sin(radians) * 10.0;
    const std::int32_t x = whole(vx, -limit, limit);
    const std::int32_t y = whole(vy, -limit, limit);
    if (std::fabs(x - vx) > 0.05 || std::fabs(y - vy) > 0.05) {
        c.warn("speed", "the core moves particles in tenths of a unit a frame: " +
                            MappingContext::shortText(vx / 10) + ", " +
                            MappingContext::shortText(vy / 10) + " units a frame become " +
                            MappingContext::shortText(x / 10.0) + ", " +
                            MappingContext::shortText(y / 10.0));
    }
    c.emitter.minSpeed = {x, y};
    c.emitter.maxSpeed = {x, y};
    return true;
}

// The rate: the file releases maxParticles over the mean life, one particle every mean life /
// maxParticles frames. Once its pool is full the core respawns each particle as its life ends,
// which is that rate; while the pool fills it releases one particle every emitInterval frames
// ((maxLife + minLife / 2) / particles, at least 1), so a file whose interval differs from that
// by more than a tenth is a warning.
bool mapRate(MappingContext& c) {
    const EffectEmitter& e = c.emitter;
    // The frames a particle is drawn for, on average: the file's mean life.
    const double meanLife = (e.minLife + e.maxLife) / 2.0 + fadeFrames(e.alpha) - 1;
    const double fileInterval = meanLife / e.particles;
    const double coreInterval = std::max(1, (e.maxLife + e.minLife / 2) / e.particles);
    if (std::fabs(coreInterval - fileInterval) > 0.1 * fileInterval) {
        c.warn("maxparticles",
               "a rate of " +
                   MappingContext::shortText(e.particles / meanLife * c.options.framesPerSecond) +
                   " particles a second (maxParticles over the mean life) is carried only once "
                   "the pool is full: until then the core releases a particle every " +
                   (coreInterval == 1 ? std::string("frame")
                                      : MappingContext::shortText(coreInterval) + " frames") +
                   ", not every " + MappingContext::shortText(fileInterval) + " frames");
    }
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

// The core rolls each particle's size (its width) from 1 to maxSize units when it is first
// spawned; the start size becomes that upper bound.
bool mapSize(MappingContext& c) {
    const double size = c.number("startparticlesize", 1.0);
    c.emitter.maxSize = whole(size, 1, 1e6);
    if (c.emitter.maxSize > 1 || size != c.emitter.maxSize) {
        c.warn("startparticlesize", "the core rolls each particle's size from 1 to " +
                                        std::to_string(c.emitter.maxSize) +
                                        " units; the file's start at " +
                                        MappingContext::shortText(size));
    }
    const double finish = c.number("finishparticlesize", size);
    if (finish != size) {
        c.warn("finishparticlesize",
               "a size over life is not carried yet: each particle keeps "
               "its size instead of growing or shrinking to " +
                   MappingContext::shortText(finish));
    }
    return true;
}

// The core's gravity is a drift (taken from y every frame, never changing a speed), not an
// acceleration: only no gravity maps.
bool mapGravity(MappingContext& c) {
    const double x = c.number("gravityx", 0.0);
    const double y = c.number("gravityy", 0.0);
    c.emitter.gravity = 0.0f;
    if (x != 0.0 || y != 0.0) {
        c.warn(x != 0.0 ? "gravityx" : "gravityy",
               "gravity " + MappingContext::shortText(x) + ", " + MappingContext::shortText(y) +
                   " units a second squared is an acceleration, which is not carried yet (the "
                   "format's gravity is a constant drift)");
    }
    return true;
}

// The format draws with source alpha over one minus source alpha (770, 771).
bool mapBlend(MappingContext& c) {
    const double source = c.number("blendfuncsource", 770);
    const double destination = c.number("blendfuncdestination", 771);
    if (source != 770 || destination != 771) {
        c.warn(c.has("blendfuncsource") ? "blendfuncsource" : "blendfuncdestination",
               "blending " + MappingContext::shortText(source) + ", " +
                   MappingContext::shortText(destination) +
                   " is not carried yet: the format draws with 770, 771 (source alpha, one "
                   "minus source alpha)");
    }
    return true;
}

const char* const kRadialKeys[] = {"maxradius",       "maxradiusvariance",
                                   "minradius",       "minradiusvariance",
                                   "rotatepersecond", "rotatepersecondvariance"};

// The radial emitter type's quantities act only in that type; for the gravity type (0) they
// are read and change nothing.
bool mapEmitterType(MappingContext& c) {
    const double type = c.number("emittertype", 0);
    for (const char* key : kRadialKeys) {
        const double value = c.number(key, 0);
        if (type != 0 && value != 0)
            c.warn(key, MappingContext::shortText(value) +
                            " is not carried yet (the format has "
                            "no radial emitter type)");
    }
    if (type != 0) {
        c.warn("emittertype", "emitter type " + MappingContext::shortText(type) +
                                  " (radial) is not carried yet; the particles move as in the "
                                  "gravity type (0)");
    }
    return true;
}

// The sprite's quantities are read by the import itself (effect_import.cpp).
bool markSprite(MappingContext& c) {
    c.has("texturefilename");
    c.has("textureimagedata");
    return true;
}

const ImportRow kRows[] = {
    {"maxparticles", mapPool, 0, nullptr},
    {"startcolorred startcolorgreen startcolorblue startcoloralpha finishcolorred "
     "finishcolorgreen finishcolorblue finishcoloralpha",
     mapColours, 0, nullptr},
    {"particlelifespan particlelifespanvariance", mapLife, 0, nullptr},
    {"", mapRate, 0, nullptr},
    {"speed speedvariance angle anglevariance", mapVelocity, 0, nullptr},
    {"sourcepositionx sourcepositiony", mapOrigin, 0, nullptr},
    {"startparticlesize finishparticlesize", mapSize, 0, nullptr},
    {"gravityx gravityy", mapGravity, 0, nullptr},
    {"blendfuncsource blendfuncdestination", mapBlend, 0, nullptr},
    {"emittertype", mapEmitterType, 0, nullptr},
    {"texturefilename textureimagedata", markSprite, 0, nullptr},
    {"sourcepositionvariancex sourcepositionvariancey", nullptr, 0, "spawn area"},
    {"radialacceleration radialaccelvariance radialaccelerationvariance", nullptr, 0,
     "radial acceleration"},
    {"tangentialacceleration tangentialaccelvariance tangentialaccelerationvariance", nullptr, 0,
     "tangential acceleration"},
    {"startcolorvariancered startcolorvariancegreen startcolorvarianceblue "
     "startcolorvariancealpha finishcolorvariancered finishcolorvariancegreen "
     "finishcolorvarianceblue finishcolorvariancealpha",
     nullptr, 0, "per-particle colour variance"},
    {"startparticlesizevariance finishparticlesizevariance", nullptr, 0,
     "per-particle size variance"},
    {"rotationstart rotationstartvariance rotationend rotationendvariance", nullptr, 0, "rotation"},
    {"duration", nullptr, -1, "duration (particles are released for ever)"},
};

void warnNotCarried(MappingContext& c, const ImportRow& row) {
    for (const std::string& key : keysOf(row)) {
        if (!c.has(key))
            continue;
        const double value = c.number(key, row.neutral);
        if (value != row.neutral && !(row.neutral < 0 && value < 0)) {
            c.warn(key, MappingContext::shortText(value) +
                            " is not carried yet (the format has "
                            "no " +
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
