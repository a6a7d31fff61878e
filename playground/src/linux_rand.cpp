// The additive feedback generator of linux_rand.h.
#include "linux_rand.h"

namespace Motewerk {
namespace playground {

void LinuxRand::reseed(unsigned int seed) {
    if (seed == 0)
        seed = 1;
    // The seed as the signed 32-bit word the state holds; the congruential steps divide it
    // with truncation toward zero.
    std::int32_t word = static_cast<std::int32_t>(seed);
    state_[0] = static_cast<std::uint32_t>(word);
    for (int i = 1; i < kDegree; ++i) {
        const std::int64_t hi = word / 127773;
        const std::int64_t lo = word % 127773;
        std::int64_t next = 16807 * lo - 2836 * hi;
        if (next < 0)
            next += 2147483647;
        word = static_cast<std::int32_t>(next);
        state_[i] = static_cast<std::uint32_t>(word);
    }
    front_ = kSeparation;
    rear_ = 0;
    for (int i = 0; i < 10 * kDegree; ++i)
        next();
}

int LinuxRand::next() {
    state_[front_] += state_[rear_];
    const int result = static_cast<int>(state_[front_] >> 1);
    front_ = (front_ + 1) % kDegree;
    rear_ = (rear_ + 1) % kDegree;
    return result;
}

}  // namespace playground
}  // namespace Motewerk
