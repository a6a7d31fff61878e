// Replacing the global operator new and delete to see what a program allocates: the blocks in
// use at any moment, and the calls and bytes asked for while counting is on. Linking
// allocation_counter.cpp into an executable replaces every form of the operators there, and the
// shared library's allocations resolve to the replacements too.
#ifndef GLINTKIT_TESTS_ALLOCATION_COUNTER_H
#define GLINTKIT_TESTS_ALLOCATION_COUNTER_H

#include <cstdint>

namespace glintkit_support {

// Blocks obtained from operator new and not yet returned, counted over the whole program.
long liveAllocations();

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
