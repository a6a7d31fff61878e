// Counts the calls of the global operator new, and the bytes asked for, while counting is on.
// Linking allocation_counter.cpp into an executable replaces operator new there; the shared
// library's allocations resolve to the replacement too.
#ifndef GLINTKIT_TESTS_ALLOCATION_COUNTER_H
#define GLINTKIT_TESTS_ALLOCATION_COUNTER_H

#include <cstdint>

namespace glintkit_support {

struct AllocationCount {
    std::int64_t calls;
    std::int64_t bytes;
};

// Starts counting from zero.
void startCountingAllocations();

// Stops counting and returns what was counted since the start.
AllocationCount stopCountingAllocations();

}  // namespace glintkit_support

#endif  // GLINTKIT_TESTS_ALLOCATION_COUNTER_H
