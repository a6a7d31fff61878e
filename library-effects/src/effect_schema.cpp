// The table of an emitter's keys, and what is read off it.
#include <glintkit/effect_schema.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

#include "life_curve.h"
#include "text_split.h"

namespace Motewerk {
namespace {

// The 32-bit limits are held as doubles, which represent them exactly, so a double can be compared
// with them before it is cast. They serve both as the default bounds of integer rows and as the
// test in writeKeyNumber.
constexpr double kLowestInt = std::numeric_limits<std::int32_t>::min();
constexpr double kHighestInt = std::numeric_limits<std::int32_t>::max();
// The largest finite float, widened to double without loss. In a row's bounds it means no limit
// beyond what the member can store, and rangeText reads it as an open upper end.
constexpr double kLargestFloat = std::numeric_limits<float>::max();

// Rows of each kind; the accessors are captureless lambdas, so a row stays a plain record.
#define GLINTKIT_ACCESS(type, expression) [](EffectEmitter& e) -> type* { return &(expression); }

// The upper bound is fixed at the largest int32 here; counted() narrows it afterwards. Only the
// lower bound varies among the rows that call this directly, such as 1 for particles and the
// smallest int32 for origin.x.
EffectKey integer(const char* path, const char* member, double fallback, double lowest,
                  const char* unit, const char* label, const char* meaning, float dragSpeed,
                  std::int32_t* (*access)(EffectEmitter&)) {
    // The initialiser is positional: the last four entries are the integer, number, flag and text
    // accessors, and only the one matching the kind is set. Code that picks an accessor must
    // therefore switch on the kind first, since the others are null.
    return EffectKey{path,
                     member,
                     EffectValueKind::Integer,
                     fallback,
                     lowest,
                     kHighestInt,
                     unit,
                     label,
                     meaning,
                     1.0,
                     dragSpeed,
                     EffectWidget::Field,
                     EffectEditNeeds::Rebuild,
                     access,
                     nullptr,
                     nullptr,
                     nullptr};
}

// The bounds cover the whole float range, so a unit such as "0 to 1" on the colour rows is wording
// and not a limit. Rows that need real bounds go through ranged(), which replaces both.
EffectKey number(const char* path, const char* member, double fallback, const char* unit,
                 const char* label, const char* meaning, double step, float dragSpeed,
                 EffectWidget widget, float* (*access)(EffectEmitter&)) {
    return EffectKey{path,
                     member,
                     EffectValueKind::Number,
                     fallback,
                     -kLargestFloat,
                     kLargestFloat,
                     unit,
                     label,
                     meaning,
                     step,
                     dragSpeed,
                     widget,
                     EffectEditNeeds::Rebuild,
                     nullptr,
                     access,
                     nullptr,
                     nullptr};
}

// The bounds, default, step and drag speed mean nothing for text and stay 0. What an edit requires
// is a parameter because it differs between text rows: name needs nothing, sprite needs everything
// reloaded, and choices need a rebuild.
EffectKey text(const char* path, const char* member, const char* unit, const char* label,
               const char* meaning, EffectEditNeeds edit, std::string* (*access)(EffectEmitter&)) {
    return EffectKey{
        path, member, EffectValueKind::Text, 0.0,  0.0,     0.0,     unit,    label, meaning,
        0.0,  0.0f,   EffectWidget::Field,   edit, nullptr, nullptr, nullptr, access};
}

// The default is stored as 1.0 or 0.0, the same form in which readKeyNumber returns a flag, so the
// two can be compared directly.
EffectKey flag(const char* path, const char* member, bool fallback, const char* label,
               const char* meaning, bool* (*access)(EffectEmitter&)) {
    return EffectKey{path,
                     member,
                     EffectValueKind::Flag,
                     fallback ? 1.0 : 0.0,
                     0.0,
                     1.0,
                     "",
                     label,
                     meaning,
                     1.0,
                     1.0f,
                     EffectWidget::Field,
                     EffectEditNeeds::Rebuild,
                     nullptr,
                     nullptr,
                     access,
                     nullptr};
}

// A version-2 key: one the effects layer acts on.
EffectKey layerKey(EffectKey key) {
    // The row came in by value, so this changes the copy that is returned. Version 2 is what makes
    // findEmitterVersion look at the key at all.
    key.version = 2;
    return key;
}

// The choices are one literal separated by "|", and their order matters: findEmitterVersion takes
// the first as the default. For "none|x|y|both" an emitter holding "none" counts as unset, and any
// other text, the empty one included, makes it version 2.
EffectKey choice(const char* path, const char* member, const char* choices, const char* label,
                 const char* meaning, std::string* (*access)(EffectEmitter&)) {
    EffectKey key = text(path, member, "", label, meaning, EffectEditNeeds::Rebuild, access);
    key.version = 2;
    // Only the pointer is stored, so the text must live as long as the table, which string
    // literals do.
    key.choices = choices;
    return key;
}

// A version-2 number from lowest to highest.
EffectKey ranged(const char* path, const char* member, double fallback, double lowest,
                 double highest, const char* unit, const char* label, const char* meaning,
                 double step, float* (*access)(EffectEmitter&)) {
    // The step doubles as the drag speed, so a row with a step of 0.05 also drags at 0.05. The
    // full float range set by number() is replaced just below.
    EffectKey key = number(path, member, fallback, unit, label, meaning, step,
                           static_cast<float>(step), EffectWidget::Field, access);
    key.lowest = lowest;
    key.highest = highest;
    key.version = 2;
    return key;
}

// A version-2 whole number from lowest to highest.
EffectKey counted(const char* path, const char* member, double fallback, double lowest,
                  double highest, const char* unit, const char* label, const char* meaning,
                  std::int32_t* (*access)(EffectEmitter&)) {
    // The lower bound goes through integer(), while the upper one has to be overwritten, because
    // integer() always sets the largest int32. Sheet columns, for example, end up with 1 to 4096.
    EffectKey key = integer(path, member, fallback, lowest, unit, label, meaning, 0.5f, access);
    key.highest = highest;
    key.version = 2;
    return key;
}

// A version-2 key of stops over the life axis, each value components numbers from lowest to
// highest.
EffectKey stopsKey(const char* path, const char* member, int components, double lowest,
                   double highest, const char* unit, const char* label, const char* meaning,
                   double step, EffectStops* (*access)(EffectEmitter&)) {
    // All four scalar accessors are null, because a list of stops has no single number to point
    // at. The bounds apply to every checked component of a stop's value, not to its age, which
    // checkStops holds to 0 to 1.
    EffectKey key{path,
                  member,
                  EffectValueKind::Stops,
                  0.0,
                  lowest,
                  highest,
                  unit,
                  label,
                  meaning,
                  step,
                  static_cast<float>(step),
                  EffectWidget::Field,
                  EffectEditNeeds::Rebuild,
                  nullptr,
                  nullptr,
                  nullptr,
                  nullptr};
    key.version = 2;
    // The stops accessor is not part of the positional list above, so it is assigned separately.
    // Without it, findEmitterVersion and the check made before saving would call a null pointer.
    key.stops = access;
    // Colour over life uses 3 components and the other stops rows use 1. checkStops reads this to
    // know how many of the three floats in a stop's value to test.
    key.components = components;
    return key;
}

// Row order is visible outside: it sets the order of listObjectKeys and of the JSON table, and
// which key findEmitterVersion reports first. A dot in a path opens a nested object, so "life.min"
// is the key min inside life. A version-2 row's default must equal what an untouched emitter
// holds, or every such emitter would be taken for version 2.
std::vector<EffectKey> makeTable() {
    using W = EffectWidget;
    // Marks the six start and end rows of red, green and blue, which the JSON table then lists
    // with the widget "colour-channel". Alpha is left as an ordinary field.
    const W channel = W::ColourChannel;
    // Defaults of version-2 number rows need to be exact as floats, as 0, 1 and 60 are. The member
    // is a float and is compared after widening to double, so a default of 0.1 would never match:
    // 0.1f widens to about 0.100000001.
    return {
        text("name", "name", "", "name", "for editors and messages", EffectEditNeeds::Nothing,
             GLINTKIT_ACCESS(std::string, e.name)),
        integer("particles", "particles", 50, 1, "in the pool", "particles",
                "particleCount: particles the emitter's pool holds", 1.0f,
                GLINTKIT_ACCESS(std::int32_t, e.particles)),
        integer("life.min", "minLife", 40, kLowestInt, "frames", "life min",
                "minLife: the shortest life (0 or less: every life is 0)", 0.5f,
                GLINTKIT_ACCESS(std::int32_t, e.minLife)),
        integer("life.max", "maxLife", 50, kLowestInt, "frames", "life max",
                "maxLife: the longest life", 0.5f, GLINTKIT_ACCESS(std::int32_t, e.maxLife)),
        integer("maxSize", "maxSize", 5, 1, "units", "max size",
                "maxSize: sizes from 1 to this, in drawing units", 0.2f,
                GLINTKIT_ACCESS(std::int32_t, e.maxSize)),
        number("gravity", "gravity", 0.0, "units / frame", "gravity",
               "gravity: taken from y each frame", 0.005, 0.005f, W::Field,
               GLINTKIT_ACCESS(float, e.gravity)),
        integer("origin.x", "origin.x", 0, kLowestInt, "units", "origin x",
                "origin: where particles spawn", 1.0f, GLINTKIT_ACCESS(std::int32_t, e.origin.x)),
        integer("origin.y", "origin.y", 0, kLowestInt, "units", "origin y",
                "origin: where particles spawn", 1.0f, GLINTKIT_ACCESS(std::int32_t, e.origin.y)),
        integer("origin.z", "origin.z", 0, kLowestInt, "units", "origin z",
                "origin: where particles spawn", 1.0f, GLINTKIT_ACCESS(std::int32_t, e.origin.z)),
        number("red.start", "red.start", 1.0, "0 to 1", "red start", "red at spawn", 0.01, 0.005f,
               channel, GLINTKIT_ACCESS(float, e.red.start)),
        number("red.end", "red.end", 1.0, "0 to 1", "red end", "red at the end of a life", 0.01,
               0.005f, channel, GLINTKIT_ACCESS(float, e.red.end)),
        number("green.start", "green.start", 1.0, "0 to 1", "green start", "green at spawn", 0.01,
               0.005f, channel, GLINTKIT_ACCESS(float, e.green.start)),
        number("green.end", "green.end", 1.0, "0 to 1", "green end", "green at the end of a life",
               0.01, 0.005f, channel, GLINTKIT_ACCESS(float, e.green.end)),
        number("blue.start", "blue.start", 1.0, "0 to 1", "blue start", "blue at spawn", 0.01,
               0.005f, channel, GLINTKIT_ACCESS(float, e.blue.start)),
        number("blue.end", "blue.end", 1.0, "0 to 1", "blue end", "blue at the end of a life", 0.01,
               0.005f, channel, GLINTKIT_ACCESS(float, e.blue.end)),
        number("alpha", "alpha", 1.0, "opacity at spawn", "alpha", "alpha: opacity at spawn", 0.01,
               0.005f, W::Field, GLINTKIT_ACCESS(float, e.alpha)),
        integer("speed.min.x", "minSpeed.x", 0, kLowestInt, "tenths / frame", "speed min x",
                "minVelocity.x: the lower speed bound across", 0.5f,
                GLINTKIT_ACCESS(std::int32_t, e.minSpeed.x)),
        integer("speed.min.y", "minSpeed.y", 0, kLowestInt, "tenths / frame", "speed min y",
                "minVelocity.y: the lower speed bound upwards", 0.5f,
                GLINTKIT_ACCESS(std::int32_t, e.minSpeed.y)),
        integer("speed.max.x", "maxSpeed.x", 0, kLowestInt + 1, "tenths / frame", "speed max x",
                "maxVelocity.x: the upper speed bound across", 0.5f,
                GLINTKIT_ACCESS(std::int32_t, e.maxSpeed.x)),
        integer("speed.max.y", "maxSpeed.y", 0, kLowestInt + 1, "tenths / frame", "speed max y",
                "maxVelocity.y: the upper speed bound upwards", 0.5f,
                GLINTKIT_ACCESS(std::int32_t, e.maxSpeed.y)),
        integer("drag", "drag", 0, kLowestInt, "thousandths / frame", "drag",
                "drag: taken from the speeds each frame", 0.5f,
                GLINTKIT_ACCESS(std::int32_t, e.drag)),
        flag("userFlag", "userFlag", false, "user flag", "userFlag: the spawn mode's flag",
             GLINTKIT_ACCESS(bool, e.userFlag)),
        text("sprite", "sprite", "empty: the effect's", "sprite",
             "this emitter's TGA or PNG sprite, relative to the effect file",
             EffectEditNeeds::ReloadAll, GLINTKIT_ACCESS(std::string, e.sprite)),
        // Version 2: the effects layer's spawn and motion modifiers.
        choice("area.shape", "areaShape", "point|line|rectangle|circle|ring", "area",
               "where spawns appear around the origin", GLINTKIT_ACCESS(std::string, e.areaShape)),
        ranged("area.width", "areaWidth", 0.0, 0.0, kLargestFloat, "units", "area width",
               "line and rectangle: the extent across, centred on the origin", 1.0,
               GLINTKIT_ACCESS(float, e.areaWidth)),
        ranged("area.height", "areaHeight", 0.0, 0.0, kLargestFloat, "units", "area height",
               "line and rectangle: the extent upward, centred on the origin", 1.0,
               GLINTKIT_ACCESS(float, e.areaHeight)),
        ranged("area.radius", "areaRadius", 0.0, 0.0, kLargestFloat, "units", "area radius",
               "circle and ring: the radius", 1.0, GLINTKIT_ACCESS(float, e.areaRadius)),
        ranged("area.innerRadius", "areaInnerRadius", 0.0, 0.0, kLargestFloat, "units",
               "area inner radius", "ring: the other radius", 1.0,
               GLINTKIT_ACCESS(float, e.areaInnerRadius)),
        layerKey(flag("area.edge", "areaEdge", false, "area edge",
                      "spawn on the outline of the area instead of inside it",
                      GLINTKIT_ACCESS(bool, e.areaEdge))),
        ranged("spread", "spread", 0.0, 0.0, 180.0, "degrees", "spread",
               "the rolled speed turned by a random angle up to this either way (180: all round)",
               1.0, GLINTKIT_ACCESS(float, e.spread)),
        choice("mirror", "mirror", "none|x|y|both", "mirror",
               "speed components flipped at random at each spawn, for a symmetric spray",
               GLINTKIT_ACCESS(std::string, e.mirror)),
        ranged("speedScale.min", "speedScaleMin", 1.0, -kLargestFloat, kLargestFloat, "factor",
               "speed scale min", "the rolled speed scaled by a random factor between min and max",
               0.05, GLINTKIT_ACCESS(float, e.speedScaleMin)),
        ranged("speedScale.max", "speedScaleMax", 1.0, -kLargestFloat, kLargestFloat, "factor",
               "speed scale max", "the rolled speed scaled by a random factor between min and max",
               0.05, GLINTKIT_ACCESS(float, e.speedScaleMax)),
        ranged("acceleration.x", "accelerationX", 0.0, -kLargestFloat, kLargestFloat,
               "units / frame / frame", "acceleration x", "added to the speed across each frame",
               0.005, GLINTKIT_ACCESS(float, e.accelerationX)),
        ranged("acceleration.y", "accelerationY", 0.0, -kLargestFloat, kLargestFloat,
               "units / frame / frame", "acceleration y", "added to the speed upward each frame",
               0.005, GLINTKIT_ACCESS(float, e.accelerationY)),
        layerKey(integer("dragY", "dragY", 0, kLowestInt, "thousandths / frame", "drag y",
                         "taken from the upward speed each frame, as drag is from the speed across",
                         0.5f, GLINTKIT_ACCESS(std::int32_t, e.dragY))),
        // Version 2: emission, which the layer owns once any of these is set.
        ranged("emission.rate", "rate", 0.0, 0.0, 1000000.0, "particles / frame", "rate",
               "spawns per frame, fractions adding up (0: none); more than the free particles "
               "are skipped",
               0.1, GLINTKIT_ACCESS(float, e.rate)),
        counted("emission.delay", "delay", 0, 0, kHighestInt, "frames", "delay",
                "frames before the emitter starts", GLINTKIT_ACCESS(std::int32_t, e.delay)),
        counted("emission.duration", "duration", 0, 0, kHighestInt, "frames", "duration",
                "frames of emission after the delay (0: for ever); then its particles die out",
                GLINTKIT_ACCESS(std::int32_t, e.duration)),
        layerKey(flag("emission.loop", "loop", false, "loop",
                      "start over after the duration, with new rolls",
                      GLINTKIT_ACCESS(bool, e.loop))),
        counted("emission.prewarm", "prewarm", 0, 0, 10000, "frames", "prewarm",
                "frames run at load, before the first shown one (at most 10000)",
                GLINTKIT_ACCESS(std::int32_t, e.prewarm)),
        counted("burst.frame", "burstFrame", 0, 0, kHighestInt, "frames", "burst frame",
                "frame of the first burst, from the start",
                GLINTKIT_ACCESS(std::int32_t, e.burstFrame)),
        counted("burst.count", "burstCount", 0, 0, kHighestInt, "particles", "burst count",
                "particles each burst releases (0: no bursts); more than the free ones are skipped",
                GLINTKIT_ACCESS(std::int32_t, e.burstCount)),
        counted("burst.every", "burstEvery", 0, 0, kHighestInt, "frames", "burst every",
                "frames between bursts (0: one burst)",
                GLINTKIT_ACCESS(std::int32_t, e.burstEvery)),
        counted("burst.times", "burstTimes", 1, 0, kHighestInt, "bursts", "burst times",
                "bursts in all when they repeat (0: for ever)",
                GLINTKIT_ACCESS(std::int32_t, e.burstTimes)),
        // Version 2: the look, drawn from the records.
        choice("blend", "blend", "alpha|additive|premultiplied|multiply", "blend",
               "how the quads blend (alpha: the caller's state, as in version 1)",
               GLINTKIT_ACCESS(std::string, e.blend)),
        ranged("rotation.min", "rotationMin", 0.0, -kLargestFloat, kLargestFloat, "degrees",
               "rotation min", "the start angle, rolled between min and max", 1.0,
               GLINTKIT_ACCESS(float, e.rotationMin)),
        ranged("rotation.max", "rotationMax", 0.0, -kLargestFloat, kLargestFloat, "degrees",
               "rotation max", "the start angle, rolled between min and max", 1.0,
               GLINTKIT_ACCESS(float, e.rotationMax)),
        ranged("spin.min", "spinMin", 0.0, -kLargestFloat, kLargestFloat, "degrees / frame",
               "spin min", "turn per frame, rolled between min and max", 0.5,
               GLINTKIT_ACCESS(float, e.spinMin)),
        ranged("spin.max", "spinMax", 0.0, -kLargestFloat, kLargestFloat, "degrees / frame",
               "spin max", "turn per frame, rolled between min and max", 0.5,
               GLINTKIT_ACCESS(float, e.spinMax)),
        layerKey(flag("rotation.align", "align", false, "align",
                      "the sprite's up turned along the movement (vx, vy - gravity)",
                      GLINTKIT_ACCESS(bool, e.align))),
        ranged("stretch", "stretch", 0.0, 0.0, kLargestFloat, "frames", "stretch",
               "frames of movement added to the quad's length along the movement", 0.1,
               GLINTKIT_ACCESS(float, e.stretch)),
        counted("sheet.columns", "sheetColumns", 1, 1, 4096, "frames", "sheet columns",
                "the sprite as a sheet: frames across",
                GLINTKIT_ACCESS(std::int32_t, e.sheetColumns)),
        counted("sheet.rows", "sheetRows", 1, 1, 4096, "frames", "sheet rows",
                "the sprite as a sheet: frames down, the first at the top left",
                GLINTKIT_ACCESS(std::int32_t, e.sheetRows)),
        choice("sheet.mode", "sheetMode", "age|rate|random", "sheet mode",
               "which frame: through the sheet over the life, at a rate, or one at random",
               GLINTKIT_ACCESS(std::string, e.sheetMode)),
        ranged("sheet.rate", "sheetRate", 1.0, 0.0, kLargestFloat, "frames / frame", "sheet rate",
               "rate: frames of the sheet per core frame", 0.05,
               GLINTKIT_ACCESS(float, e.sheetRate)),
        // Version 2: the look over life, as stops over the particle's age.
        stopsKey("overLife.colour", "colourOverLife", 3, 0.0, 1.0, "0 to 1", "colour over life",
                 "red, green and blue by age, in place of the drawn colour", 0.01,
                 GLINTKIT_ACCESS(EffectStops, e.colourOverLife)),
        stopsKey("overLife.alpha", "alphaOverLife", 1, 0.0, 1.0, "0 to 1", "alpha over life",
                 "opacity by age, in place of the drawn opacity (the fade at the end still "
                 "applies)",
                 0.01, GLINTKIT_ACCESS(EffectStops, e.alphaOverLife)),
        stopsKey("overLife.size", "sizeOverLife", 1, 0.0, kLargestFloat, "units", "size over life",
                 "the quad's size by age, in place of the rolled size", 0.1,
                 GLINTKIT_ACCESS(EffectStops, e.sizeOverLife)),
        stopsKey("overLife.sizeFactor", "sizeFactorOverLife", 1, 0.0, kLargestFloat, "factor",
                 "size factor over life", "the rolled size (or the size over life) scaled by age",
                 0.01, GLINTKIT_ACCESS(EffectStops, e.sizeFactorOverLife)),
        // Version 2, for imported files: radial and tangential acceleration, and orbits.
        ranged("acceleration.radial.min", "radialAccelerationMin", 0.0, -kLargestFloat,
               kLargestFloat, "units / frame / frame", "radial acceleration min",
               "each frame, added to the speed away from the origin the particle spawned at; "
               "rolled at each spawn",
               0.005, GLINTKIT_ACCESS(float, e.radialAccelerationMin)),
        ranged("acceleration.radial.max", "radialAccelerationMax", 0.0, -kLargestFloat,
               kLargestFloat, "units / frame / frame", "radial acceleration max",
               "each frame, added to the speed away from the origin the particle spawned at; "
               "rolled at each spawn",
               0.005, GLINTKIT_ACCESS(float, e.radialAccelerationMax)),
        ranged("acceleration.tangential.min", "tangentialAccelerationMin", 0.0, -kLargestFloat,
               kLargestFloat, "units / frame / frame", "tangential acceleration min",
               "added to the speed across the radius each frame (positive: counter-clockwise), "
               "rolled between min and max at each spawn",
               0.005, GLINTKIT_ACCESS(float, e.tangentialAccelerationMin)),
        ranged("acceleration.tangential.max", "tangentialAccelerationMax", 0.0, -kLargestFloat,
               kLargestFloat, "units / frame / frame", "tangential acceleration max",
               "added to the speed across the radius each frame (positive: counter-clockwise), "
               "rolled between min and max at each spawn",
               0.005, GLINTKIT_ACCESS(float, e.tangentialAccelerationMax)),
        layerKey(
            flag("orbit.enabled", "orbit", false, "orbit",
                 "circle the origin it spawned at instead of moving by the speed, starting in the "
                 "speed's direction",
                 GLINTKIT_ACCESS(bool, e.orbit))),
        ranged("orbit.startRadius.min", "orbitStartRadiusMin", 0.0, -kLargestFloat, kLargestFloat,
               "units", "orbit start radius min", "the radius at spawn, rolled between min and max",
               1.0, GLINTKIT_ACCESS(float, e.orbitStartRadiusMin)),
        ranged("orbit.startRadius.max", "orbitStartRadiusMax", 0.0, -kLargestFloat, kLargestFloat,
               "units", "orbit start radius max", "the radius at spawn, rolled between min and max",
               1.0, GLINTKIT_ACCESS(float, e.orbitStartRadiusMax)),
        ranged("orbit.endRadius.min", "orbitEndRadiusMin", 0.0, -kLargestFloat, kLargestFloat,
               "units", "orbit end radius min",
               "the radius at the end of the life, rolled between min and max", 1.0,
               GLINTKIT_ACCESS(float, e.orbitEndRadiusMin)),
        ranged("orbit.endRadius.max", "orbitEndRadiusMax", 0.0, -kLargestFloat, kLargestFloat,
               "units", "orbit end radius max",
               "the radius at the end of the life, rolled between min and max", 1.0,
               GLINTKIT_ACCESS(float, e.orbitEndRadiusMax)),
        ranged(
            "orbit.spin.min", "orbitSpinMin", 0.0, -kLargestFloat, kLargestFloat, "degrees / frame",
            "orbit spin min",
            "turn around the origin it spawned at per frame (positive: counter-clockwise), rolled "
            "between min and max",
            0.5, GLINTKIT_ACCESS(float, e.orbitSpinMin)),
        ranged(
            "orbit.spin.max", "orbitSpinMax", 0.0, -kLargestFloat, kLargestFloat, "degrees / frame",
            "orbit spin max",
            "turn around the origin it spawned at per frame (positive: counter-clockwise), rolled "
            "between min and max",
            0.5, GLINTKIT_ACCESS(float, e.orbitSpinMax)),
        // Version 2, effects in a game: the effect's time and where its particles live.
        ranged("frameRate", "frameRate", 60.0, 0.1, 1000.0, "frames / second", "frame rate",
               "frames a second of the effect's time; the same in every emitter of an effect", 1.0,
               GLINTKIT_ACCESS(float, e.frameRate)),
        choice("space", "space", "effect|world", "space",
               "where particles live when the effect moves: in its space, or left in the world",
               GLINTKIT_ACCESS(std::string, e.space)),
    };
}

#undef GLINTKIT_ACCESS

// These words become the "kind" values of the JSON table, so changing one changes that output for
// whoever reads it. The switch has no default branch, which lets a compiler warn when a new kind
// lacks a name.
const char* kindName(EffectValueKind kind) {
    switch (kind) {
        case EffectValueKind::Text:
            return "text";
        case EffectValueKind::Integer:
            return "integer";
        case EffectValueKind::Number:
            return "number";
        case EffectValueKind::Flag:
            return "flag";
        case EffectValueKind::Stops:
            return "stops";
    }
    // Reached only by a value outside the enumerators above; the function must still return a
    // string.
    return "text";
}

// As with kindName, the words are output: they fill the "edit" field of each JSON row.
const char* editName(EffectEditNeeds edit) {
    switch (edit) {
        case EffectEditNeeds::Nothing:
            return "nothing";
        case EffectEditNeeds::Rebuild:
            return "rebuild";
        case EffectEditNeeds::ReloadAll:
            return "reload-all";
    }
    // A value outside the three enumerators is reported as needing a rebuild, which is also what
    // most of the row builders above set.
    return "rebuild";
}

}  // namespace

const std::vector<EffectKey>& listEmitterKeys() {
    // Built on the first call and kept until the program ends; the language makes this
    // initialisation happen once even when threads race for it. As the table is const and never
    // resized, references and pointers to its rows, such as those findEmitterKey returns, stay
    // valid.
    static const std::vector<EffectKey> table = makeTable();
    return table;
}

// The match is exact and case-sensitive, and on the full dotted path. "life.min" finds a row,
// while "life" alone gives null because it names an object and not a key. The caller doesn't own
// the returned row.
const EffectKey* findEmitterKey(const std::string& path) {
    for (const EffectKey& key : listEmitterKeys()) {
        if (path == key.path)
            return &key;
    }
    return nullptr;
}

// Gives the names directly inside an object, without repeats and in table order; an empty path
// means the emitter itself. "life" gives min and max, and "acceleration" gives x, y, radial and
// tangential, the last two being objects in turn. A path that is no object gives an empty list.
std::vector<std::string> listObjectKeys(const std::string& objectPath) {
    // The trailing dot makes the match cover whole names. With "speed." the row "speedScale.min"
    // does not match, as it would with "speed" alone.
    const std::string prefix = objectPath.empty() ? "" : objectPath + ".";
    std::vector<std::string> keys;
    for (const EffectKey& key : listEmitterKeys()) {
        const std::string path = key.path;
        // A path shorter than the prefix compares unequal and is skipped too, so the substr below
        // always starts inside the path.
        if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size())
            continue;
        // Takes the part up to the next dot. For "acceleration.radial.min" and the prefix
        // "acceleration.", 13 characters long, the next dot is at 19, so 6 characters are taken:
        // "radial". Where no dot follows, find returns npos, the count stays huge, and substr
        // stops at the end of the path.
        const std::string next =
            path.substr(prefix.size(), path.find('.', prefix.size()) - prefix.size());
        // Comparing with the last name first is a shortcut, since the rows of one object mostly
        // stand together.
        if (keys.empty() || keys.back() != next) {
            // The full scan is still needed because an object's rows can be split up in the table:
            // rotation.align comes after the spin rows, and the radial acceleration rows come long
            // after acceleration.y. Without it, "rotation" and "acceleration" would be listed
            // twice.
            bool seen = false;
            for (const std::string& k : keys)
                seen = seen || k == next;
            if (!seen)
                keys.push_back(next);
        }
    }
    return keys;
}

// Brings the three numeric kinds to one double, without loss for either an int32 or a float. A
// float that is NaN or infinite comes through as such, which the check before saving depends on.
double readKeyNumber(const EffectKey& key, const EffectEmitter& emitter) {
    // The accessors take a mutable emitter; reading through them changes nothing.
    EffectEmitter& e = const_cast<EffectEmitter&>(emitter);
    // Switching on the kind also picks the one accessor that is set; calling another would go
    // through a null pointer.
    switch (key.kind) {
        case EffectValueKind::Integer:
            return *key.integer(e);
        case EffectValueKind::Number:
            return *key.number(e);
        case EffectValueKind::Flag:
            return *key.flag(e) ? 1.0 : 0.0;
        case EffectValueKind::Text:
        case EffectValueKind::Stops:
            break;
    }
    // Text and stops have no number, and 0.0 is not an error signal: a key that really holds 0
    // gives the same. Callers have to look at the kind first, as findEmitterVersion does.
    return 0.0;
}

// Either stores the value and returns true, or leaves the emitter as it was and returns false. The
// reason is written only on refusal and only if why is given; on success an old text in it
// remains. The tests are about what the member's type can hold. The row's own lowest and highest
// are not consulted, so 0 is stored for particles although that row starts at 1.
bool writeKeyNumber(const EffectKey& key, EffectEmitter* emitter, double value, std::string* why) {
    // Returns false itself, so that each test can refuse and leave in one statement.
    const auto refuse = [&](const std::string& reason) {
        if (why != nullptr)
            *why = reason;
        return false;
    };
    // Asked before the value is looked at, so that a key of the wrong kind is reported as such
    // even when the number is also unusable.
    if (key.kind == EffectValueKind::Text)
        return refuse(std::string(key.path) + " takes text, not a number");
    if (key.kind == EffectValueKind::Stops)
        return refuse(std::string(key.path) + " takes stops, not a number");
    // The Number case depends on this: every comparison with NaN is false, so NaN would pass its
    // test against the largest float and be stored.
    if (!std::isfinite(value))
        return refuse(std::string(key.path) + " must be a number");
    switch (key.kind) {
        case EffectValueKind::Integer:
            // The range has to be tested before the cast, because converting a double that does
            // not fit an int32 is undefined behaviour. 2.5 fails as its floor is 2, 2147483648
            // fails as one too many, and -2147483648 is still accepted.
            if (value != std::floor(value) || value < kLowestInt || value > kHighestInt) {
                return refuse(std::string(key.path) +
                              " must be a whole number between -2147483648 and 2147483647");
            }
            *key.integer(*emitter) = static_cast<std::int32_t>(value);
            return true;
        case EffectValueKind::Number:
            // Converting a double beyond the float range is undefined, hence the test first.
            // Values inside it are rounded to the nearest float, so 0.1 reads back as about
            // 0.100000001.
            if (std::fabs(value) > kLargestFloat)
                return refuse(std::string(key.path) + " must fit in a float");
            *key.number(*emitter) = static_cast<float>(value);
            return true;
        case EffectValueKind::Flag:
            // Other non-zero numbers are not taken as true: 0.5 or 2 is refused.
            if (value != 0.0 && value != 1.0)
                return refuse(std::string(key.path) + " must be true or false");
            *key.flag(*emitter) = value == 1.0;
            return true;
        // Both kinds were refused above; they are listed so that the switch names every kind.
        case EffectValueKind::Text:
        case EffectValueKind::Stops:
            break;
    }
    return false;
}

// Keys without a fixed set of choices, such as name, sprite and all the numeric ones, give an
// empty list. Code that takes the first element must know that the key has choices.
std::vector<std::string> listKeyChoices(const EffectKey& key) {
    if (key.choices == nullptr)
        return {};
    return detail::splitText(key.choices, '|');
}

namespace {

// "from 0 to 1", "at least 0": a row's range in words, for its whole-number bounds.
std::string rangeText(const EffectKey& key) {
    // The cast drops any fraction, so this suits whole bounds only. The stops rows, the ones whose
    // ranges are worded here, have bounds of 0 and 1 or 0 and the largest float.
    const auto whole = [](double v) { return std::to_string(static_cast<long long>(v)); };
    // This has to come first: the largest float, about 3.4e38, is far beyond a long long, and
    // casting it would be undefined. Size over life therefore reads "at least 0", and alpha over
    // life "from 0 to 1".
    if (key.highest >= kLargestFloat)
        return "at least " + whole(key.lowest);
    return "from " + whole(key.lowest) + " to " + whole(key.highest);
}

}  // namespace

// Stops at the first problem, going through the stops in order and testing age before value. The
// index stored in stop counts from 0, while the message counts from 1, so a fault in the second
// stop gives index 1 and the words "stop 2". Both outputs may be null, and neither is touched when
// the stops pass.
bool checkStops(const EffectKey& key, const EffectStops& stops, std::string* why,
                std::size_t* stop) {
    const auto refuse = [&](std::size_t i, const std::string& reason) {
        if (why != nullptr)
            *why = reason;
        if (stop != nullptr)
            *stop = i;
        return false;
    };
    const std::string name = std::string("\"") + key.path + "\"";
    // An empty list is how an emitter says that the key is unset, so a list that is given has to
    // hold something. sampleStops relies on that too, as it reads a stop without checking for
    // none.
    if (stops.empty())
        return refuse(0, name + " must hold at least one stop (leave it out for none)");
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const EffectStop& s = stops[i];
        const std::string at = name + " stop " + std::to_string(i + 1);
        // NaN would pass both comparisons, so it needs the separate test for a finite number.
        if (!std::isfinite(s.at) || s.at < 0.0f || s.at > 1.0f)
            return refuse(i, at + ": its age must be from 0 to 1");
        // Equal ages are allowed, so 0, 0.5, 0.5, 1 passes and 0.6 followed by 0.5 does not. The
        // first stop has nothing before it to compare with.
        if (i > 0 && s.at < stops[i - 1].at)
            return refuse(i, at + ": its age must be no lower than the stop before's (stops "
                                  "in order of age)");
        // Only the components the key uses are tested; for a one-component key the other two
        // floats may hold anything as far as this check goes. The limit of 3 keeps the index
        // inside the value array whatever the row says.
        for (int c = 0; c < key.components && c < 3; ++c) {
            const float v = s.value[static_cast<std::size_t>(c)];
            if (!std::isfinite(v))
                return refuse(i, at + ": its value must be a finite number");
            if (v < key.lowest || v > key.highest) {
                return refuse(i, at + ": its value must be " + rangeText(key));
            }
        }
    }
    return true;
}

// Gives the value at an age, held constant outside the stops and linear between two of them. The
// age is limited to 0 to 1 first, and NaN becomes 0 because it fails the comparison with 0. The
// stops must be in order and not empty, as checkStops demands.
std::array<float, 3> sampleStops(const EffectStops& stops, double age) {
    // As a frame samples a LifeCurve: the same float steps give the same values.
    const float a = static_cast<float>(age > 0.0 ? (age < 1.0 ? age : 1.0) : 0.0);
    const std::size_t k =
        detail::stopBefore(stops.size(), a, [&](std::size_t i) { return stops[i].at; });
    const EffectStop& from = stops[k];
    // Covers an age past the last stop and one at or before the chosen stop, where the value is
    // simply held. The test for the last stop also keeps the read of stops[k + 1] below inside the
    // list.
    if (k + 1 == stops.size() || a <= from.at)
        return from.value;
    const EffectStop& to = stops[k + 1];
    std::array<float, 3> value{};
    // The key isn't known here, so all three components are worked out, even for stops that use
    // only the first.
    for (std::size_t c = 0; c < value.size(); ++c) {
        const float slope = detail::stopSlope(from.value[c], to.value[c], from.at, to.at);
        // The slope is change per unit of age, applied to the distance from the earlier stop. From
        // a stop at age 0.25 with value 0.5, a slope of 2 gives 0.5 + 2 * 0.25 = 1 at age 0.5.
        value[c] = from.value[c] + slope * (a - from.at);
    }
    return value;
}

// Finds the lowest format version that can hold the emitter: 2 as soon as one version-2 key
// differs from its default, otherwise 1. firstKey may be null; it receives the path of the first
// such key in table order, and is left alone when the answer is 1.
int findEmitterVersion(const EffectEmitter& emitter, std::string* firstKey) {
    for (const EffectKey& key : listEmitterKeys()) {
        // Version-1 keys can be written in either version, whatever they hold. Skipping them also
        // keeps name and sprite, which are text without choices, away from the front() call below.
        if (key.version < 2)
            continue;
        EffectEmitter& e = const_cast<EffectEmitter&>(emitter);
        // Each kind has its own idea of unset: the first choice for text, an empty list for stops,
        // and exactly the row's default for numbers and flags. front() needs a non-empty list, so
        // every version-2 text row must carry choices, which choice() sees to.
        const bool changed =
            key.kind == EffectValueKind::Text    ? *key.text(e) != listKeyChoices(key).front()
            : key.kind == EffectValueKind::Stops ? !key.stops(e)->empty()
                                                 : readKeyNumber(key, emitter) != key.defaultValue;
        if (changed) {
            if (firstKey != nullptr)
                *firstKey = key.path;
            return 2;
        }
    }
    return 1;
}

// Extends findEmitterVersion to the whole effect, whose own duration and loop also need version 2.
// These are looked at before any emitter, so they win as the reported key.
int findFormatVersion(const Effect& effect, std::string* firstKey) {
    if (effect.duration != 0 || effect.loop) {
        // With both set, duration is the one reported.
        if (firstKey != nullptr)
            *firstKey = effect.duration != 0 ? "duration" : "loop";
        return 2;
    }
    for (const EffectEmitter& emitter : effect.emitters) {
        // The first emitter that needs version 2 settles it, and findEmitterVersion has then
        // already filled in firstKey. The path does not say which emitter it came from.
        if (findEmitterVersion(emitter, firstKey) == 2)
            return 2;
    }
    return 1;
}

// Writes the table out as a JSON array with one object per key, in table order, so that a reader
// outside C++ can work from the same rows. The accessors and the drag speed are not included.
std::string formatEmitterKeysAsJson() {
    // The ordered type keeps the fields in the order they are written below; the plain json type
    // would sort them by name.
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const EffectKey& key : listEmitterKeys()) {
        // Default, lowest, highest and step are doubles for every kind, so the integer 50 of
        // particles appears as 50.0 and a flag's default as 0.0 or 1.0. Choices is an empty array
        // for keys that have none.
        rows.push_back(
            {{"path", key.path},
             {"member", key.member},
             {"kind", kindName(key.kind)},
             {"default", key.defaultValue},
             {"lowest", key.lowest},
             {"highest", key.highest},
             {"unit", key.unit},
             {"label", key.label},
             {"meaning", key.meaning},
             {"step", key.step},
             {"widget", key.widget == EffectWidget::ColourChannel ? "colour-channel" : "field"},
             {"edit", editName(key.edit)},
             {"version", key.version},
             {"choices", listKeyChoices(key)},
             {"components", key.components}});
    }
    // Without an indent argument, dump puts everything on one line.
    return rows.dump();
}

}  // namespace Motewerk
