// The effects layer's frame of one emitter: the core's frame, then the spawn and motion
// modifiers on the records, then the layer's vertices.
#include "emitter_layer.h"

#include <glintkit/effect_schema.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "layer_random.h"

namespace Motewerk {
namespace detail {
namespace {

constexpr double kPi = 3.14159265358979323846;

AreaShape shapeNamed(const std::string& name) {
    if (name == "line")
        return AreaShape::Line;
    if (name == "rectangle")
        return AreaShape::Rectangle;
    if (name == "circle")
        return AreaShape::Circle;
    if (name == "ring")
        return AreaShape::Ring;
    return AreaShape::Point;
}

struct Offset {
    double x = 0.0;
    double y = 0.0;
};

// A point of a rectangle's outline, a of the way round it from the bottom left corner.
Offset rectangleOutline(double width, double height, double a) {
    const double around = 2.0 * (width + height);
    double s = a * around;
    if (s < width)
        return {s - width / 2.0, -height / 2.0};
    s -= width;
    if (s < height)
        return {width / 2.0, s - height / 2.0};
    s -= height;
    if (s < width)
        return {width / 2.0 - s, height / 2.0};
    s -= width;
    return {-width / 2.0, height / 2.0 - s};
}

Offset circlePoint(double radius, double b) {
    const double angle = 2.0 * kPi * b;
    return {radius * std::cos(angle), radius * std::sin(angle)};
}

// Where a spawn lies relative to the origin. Filled shapes take points evenly over their
// surface, outlines evenly along their length.
Offset areaOffset(const LayerSettings& s, const SpawnRandom& random) {
    const double a = random.uniform(kStreamAreaA);
    const double b = random.uniform(kStreamAreaB);
    switch (s.shape) {
        case AreaShape::Point:
            break;
        case AreaShape::Line:
            // A line is its own outline.
            return {(a - 0.5) * s.width, (a - 0.5) * s.height};
        case AreaShape::Rectangle:
            if (s.edge)
                return rectangleOutline(s.width, s.height, a);
            return {(a - 0.5) * s.width, (b - 0.5) * s.height};
        case AreaShape::Circle:
            return circlePoint(s.edge ? s.radius : s.radius * std::sqrt(a), b);
        case AreaShape::Ring: {
            const double inner = std::fmin(s.radius, s.innerRadius);
            const double outer = std::fmax(s.radius, s.innerRadius);
            if (s.edge) {
                // The two circles in proportion to their lengths.
                const bool onOuter =
                    random.uniform(kStreamAreaC) * (inner + outer) < outer || inner + outer == 0.0;
                return circlePoint(onOuter ? outer : inner, b);
            }
            return circlePoint(std::sqrt(inner * inner + a * (outer * outer - inner * inner)), b);
        }
    }
    return {};
}

BlendMode blendNamed(const std::string& name) {
    if (name == "additive")
        return BlendMode::Additive;
    if (name == "premultiplied")
        return BlendMode::Premultiplied;
    if (name == "multiply")
        return BlendMode::Multiply;
    return BlendMode::Alpha;
}

SheetMode sheetModeNamed(const std::string& name) {
    if (name == "rate")
        return SheetMode::Rate;
    if (name == "random")
        return SheetMode::Random;
    return SheetMode::Age;
}

double between(double low, double high, double u) {
    return low + (high - low) * u;
}

// What the emitter's look over life gives at age: the curves' samples and the sheet's frame
// when it follows the age.
AgedLook agedLookAt(const LayerSettings& s, double age) {
    AgedLook k;
    const float a = static_cast<float>(age);
    if (!s.colourOverLife.empty())
        s.colourOverLife.sample<3>(a, &k.r);
    if (!s.alphaOverLife.empty())
        s.alphaOverLife.sample<1>(a, &k.alpha);
    if (!s.sizeOverLife.empty())
        s.sizeOverLife.sample<1>(a, &k.size);
    if (!s.sizeFactorOverLife.empty())
        s.sizeFactorOverLife.sample<1>(a, &k.factor);
    const int frames = s.sheetColumns * s.sheetRows;
    if (frames > 1 && s.sheetMode == SheetMode::Age) {
        const int frame = static_cast<int>(age * frames);
        k.sheetFrame = frame < 0 ? 0 : frame >= frames ? frames - 1 : frame;
    }
    return k;
}

// The particle's colour and size as the emitter's look over life draws them, from the look of
// its age.
inline DrawnLook lookOf(const LayerSettings& s, const Particle& p, const AgedLook& aged) {
    DrawnLook look{p.r,
                   p.g,
                   p.b,
                   p.a,
                   static_cast<float>(p.width) / 2.0f,
                   static_cast<float>(p.height) / 2.0f};
    if (!s.overLife)
        return look;
    if (!s.colourOverLife.empty()) {
        look.r = aged.r;
        look.g = aged.g;
        look.b = aged.b;
    }
    if (!s.alphaOverLife.empty()) {
        // The core's fade takes the opacity from its spawn value down to nothing; the curve's
        // opacity goes down with it in proportion.
        float fade = s.spawnAlpha > 0.0f ? p.a / s.spawnAlpha : 1.0f;
        fade = fade < 0.0f ? 0.0f : fade > 1.0f ? 1.0f : fade;
        look.a = aged.alpha * fade;
    }
    if (!s.sizeOverLife.empty() || !s.sizeFactorOverLife.empty()) {
        float size = s.sizeOverLife.empty() ? static_cast<float>(p.width) : aged.size;
        if (!s.sizeFactorOverLife.empty())
            size *= aged.factor;
        look.halfW = size / 2.0f;
        look.halfH = size / 2.0f;
    }
    return look;
}

// One corner: its position and texture coordinate, and the look's colour copied as one block
// (r, g, b, a lie together in both), which keeps the writes of a quad to a few stores.
inline void putCorner(LayerVertex* v, float x, float y, float z, float s, float t,
                      const DrawnLook& look) {
    v->x = x;
    v->y = y;
    v->z = z;
    v->s = s;
    v->t = t;
    std::memcpy(&v->r, &look.r, 4 * sizeof(float));
}

static_assert(offsetof(LayerVertex, a) - offsetof(LayerVertex, r) == 3 * sizeof(float) &&
                  offsetof(DrawnLook, a) - offsetof(DrawnLook, r) == 3 * sizeof(float),
              "a corner's colour and a look's lie together as four floats");

}  // namespace

double ageOf(const Particle& p) {
    if (p.lifeSpan <= 0 || p.life <= 0)
        return 1.0;
    const double age = 1.0 - static_cast<double>(p.life) / p.lifeSpan;
    return age < 0.0 ? 0.0 : age;
}

LayerSettings readLayerSettings(const EffectEmitter& e) {
    LayerSettings s;
    s.shape = shapeNamed(e.areaShape);
    s.width = e.areaWidth;
    s.height = e.areaHeight;
    s.radius = e.areaRadius;
    s.innerRadius = e.areaInnerRadius;
    s.edge = e.areaEdge;
    s.spreadRadians = static_cast<double>(e.spread) * kPi / 180.0;
    s.mirrorX = e.mirror == "x" || e.mirror == "both";
    s.mirrorY = e.mirror == "y" || e.mirror == "both";
    s.scaleMin = e.speedScaleMin;
    s.scaleMax = e.speedScaleMax;
    s.scales = e.speedScaleMin != 1.0f || e.speedScaleMax != 1.0f;
    s.accelerationX = e.accelerationX;
    s.accelerationY = e.accelerationY;
    s.dragY = static_cast<float>(e.dragY / 1000.0);
    s.moves = e.accelerationX != 0.0f || e.accelerationY != 0.0f || e.dragY != 0;
    s.rate = e.rate;
    s.delay = e.delay;
    s.duration = e.duration;
    s.loop = e.loop;
    s.prewarm = e.prewarm;
    s.burstFrame = e.burstFrame;
    s.burstCount = e.burstCount;
    s.burstEvery = e.burstEvery;
    s.burstTimes = e.burstTimes;
    s.emits = e.rate != 0.0f || e.delay != 0 || e.duration != 0 || e.loop || e.burstCount != 0;
    s.blend = blendNamed(e.blend);
    const double radians = kPi / 180.0;
    s.rotationMin = e.rotationMin * radians;
    s.rotationMax = e.rotationMax * radians;
    s.spinMin = e.spinMin * radians;
    s.spinMax = e.spinMax * radians;
    s.rotates =
        e.rotationMin != 0.0f || e.rotationMax != 0.0f || e.spinMin != 0.0f || e.spinMax != 0.0f;
    s.align = e.align;
    s.stretch = e.stretch;
    s.sheetColumns = e.sheetColumns;
    s.sheetRows = e.sheetRows;
    s.sheetMode = sheetModeNamed(e.sheetMode);
    s.sheetRate = e.sheetRate;
    s.shaped =
        s.rotates || s.align || s.stretch != 0.0 || e.sheetColumns * std::int64_t{e.sheetRows} > 1;
    for (int c = 0; c <= s.sheetColumns; ++c)
        s.sheetS.push_back(static_cast<float>(c) / s.sheetColumns);
    for (int r = 0; r <= s.sheetRows; ++r)
        s.sheetT.push_back(1.0f - static_cast<float>(r) / s.sheetRows);
    s.colourOverLife = LifeCurve(e.colourOverLife);
    s.alphaOverLife = LifeCurve(e.alphaOverLife);
    s.sizeOverLife = LifeCurve(e.sizeOverLife);
    s.sizeFactorOverLife = LifeCurve(e.sizeFactorOverLife);
    s.spawnAlpha = e.alpha;
    s.overLife = !e.colourOverLife.empty() || !e.alphaOverLife.empty() || !e.sizeOverLife.empty() ||
                 !e.sizeFactorOverLife.empty();
    s.radialMin = e.radialAccelerationMin;
    s.radialMax = e.radialAccelerationMax;
    s.tangentialMin = e.tangentialAccelerationMin;
    s.tangentialMax = e.tangentialAccelerationMax;
    const bool pulls = e.radialAccelerationMin != 0.0f || e.radialAccelerationMax != 0.0f ||
                       e.tangentialAccelerationMin != 0.0f || e.tangentialAccelerationMax != 0.0f;
    s.moves = s.moves || pulls;
    s.orbit = e.orbit;
    s.orbitStartMin = e.orbitStartRadiusMin;
    s.orbitStartMax = e.orbitStartRadiusMax;
    s.orbitEndMin = e.orbitEndRadiusMin;
    s.orbitEndMax = e.orbitEndRadiusMax;
    s.orbitSpinMin = e.orbitSpinMin * radians;
    s.orbitSpinMax = e.orbitSpinMax * radians;
    s.centred = pulls || s.orbit;
    s.ages = s.overLife ||
             (s.sheetMode == SheetMode::Age && e.sheetColumns * std::int64_t{e.sheetRows} > 1);
    return s;
}

bool usesLayer(const EffectEmitter& emitter) {
    return findEmitterVersion(emitter, nullptr) >= 2;
}

EmitterLayer::EmitterLayer(const EffectEmitter& emitter, std::int32_t seed, std::size_t index)
    : settings_(readLayerSettings(emitter)), randomKey_(emitterRandomKey(seed, index)) {
    if (!settings_.ages)
        return;
    // The lifeSpans the core rolls: minLife up to maxLife, or minLife alone when maxLife is
    // below it.
    agedLooks_.build(emitter.minLife, std::max(emitter.minLife, emitter.maxLife),
                     [this](std::int32_t life, std::int32_t lifeSpan) {
                         Particle state{};
                         state.life = life;
                         state.lifeSpan = lifeSpan;
                         return agedLookAt(settings_, ageOf(state));
                     });
}

const AgedLook* EmitterLayer::agedLook(const Particle& p, AgedLook* sampled) const {
    if (const AgedLook* entry = agedLooks_.find(p.life, p.lifeSpan))
        return entry;
    *sampled = agedLookAt(settings_, ageOf(p));
    return sampled;
}

void EmitterLayer::restart(Particles* particles) {
    spawns_ = 0;
    frames_ = 0;
    stopped_ = false;
    owed_ = 0.0;
    std::size_t length = 0;
    for (const Particle* p = particles->head; p != nullptr; p = p->next)
        ++length;
    wasActive_.assign(length, 0);
    retired_.assign(length, 0);
    if (settings_.shaped) {
        angle_.assign(length, 0.0f);
        spin_.assign(length, 0.0f);
        sheetFrame_.assign(length, 0);
    }
    if (settings_.centred)
        centred_.assign(length, Centred{});
    // The core releases when its count of frames equals emitInterval exactly; the count is an
    // int32, which never equals infinity.
    if (settings_.emits)
        particles->emitInterval = std::numeric_limits<float>::infinity();
}

void EmitterLayer::stop(const Particles* particles) {
    stopped_ = true;
    std::size_t i = 0;
    for (const Particle* p = particles->head; p != nullptr && i < wasActive_.size(); p = p->next)
        wasActive_[i++] = p->active ? 1 : 0;
}

void EmitterLayer::startOver() {
    frames_ = 0;
    owed_ = 0.0;
}

bool EmitterLayer::ended() const {
    const LayerSettings& s = settings_;
    return stopped_ || (s.emits && s.duration > 0 && !s.loop && frames_ - s.delay >= s.duration);
}

void EmitterLayer::prewarm(Particles* particles, std::vector<LayerVertex>* scratch) {
    for (std::int64_t f = 0; f < settings_.prewarm; ++f)
        frame(particles, scratch);
}

// The frame of the emitter's own timeline: the delay, then cycles of the duration (one, unless
// it loops; none has an end without a duration).
void EmitterLayer::emissionBudget(std::int64_t* spawns, std::int64_t* bursts) {
    const LayerSettings& s = settings_;
    *spawns = 0;
    *bursts = 0;
    const std::int64_t since = frames_ - s.delay;
    if (since < 0 || (s.duration > 0 && !s.loop && since >= s.duration))
        return;
    const std::int64_t local = s.duration > 0 ? since % s.duration : since;
    owed_ += s.rate;
    const double whole = std::floor(owed_);
    owed_ -= whole;
    // More than the pool can take are skipped, which also keeps the count in range.
    *spawns = static_cast<std::int64_t>(std::fmin(whole, static_cast<double>(wasActive_.size())));
    if (s.burstCount > 0 && local >= s.burstFrame) {
        const std::int64_t after = local - s.burstFrame;
        const bool due = s.burstEvery > 0
                             ? after % s.burstEvery == 0 &&
                                   (s.burstTimes == 0 || after / s.burstEvery < s.burstTimes)
                             : after == 0;
        if (due)
            *bursts = s.burstCount;
    }
}

// The speed the core rolled, scaled, turned and flipped; the position moved into the area.
void EmitterLayer::spawn(Particle* p, std::size_t i) {
    const SpawnRandom random(randomKey_, spawns_++);
    if (settings_.shaped) {
        angle_[i] = static_cast<float>(
            between(settings_.rotationMin, settings_.rotationMax, random.uniform(kStreamRotation)));
        spin_[i] = static_cast<float>(
            between(settings_.spinMin, settings_.spinMax, random.uniform(kStreamSpin)));
        const double frames = static_cast<double>(settings_.sheetColumns) * settings_.sheetRows;
        sheetFrame_[i] = static_cast<std::uint32_t>(random.uniform(kStreamSheet) * frames);
    }
    double vx = p->vx;
    double vy = p->vy;
    if (settings_.scales) {
        const double factor = settings_.scaleMin + (settings_.scaleMax - settings_.scaleMin) *
                                                       random.uniform(kStreamSpeedScale);
        vx *= factor;
        vy *= factor;
    }
    if (settings_.spreadRadians != 0.0) {
        const double angle = (2.0 * random.uniform(kStreamSpread) - 1.0) * settings_.spreadRadians;
        const double c = std::cos(angle);
        const double s = std::sin(angle);
        const double turnedX = vx * c - vy * s;
        vy = vx * s + vy * c;
        vx = turnedX;
    }
    if (settings_.mirrorX && random.uniform(kStreamMirrorX) < 0.5)
        vx = -vx;
    if (settings_.mirrorY && random.uniform(kStreamMirrorY) < 0.5)
        vy = -vy;
    Offset offset{0.0, 0.0};
    if (settings_.shape != AreaShape::Point)
        offset = areaOffset(settings_, random);
    // The centre of the radial and tangential acceleration and of an orbit: the origin the
    // particle spawned at, before the area moves it.
    float originX = p->x;
    float originY = p->y;
    if (placement_.world) {
        // At the transformed spawn point, the offset and the speed turned and scaled with the
        // effect; a release the core made from its pool was placed where the origin was at
        // the build, so every spawn starts from the origin as it is now.
        const SpawnPlacement& w = placement_;
        const double turnedX = w.cosine * vx - w.sine * vy;
        vy = w.sine * vx + w.cosine * vy;
        vx = turnedX;
        const double dx = w.cosine * offset.x - w.sine * offset.y;
        const double dy = w.sine * offset.x + w.cosine * offset.y;
        originX = static_cast<float>(w.originX + w.fractionX);
        originY = static_cast<float>(w.originY + w.fractionY);
        p->x = static_cast<float>(w.originX + w.fractionX + dx);
        p->y = static_cast<float>(w.originY + w.fractionY + dy);
    } else if (settings_.shape != AreaShape::Point) {
        p->x = static_cast<float>(p->x + offset.x);
        p->y = static_cast<float>(p->y + offset.y);
    }
    p->vx = static_cast<float>(vx);
    p->vy = static_cast<float>(vy);
    if (!settings_.centred)
        return;
    const LayerSettings& s = settings_;
    Centred& c = centred_[i];
    c.x = originX;
    c.y = originY;
    c.radial = static_cast<float>(
        between(s.radialMin, s.radialMax, random.uniform(kStreamRadialAcceleration)));
    c.tangential = static_cast<float>(
        between(s.tangentialMin, s.tangentialMax, random.uniform(kStreamTangentialAcceleration)));
    if (s.orbit) {
        // The direction of the spawn's speed (after spread and mirror); right without one.
        c.angle = vx == 0.0 && vy == 0.0 ? 0.0f : static_cast<float>(std::atan2(vy, vx));
        c.startRadius = static_cast<float>(
            between(s.orbitStartMin, s.orbitStartMax, random.uniform(kStreamOrbitStartRadius)));
        c.endRadius = static_cast<float>(
            between(s.orbitEndMin, s.orbitEndMax, random.uniform(kStreamOrbitEndRadius)));
        c.spin = static_cast<float>(
            between(s.orbitSpinMin, s.orbitSpinMax, random.uniform(kStreamOrbitSpin)));
    }
}

void EmitterLayer::placeOnOrbit(Particle* p, std::size_t i, float gravity) const {
    const Centred& c = centred_[i];
    // Where the orbit is with life frames left: the angle turns by the spin each frame since
    // the spawn, the radius follows the age over life (so the end radius is reached when the
    // life is over, whatever life was rolled).
    const auto at = [&](std::int32_t life, double* x, double* y) {
        Particle state = *p;
        state.life = life;
        const double radius = c.startRadius + (c.endRadius - c.startRadius) * ageOf(state);
        const double angle = c.angle + c.spin * (static_cast<double>(p->lifeSpan) - life);
        *x = c.x + radius * std::cos(angle);
        *y = c.y + radius * std::sin(angle);
    };
    double x = 0.0;
    double y = 0.0;
    at(p->life, &x, &y);
    // The movement since the last frame, as the look reads it: (vx, vy - gravity); none at
    // the spawn.
    double lastX = x;
    double lastY = y;
    if (p->life != p->lifeSpan)
        at(p->life + 1, &lastX, &lastY);
    p->vx = static_cast<float>(x - lastX);
    p->vy = static_cast<float>(y - lastY + gravity);
    p->x = static_cast<float>(x);
    p->y = static_cast<float>(y);
}

// Acceleration, then drag on y by the core's rule for x: taken from a positive speed, then
// given back to a speed that is (now) negative.
void EmitterLayer::move(Particle* p, std::size_t i) const {
    p->vx += settings_.accelerationX;
    p->vy += settings_.accelerationY;
    if (settings_.centred) {
        // Away from the centre, and a quarter turn counter-clockwise from that; nothing at the
        // centre itself.
        const Centred& c = centred_[i];
        const float dx = p->x - c.x;
        const float dy = p->y - c.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        if (length > 0.0f) {
            const float ux = dx / length;
            const float uy = dy / length;
            p->vx += ux * c.radial - uy * c.tangential;
            p->vy += uy * c.radial + ux * c.tangential;
        }
    }
    if (p->vy > 0.0f)
        p->vy -= settings_.dragY;
    if (p->vy < 0.0f)
        p->vy += settings_.dragY;
}

void EmitterLayer::writeShapedQuad(const Particle& p, std::size_t i, float gravity,
                                   std::int32_t ageFrame, const DrawnLook& look,
                                   LayerVertex* out) const {
    const LayerSettings& s = settings_;
    const float halfW = look.halfW;
    float halfH = look.halfH;
    // Frames since the spawn: the life counts down from lifeSpan, on below 0 while fading.
    const float lived = static_cast<float>(p.lifeSpan - p.life);
    // The quad's turn as a cosine and a sine: its own angle, then the movement's direction.
    float c = 1.0f;
    float sn = 0.0f;
    if (s.rotates) {
        const float angle = angle_[i] + spin_[i] * lived;
        c = std::cos(angle);
        sn = std::sin(angle);
    }
    if (s.align || s.stretch != 0.0) {
        // Gravity is a drift of position, not part of vy: the movement is (vx, vy - gravity).
        const float mx = p.vx;
        const float my = p.vy - gravity;
        const float speed = std::sqrt(mx * mx + my * my);
        if (speed > 0.0f) {
            // Turned from up to the movement (ux, uy): cosine uy, sine -ux.
            const float ux = mx / speed;
            const float uy = my / speed;
            const float turnedC = c * uy + sn * ux;
            sn = sn * uy - c * ux;
            c = turnedC;
        }
        halfH += static_cast<float>(s.stretch) * speed / 2.0f;
    }
    // The sheet's frame, counted from the top left along the rows.
    const int frames = s.sheetColumns * s.sheetRows;
    int frame = 0;
    if (frames > 1) {
        switch (s.sheetMode) {
            case SheetMode::Age:
                frame = ageFrame;
                break;
            case SheetMode::Rate:
                frame = static_cast<int>(static_cast<std::int64_t>(lived * s.sheetRate) % frames);
                break;
            case SheetMode::Random:
                frame = static_cast<int>(sheetFrame_[i]);
                break;
        }
        frame = frame < 0 ? 0 : frame >= frames ? frames - 1 : frame;
    }
    const int column = frame % s.sheetColumns;
    const int row = frame / s.sheetColumns;
    const float s0 = s.sheetS[static_cast<std::size_t>(column)];
    const float s1 = s.sheetS[static_cast<std::size_t>(column + 1)];
    // Texture rows run from the bottom of the picture up.
    const float t1 = s.sheetT[static_cast<std::size_t>(row)];
    const float t0 = s.sheetT[static_cast<std::size_t>(row + 1)];
    // Corners (-w, -h), (-w, h), (w, h), (w, -h) turned: the half-extent vectors along the
    // quad's width and height.
    const float wx = halfW * c;
    const float wy = halfW * sn;
    const float hx = -halfH * sn;
    const float hy = halfH * c;
    const DrawnLook& k = look;
    putCorner(out, p.x - wx - hx, p.y - wy - hy, p.z, s0, t0, k);
    putCorner(out + 1, p.x - wx + hx, p.y - wy + hy, p.z, s0, t1, k);
    putCorner(out + 2, p.x + wx + hx, p.y + wy + hy, p.z, s1, t1, k);
    putCorner(out + 3, p.x + wx - hx, p.y + wy - hy, p.z, s1, t0, k);
}

std::size_t EmitterLayer::frame(Particles* particles, std::vector<LayerVertex>* scratch) {
    GenerateParticleQuads(nullptr, 0, particles);
    if (scratch->size() < wasActive_.size() * kVerticesPerQuad)
        scratch->resize(wasActive_.size() * kVerticesPerQuad);
    // Under the emission keys this frame's spawns, respawns and releases alike, are handed out
    // in list order; bursts add releases of inactive particles.
    std::int64_t spawnsLeft = std::numeric_limits<std::int64_t>::max();
    std::int64_t burstsLeft = 0;
    if (stopped_)
        spawnsLeft = 0;
    else if (settings_.emits)
        emissionBudget(&spawnsLeft, &burstsLeft);
    ++frames_;
    std::size_t i = 0;
    LayerVertex* out = scratch->data();
    // The look over life of particles without one, and of an age the table does not hold.
    const AgedLook unaged;
    AgedLook sampled;
    for (Particle* p = particles->head; p != nullptr && i < wasActive_.size(); p = p->next, ++i) {
        if (!p->active) {
            wasActive_[i] = 0;
            if (spawnsLeft + burstsLeft <= 0 || !settings_.emits)
                continue;
            // A release by the layer: first drawn next frame, as the core's are. A particle
            // the layer retired is spawned afresh at the current origin.
            if (spawnsLeft > 0)
                --spawnsLeft;
            else
                --burstsLeft;
            if (retired_[i] != 0) {
                particles->current = p;
                initialise(particles, kSpawnKeepActive);
                retired_[i] = 0;
            }
            p->active = true;
            spawn(p, i);
            if (settings_.orbit)
                placeOnOrbit(p, i, particles->gravity);
            // Active after this frame: the core updates it in the next one.
            wasActive_[i] = 1;
            continue;
        }
        // A respawn by the core, or a release: the life it was rolled, not yet counted down.
        if (p->life == p->lifeSpan) {
            if (spawnsLeft <= 0) {
                // Not a spawn the emission allows: retired, its seed spent as without the keys.
                p->active = false;
                retired_[i] = 1;
                wasActive_[i] = 0;
                continue;
            }
            --spawnsLeft;
            spawn(p, i);
            if (settings_.orbit)
                placeOnOrbit(p, i, particles->gravity);
        } else if (settings_.orbit) {
            placeOnOrbit(p, i, particles->gravity);
        } else if (settings_.moves) {
            move(p, i);
        }
        if (wasActive_[i] == 0) {
            wasActive_[i] = 1;
            continue;
        }
        const AgedLook* found = settings_.ages ? agedLooks_.find(p->life, p->lifeSpan) : &unaged;
        const AgedLook& aged = found != nullptr ? *found : *agedLook(*p, &sampled);
        if (settings_.shaped) {
            writeShapedQuad(*p, i, particles->gravity, aged.sheetFrame, lookOf(settings_, *p, aged),
                            out);
            out += kVerticesPerQuad;
        } else {
            const DrawnLook k = lookOf(settings_, *p, aged);
            const float left = p->x - k.halfW;
            const float right = p->x + k.halfW;
            const float bottom = p->y - k.halfH;
            const float top = p->y + k.halfH;
            putCorner(out, left, bottom, p->z, 0.0f, 0.0f, k);
            putCorner(out + 1, left, top, p->z, 0.0f, 1.0f, k);
            putCorner(out + 2, right, top, p->z, 1.0f, 1.0f, k);
            putCorner(out + 3, right, bottom, p->z, 1.0f, 0.0f, k);
            out += kVerticesPerQuad;
        }
        wasActive_[i] = 1;
    }
    return static_cast<std::size_t>(out - scratch->data());
}

}  // namespace detail
}  // namespace Motewerk
