// Blocks obtained from the global operator new and not yet returned, counted over the whole
// program: linking live_allocations.cpp into an executable replaces operator new and delete
// there, and the shared library's calls resolve to the replacements too.
#ifndef GLINTKIT_TESTS_LIVE_ALLOCATIONS_H
#define GLINTKIT_TESTS_LIVE_ALLOCATIONS_H

namespace glintkit_test {

long liveAllocations();

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_LIVE_ALLOCATIONS_H
