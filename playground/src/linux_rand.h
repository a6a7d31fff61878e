// The random generator of the Linux C library, so that the page rolls what a native program
// rolls. The library draws every random value with srand and rand; Emscripten's C library has a
// generator of its own, under which the same effect and spawn counter would give another
// picture than glintkit-render gives natively.
#ifndef GLINTKIT_PLAYGROUND_LINUX_RAND_H
#define GLINTKIT_PLAYGROUND_LINUX_RAND_H

#include <cstdint>

namespace Motewerk {
namespace playground {

// An additive feedback generator of 31 words with taps 31 and 3, seeded by a multiplicative
// congruential sequence and run 310 steps in: the algorithm glibc's srand and rand use (its
// default TYPE_3 state). Values are 0 ... 2^31 - 1.
class LinuxRand {
  public:
    explicit LinuxRand(unsigned int seed = 1) { reseed(seed); }
    void reseed(unsigned int seed);
    int next();

  private:
    static constexpr int kDegree = 31;
    static constexpr int kSeparation = 3;
    std::uint32_t state_[kDegree];
    int front_;
    int rear_;
};

}  // namespace playground
}  // namespace Motewerk

#endif  // GLINTKIT_PLAYGROUND_LINUX_RAND_H
