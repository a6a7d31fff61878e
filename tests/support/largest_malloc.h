// Watching the C allocator: the largest single block that malloc, calloc or realloc was asked
// for while watching. Linking largest_malloc.cpp into an executable watches every caller in the
// process, the shared libraries included.
#ifndef GLINTKIT_TESTS_LARGEST_MALLOC_H
#define GLINTKIT_TESTS_LARGEST_MALLOC_H

#include <cstddef>

namespace glintkit_support {

// Starts watching, from a largest request of 0.
void startWatchingMalloc();

// Stops watching and returns the largest request seen since the start.
std::size_t stopWatchingMalloc();

}  // namespace glintkit_support

#endif  // GLINTKIT_TESTS_LARGEST_MALLOC_H
