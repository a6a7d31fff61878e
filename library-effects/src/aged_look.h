// What an emitter's look over life gives at one age, and a table of it for every age a particle
// of the emitter can have. A particle's age over life depends on its life and lifeSpan alone, two
// whole numbers, and the core rolls lifeSpan within the emitter's bounds: so the curves are
// sampled once per (lifeSpan, life) when the layer is made, and a frame reads the samples
// instead of scanning the stops. The entries are the very floats a direct sample gives.
#ifndef GLINTKIT_EFFECTS_AGED_LOOK_H
#define GLINTKIT_EFFECTS_AGED_LOOK_H

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Motewerk {
namespace detail {

// The look over life at one age: the curves' samples (a curve the emitter does not have leaves
// its member as it is) and the sheet's frame when the frame follows the age.
struct AgedLook {
    float r = 0.0f, g = 0.0f, b = 0.0f;
    float alpha = 1.0f;
    float size = 0.0f;
    float factor = 1.0f;
    std::int32_t sheetFrame = 0;
    float age = 0.0f;  // the age over life itself, for each particle's own variance
};

class AgedLookTable {
  public:
    // Entries at most: a table larger than this is not built and every age is sampled.
    static constexpr std::size_t kMaxEntries = 1u << 15;

    // Fills the table for the lifeSpans lowest..highest: lookAt(life, lifeSpan) gives the look of
    // one age. Nothing is built when the range is empty or needs more than kMaxEntries.
    template <typename LookAt>
    void build(std::int32_t lowest, std::int32_t highest, LookAt lookAt) {
        entries_.clear();
        rowStart_.clear();
        if (lowest < 1 || highest < lowest)
            return;
        std::size_t total = 1;
        for (std::int64_t span = lowest; span <= highest; ++span) {
            total += static_cast<std::size_t>(span);
            if (total > kMaxEntries)
                return;
        }
        lowest_ = lowest;
        highest_ = highest;
        entries_.reserve(total);
        // Entry 0: a life over (age 1), whatever the lifeSpan.
        entries_.push_back(lookAt(0, 0));
        for (std::int32_t span = lowest; span <= highest; ++span) {
            rowStart_.push_back(entries_.size());
            for (std::int32_t life = 1; life <= span; ++life)
                entries_.push_back(lookAt(life, span));
        }
    }

    // The look of a particle with these life and lifeSpan, or nullptr when the table has none.
    const AgedLook* find(std::int32_t life, std::int32_t lifeSpan) const {
        if (entries_.empty())
            return nullptr;
        if (life <= 0 || lifeSpan <= 0)
            return entries_.data();
        if (lifeSpan < lowest_ || lifeSpan > highest_ || life > lifeSpan)
            return nullptr;
        return entries_.data() + rowStart_[static_cast<std::size_t>(lifeSpan - lowest_)] +
               static_cast<std::size_t>(life - 1);
    }

  private:
    std::int32_t lowest_ = 0;
    std::int32_t highest_ = -1;
    std::vector<std::size_t> rowStart_;  // per lifeSpan, where its lives 1..lifeSpan start
    std::vector<AgedLook> entries_;
};

}  // namespace detail
}  // namespace Motewerk

#endif  // GLINTKIT_EFFECTS_AGED_LOOK_H
