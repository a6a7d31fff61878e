// Drives one emitter through arbitrary configurations and a few hundred frames of pool
// operations without drawing. Every value the input gives goes in as it is, except where a
// random roll would need a huge number of draws to finish (a range whose upper end is far from
// zero and whose width is tiny); those are narrowed so that one roll stays short.
#include <fuzzer/FuzzedDataProvider.h>
#include <glintkit/glintkit.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "internal.h"

namespace {

using Motewerk::Particle;
using Motewerk::Particles;

constexpr int kSteps = 300;
constexpr std::int32_t kMaxPoolSize = 64;
// Expected number of rand() draws one roll may take.
constexpr std::int64_t kMaxDrawsPerRoll = 64;

// A roll draws from 1..upper until it reaches lower (at most upper), so it takes
// upper / (upper - lower + 1) draws on average; a lower bound that would take more than
// kMaxDrawsPerRoll is lowered to the highest one that does not.
std::int64_t boundedLower(std::int64_t upper, std::int64_t lower) {
    const std::int64_t reached = lower > upper ? upper : lower;
    if (upper < 1 || reached <= 1 || upper / (upper - reached + 1) <= kMaxDrawsPerRoll) {
        return lower;
    }
    return upper - upper / kMaxDrawsPerRoll;
}

// Life roll: an upper bound below minLife rolls on minLife itself, which takes minLife draws;
// such an unsound pair is kept unsound with a small minLife.
void boundLife(std::int32_t* maxLife, std::int32_t* minLife) {
    if (*minLife < 1)
        return;
    if (*maxLife < *minLife) {
        if (*minLife > kMaxDrawsPerRoll)
            *minLife = 1 + *minLife % kMaxDrawsPerRoll;
        return;
    }
    *minLife = static_cast<std::int32_t>(boundedLower(*maxLife, *minLife));
}

// Speed roll on one axis, on the negated bounds when the upper one is negative; a lower bound
// past the upper one rolls on the upper one, and the negation of INT32_MIN is INT32_MAX.
void boundSpeed(std::int32_t* upper, std::int32_t* lower) {
    if (*upper == 0)
        return;
    const std::int64_t sign = *upper < 0 ? -1 : 1;
    std::int64_t u = sign * std::int64_t{*upper};
    const std::int64_t l = sign * std::int64_t{*lower};
    if (u > std::numeric_limits<std::int32_t>::max())
        u = std::numeric_limits<std::int32_t>::max();
    if (l > u && u > kMaxDrawsPerRoll) {
        // Unsound, and kept so: the roll then needs to hit u exactly.
        *upper = static_cast<std::int32_t>(sign * (1 + u % kMaxDrawsPerRoll));
        return;
    }
    *lower = static_cast<std::int32_t>(sign * boundedLower(u, l));
}

struct Configuration {
    std::int32_t maxLife, minLife, particleCount, maxSize, drag;
    float gravity, alpha;
    Motewerk::particleOrigin origin;
    Motewerk::particleColor red, green, blue;
    Motewerk::particleVelocity maxVelocity, minVelocity;
    bool userFlag;
};

Configuration readConfiguration(FuzzedDataProvider& in) {
    Configuration c{};
    c.maxLife = in.ConsumeIntegral<std::int32_t>();
    c.minLife = in.ConsumeIntegral<std::int32_t>();
    c.particleCount = in.ConsumeIntegralInRange<std::int32_t>(-2, kMaxPoolSize);
    c.maxSize = in.ConsumeIntegral<std::int32_t>();
    c.drag = in.ConsumeIntegral<std::int32_t>();
    c.gravity = in.ConsumeFloatingPoint<float>();
    c.alpha = in.ConsumeFloatingPoint<float>();
    c.origin = {in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>(),
                in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>()};
    c.red = {in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>()};
    c.green = {in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>()};
    c.blue = {in.ConsumeFloatingPoint<float>(), in.ConsumeFloatingPoint<float>()};
    c.maxVelocity = {in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>()};
    c.minVelocity = {in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>()};
    c.userFlag = in.ConsumeBool();
    boundLife(&c.maxLife, &c.minLife);
    boundSpeed(&c.maxVelocity.x, &c.minVelocity.x);
    boundSpeed(&c.maxVelocity.y, &c.minVelocity.y);
    return c;
}

void initFrom(const Configuration& c, Particles* particles) {
    Motewerk::InitParticle(c.maxLife, c.minLife, c.particleCount, c.gravity, c.maxSize, c.origin,
                           c.red, c.green, c.blue, c.alpha, c.maxVelocity, c.minVelocity, c.drag,
                           c.userFlag, particles);
}

// Stores a configuration straight into the members, sound or not, as a caller may.
void setByHand(const Configuration& c, Particles* particles) {
    particles->maxLife = c.maxLife;
    particles->minLife = c.minLife;
    particles->maxSize = c.maxSize;
    particles->gravity = c.gravity;
    particles->alpha = c.alpha;
    particles->drag = static_cast<float>(c.drag) / 1000.0f;
    particles->origin = c.origin;
    particles->red = c.red;
    particles->green = c.green;
    particles->blue = c.blue;
    particles->maxVelocity = c.maxVelocity;
    particles->minVelocity = c.minVelocity;
}

// The frame of GenerateParticle without its drawing.
void frame(Particles* particles) {
    if (particles->head == nullptr)
        return;
    Motewerk::detail::updateActive(particles, [] {});
    Motewerk::detail::emitNext(particles);
}

// current at the particle of the given index, or null past the end.
void pointAt(Particles* particles, int index) {
    particles->current = particles->head;
    for (int i = 0; i < index && particles->current != nullptr; ++i) {
        particles->current = particles->current->next;
    }
}

void step(FuzzedDataProvider& in, Particles* particles) {
    switch (in.ConsumeIntegralInRange<int>(0, 11)) {
        case 0:
        default:
            frame(particles);
            break;
        case 1:
            Motewerk::reset(particles, Motewerk::kResetFromHead);
            break;
        case 2:
            pointAt(particles, in.ConsumeIntegralInRange<int>(0, kMaxPoolSize + 1));
            Motewerk::reset(particles,
                            in.ConsumeBool() ? Motewerk::kResetCurrent : in.ConsumeIntegral<int>());
            break;
        case 3:
            pointAt(particles, in.ConsumeIntegralInRange<int>(0, kMaxPoolSize + 1));
            Motewerk::initialise(particles, in.ConsumeIntegral<int>());
            break;
        case 4:
            Motewerk::DeleteParticle(particles);
            break;
        case 5:
            Motewerk::ReInitParticle(particles);
            break;
        case 6:
            initFrom(readConfiguration(in), particles);
            break;
        case 7:
            // A direct spawn on members no configuration check has seen.
            setByHand(readConfiguration(in), particles);
            pointAt(particles, in.ConsumeIntegralInRange<int>(0, kMaxPoolSize + 1));
            if (in.ConsumeBool()) {
                Motewerk::initialise(particles, Motewerk::kSpawnKeepActive);
            } else {
                Motewerk::resetMainCode(particles);
            }
            break;
        case 8:
            pointAt(particles, in.ConsumeIntegralInRange<int>(0, kMaxPoolSize + 1));
            if (Particle* p = particles->current) {
                p->life = in.ConsumeIntegral<std::int32_t>();
                p->lifeSpan = in.ConsumeIntegral<std::int32_t>();
                p->vx = in.ConsumeFloatingPoint<float>();
                p->vy = in.ConsumeFloatingPoint<float>();
                p->a = in.ConsumeFloatingPoint<float>();
                p->active = in.ConsumeBool();
                Motewerk::UpdateParticle(particles);
            }
            break;
        case 9:
            particles->emitInterval = in.ConsumeFloatingPoint<float>();
            particles->emitCounter = in.ConsumeIntegral<std::int32_t>();
            break;
        case 10: {
            Particles copy(*particles);
            frame(&copy);
            *particles = copy;
            break;
        }
        case 11: {
            const Particles& same = *particles;
            *particles = same;
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // InitParticle and ReInitParticle announce every build on standard output.
    if (std::freopen("/dev/null", "w", stdout) == nullptr)
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider in(data, size);
    Particles particles;
    initFrom(readConfiguration(in), &particles);
    // Once the input is used up every step is a frame.
    for (int i = 0; i < kSteps; ++i)
        step(in, &particles);
    return 0;
}
