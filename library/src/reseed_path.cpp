// Which way frames and builds reseed: computed from the seed, once the computation has been
// found to match the platform's srand and rand, or one srand per spawn.
#include <cstdlib>
#include <cstring>

#include "spawn_rolls.h"

namespace Motewerk {
namespace {

// The computed path is chosen unless the environment or a call asks for the reference path.
enum class Choice { FromEnvironment, Computed, Reference };
Choice choice = Choice::FromEnvironment;

// The outcome of the first-use comparison: not run yet, matched, differed.
enum class Check { NotRun, Matched, Differed };
Check check = Check::NotRun;

bool referenceAskedByEnvironment() {
    const char* value = std::getenv("GLINTKIT_RESEED");
    return value != nullptr && std::strcmp(value, "reference") == 0;
}

// Compares the computed values with srand and rand on seeds around every edge of the seeding
// (0 read as 1, the largest positive word, the words read as negative, the two that are 0 and
// 2^31 - 2 modulo 2^31 - 1) and over more draws than the 31 computed as sums, so that the
// additions after them are compared too. Another C library, or a RAND_MAX other than 2^31 - 1,
// differs on the first value.
bool computedMatchesPlatform() {
    if (RAND_MAX != 2147483647)
        return false;
    constexpr unsigned int kSeeds[] = {
        0u,          1u,          2u,          3u,          41u,         12345u,      1000000u,
        2147483646u, 2147483647u, 2147483648u, 2147483649u, 2863311530u, 4294967294u, 4294967295u,
    };
    constexpr int kDraws[] = {1, 3, 31, 32, 40, 100};
    int round = 0;
    for (const unsigned int seed : kSeeds) {
        const int draws = kDraws[round++ % (sizeof(kDraws) / sizeof(kDraws[0]))];
        std::srand(seed);
        detail::SeededDraws computed(seed);
        for (int i = 0; i < draws; ++i) {
            if (computed.next() != std::rand())
                return false;
        }
    }
    return true;
}

}  // namespace

namespace detail {

bool computedDrawsUsable() {
    // The environment is read at every frame and build until a call chooses.
    if (choice == Choice::Reference ||
        (choice == Choice::FromEnvironment && referenceAskedByEnvironment()))
        return false;
    if (check == Check::NotRun)
        check = computedMatchesPlatform() ? Check::Matched : Check::Differed;
    return check == Check::Matched;
}

}  // namespace detail

void setReseedPath(ReseedPath path) {
    choice = path == ReseedPath::Reference ? Choice::Reference : Choice::Computed;
}

ReseedPath reseedPathInUse() {
    return detail::computedDrawsUsable() ? ReseedPath::Computed : ReseedPath::Reference;
}

}  // namespace Motewerk
