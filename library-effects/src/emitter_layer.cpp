// The effects layer's frame of one emitter: the core's frame, then the spawn and motion
// modifiers on the records, then the layer's vertices.
#include "emitter_layer.h"

#include <glintkit/effect_schema.h>

#include <cmath>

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

}  // namespace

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
    return s;
}

bool usesLayer(const EffectEmitter& emitter) {
    return findEmitterVersion(emitter, nullptr) >= 2;
}

EmitterLayer::EmitterLayer(const EffectEmitter& emitter, std::int32_t seed, std::size_t index)
    : settings_(readLayerSettings(emitter)), randomKey_(emitterRandomKey(seed, index)) {}

void EmitterLayer::restart(const Particles& particles) {
    spawns_ = 0;
    std::size_t length = 0;
    for (const Particle* p = particles.head; p != nullptr; p = p->next)
        ++length;
    wasActive_.assign(length, 0);
}

// The speed the core rolled, scaled, turned and flipped; the position moved into the area.
void EmitterLayer::spawn(Particle* p) {
    const SpawnRandom random(randomKey_, spawns_++);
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
    p->vx = static_cast<float>(vx);
    p->vy = static_cast<float>(vy);
    if (settings_.shape != AreaShape::Point) {
        const Offset offset = areaOffset(settings_, random);
        p->x = static_cast<float>(p->x + offset.x);
        p->y = static_cast<float>(p->y + offset.y);
    }
}

// Acceleration, then drag on y by the core's rule for x: taken from a positive speed, then
// given back to a speed that is (now) negative.
void EmitterLayer::move(Particle* p) const {
    p->vx += settings_.accelerationX;
    p->vy += settings_.accelerationY;
    if (p->vy > 0.0f)
        p->vy -= settings_.dragY;
    if (p->vy < 0.0f)
        p->vy += settings_.dragY;
}

std::size_t EmitterLayer::frame(Particles* particles, std::vector<LayerVertex>* scratch) {
    GenerateParticleQuads(nullptr, 0, particles);
    if (scratch->size() < wasActive_.size() * kVerticesPerQuad)
        scratch->resize(wasActive_.size() * kVerticesPerQuad);
    std::size_t i = 0;
    LayerVertex* out = scratch->data();
    for (Particle* p = particles->head; p != nullptr && i < wasActive_.size(); p = p->next, ++i) {
        if (!p->active) {
            wasActive_[i] = 0;
            continue;
        }
        // A respawn by the core, or a release: the life it was rolled, not yet counted down.
        if (p->life == p->lifeSpan)
            spawn(p);
        else if (settings_.moves)
            move(p);
        if (wasActive_[i] != 0) {
            const float halfW = static_cast<float>(p->width) / 2.0f;
            const float halfH = static_cast<float>(p->height) / 2.0f;
            const float left = p->x - halfW;
            const float right = p->x + halfW;
            const float bottom = p->y - halfH;
            const float top = p->y + halfH;
            out[0] = {left, bottom, p->z, 0.0f, 0.0f, p->r, p->g, p->b, p->a};
            out[1] = {left, top, p->z, 0.0f, 1.0f, p->r, p->g, p->b, p->a};
            out[2] = {right, top, p->z, 1.0f, 1.0f, p->r, p->g, p->b, p->a};
            out[3] = {right, bottom, p->z, 1.0f, 0.0f, p->r, p->g, p->b, p->a};
            out += kVerticesPerQuad;
        }
        wasActive_[i] = 1;
    }
    return static_cast<std::size_t>(out - scratch->data());
}

}  // namespace detail
}  // namespace Motewerk
