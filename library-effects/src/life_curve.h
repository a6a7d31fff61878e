// A curve or a gradient of stops (EffectStops) in the form a frame reads quickly: the ages, the
// values and the slope from each stop to the next as floats, so that one sample is a short scan
// of the ages and one multiply and add per component. sampleStops computes with the same
// float steps, so the two give the same values.
#ifndef GLINTKIT_EFFECTS_LIFE_CURVE_H
#define GLINTKIT_EFFECTS_LIFE_CURVE_H

#include <glintkit/effects.h>

#include <cstddef>
#include <vector>

namespace Motewerk {
namespace detail {

// The slope from one stop's value to the next one's; 0 between stops of one age (a step).
inline float stopSlope(float from, float to, float fromAt, float toAt) {
    return toAt > fromAt ? (to - from) / (toAt - fromAt) : 0.0f;
}

// Where age (within 0 to 1) falls: the last stop at or before it, found from the first.
template <typename AtOf>
std::size_t stopBefore(std::size_t count, float age, AtOf atOf) {
    std::size_t k = 0;
    while (k + 1 < count && atOf(k + 1) <= age)
        ++k;
    return k;
}

class LifeCurve {
  public:
    LifeCurve() = default;
    explicit LifeCurve(const EffectStops& stops) {
        for (std::size_t k = 0; k < stops.size(); ++k) {
            at_.push_back(stops[k].at);
            for (int c = 0; c < 3; ++c) {
                const std::size_t n = static_cast<std::size_t>(c);
                value_.push_back(stops[k].value[n]);
                slope_.push_back(k + 1 < stops.size()
                                     ? stopSlope(stops[k].value[n], stops[k + 1].value[n],
                                                 stops[k].at, stops[k + 1].at)
                                     : 0.0f);
            }
        }
    }

    bool empty() const { return at_.empty(); }

    // The first N components of the value at age (from 0 to 1) into out.
    template <int N>
    void sample(float age, float* out) const {
        const std::size_t count = at_.size();
        const float* at = at_.data();
        const std::size_t k = stopBefore(count, age, [at](std::size_t i) { return at[i]; });
        const float* value = value_.data() + 3 * k;
        if (k + 1 == count || age <= at[k]) {
            for (int c = 0; c < N; ++c)
                out[c] = value[c];
            return;
        }
        const float* slope = slope_.data() + 3 * k;
        const float along = age - at[k];
        for (int c = 0; c < N; ++c)
            out[c] = value[c] + slope[c] * along;
    }

  private:
    std::vector<float> at_;
    std::vector<float> value_;  // three per stop
    std::vector<float> slope_;  // three per stop, to the next one
};

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_LIFE_CURVE_H
