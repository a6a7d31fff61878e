// The pool of instances of one effect: loaded once, played again and again, finished instances
// reused in place.
#include <glintkit/effects.h>

#include <algorithm>
#include <new>

#include "vertex_batch.h"

namespace Motewerk {

// A capacity of 0 still gives a pool of one, and a request above kMaxPoolCapacity is cut down to
// it.
EffectPool::EffectPool(std::size_t capacity)
    : capacity_(std::clamp<std::size_t>(capacity, 1, kMaxPoolCapacity)),
      batch_(std::make_unique<detail::VertexBatch>()) {}

EffectPool::~EffectPool() = default;

bool EffectPool::load(const Effect& effect, const EffectPlayerOptions& options,
                      EffectError* error) {
    auto first = std::make_unique<EffectPlayer>();
    if (!first->load(effect, options, error))
        return false;
    // Filled beside the current instances, so a failed load leaves those playing as they were.
    std::vector<Instance> instances;
    try {
        // Room for the full capacity is taken here, so play() never makes the vector grow.
        instances.reserve(capacity_);
    } catch (const std::bad_alloc&) {
        if (error != nullptr) {
            *error = EffectError{"", 0, 0, "not enough memory for the pool's instances",
                                 EffectErrorKind::OutOfMemory};
        }
        return false;
    }
    instances.push_back(Instance{std::move(first), false});
    // Ends the players of the previous load; pointers that play() gave out for them dangle from
    // here on.
    instances_ = std::move(instances);
    return true;
}

// Reuses the first idle instance, which keeps its own seed, and builds another only when all are
// playing. Null when nothing is loaded, the pool is full or the build fails.
EffectPlayer* EffectPool::play() {
    if (instances_.empty())
        return nullptr;
    for (Instance& instance : instances_) {
        if (instance.playing)
            continue;
        // Idle since the load, or finished: played again from the start, in place.
        if (instance.player->frameNumber() > 0 || instance.player->stopped())
            instance.player->replay();
        instance.playing = true;
        return instance.player.get();
    }
    if (instances_.size() >= capacity_)
        return nullptr;
    const EffectPlayer& source = *instances_.front().player;
    // Instance n gets the first one's seed plus n strides: with seed 5 and two instances present,
    // 5 + 2 * kPoolSeedStride. Unsigned arithmetic wraps where signed overflow would be undefined.
    const std::int32_t seed =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(source.loadedSeed()) +
                                  static_cast<std::uint32_t>(instances_.size()) *
                                      static_cast<std::uint32_t>(kPoolSeedStride));
    try {
        auto player = std::make_unique<EffectPlayer>();
        // Shares the first player's effect and sprite textures; only the emitters and their layers
        // are built anew.
        if (!player->loadFrom(source, seed, nullptr))
            return nullptr;
        instances_.push_back(Instance{std::move(player), true});
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return instances_.back().player.get();
}

std::size_t EffectPool::advance(double seconds, EffectDraw draw) {
    std::size_t still = 0;
    for (Instance& instance : instances_) {
        if (!instance.playing)
            continue;
        // Lent for this call only: while it is set, frames not drawn for CoreProfile add their
        // corners to the batch instead of drawing them. A player advanced on its own afterwards
        // draws directly again.
        instance.player->batch_ = batch_.get();
        instance.player->advance(seconds, draw);
        instance.player->batch_ = nullptr;
        if (instance.player->finished())
            instance.playing = false;
        else
            ++still;
    }
    // Once, after the last instance, so that the corners of all of them are drawn together.
    batch_->drawAndClear();
    return still;
}

std::size_t EffectPool::playing() const {
    std::size_t count = 0;
    for (const Instance& instance : instances_)
        count += instance.playing ? 1 : 0;
    return count;
}

// Counts idle instances too, unlike playing().
std::size_t EffectPool::size() const {
    return instances_.size();
}

std::size_t EffectPool::capacity() const {
    return capacity_;
}

}  // namespace Motewerk
