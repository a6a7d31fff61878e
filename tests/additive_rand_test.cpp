// The core's copy of the C library's default generator, stepped and computed from the seed,
// against this platform's srand and rand.
#include <gtest/gtest.h>

#include <cstdlib>

#include "additive_rand.h"

namespace {

using Motewerk::detail::AdditiveRand;
using Motewerk::detail::SeededDraws;

// 0 (taken as 1), the spawn counter's first values, the largest positive word, the words read
// as negative (the counter wraps into them), and the two that are 0 and 2^31 - 2 modulo
// 2^31 - 1 when read as signed words.
constexpr unsigned int kSeeds[] = {0u,          1u,          2u,          51u,
                                   12345u,      2147483646u, 2147483647u, 2147483648u,
                                   2147483649u, 3000000000u, 4294967294u, 4294967295u};

TEST(AdditiveRand, BothFormsDrawWhatThisPlatformsRandDraws) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the generator is the GNU C library's; this C library has another";
#else
    for (const unsigned int seed : kSeeds) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        AdditiveRand stepped(seed);
        SeededDraws computed(seed);
        // Past the 31 values computed as sums, well into those computed by additions.
        for (int i = 0; i < 1000; ++i) {
            const int expected = std::rand();
            ASSERT_EQ(stepped.next(), expected) << "value " << i;
            ASSERT_EQ(computed.next(), expected) << "value " << i;
        }
        EXPECT_EQ(computed.drawn(), 1000u);
    }
#endif
}

TEST(AdditiveRand, AReseedStartsTheSequenceAgain) {
    AdditiveRand stepped(7);
    SeededDraws computed(7);
    for (int i = 0; i < 40; ++i) {
        stepped.next();
        computed.next();
    }
    stepped.reseed(51);
    computed.reseed(51);
    EXPECT_EQ(computed.drawn(), 0u);
    AdditiveRand fresh(51);
    for (int i = 0; i < 40; ++i) {
        const int expected = fresh.next();
        EXPECT_EQ(stepped.next(), expected);
        EXPECT_EQ(computed.next(), expected);
    }
}

}  // namespace
