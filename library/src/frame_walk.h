// The update half of a frame, shared by every frame call: one walk of the pool in list order.
#ifndef GLINTKIT_FRAME_WALK_H
#define GLINTKIT_FRAME_WALK_H

#include <cstddef>

#include "internal.h"
#include "spawn_rolls.h"

// The walk is written once for every frame call, and each call's visit keeps its own state
// (where the next quad goes) in registers only when the walk is inlined into the call.
#if defined(__GNUC__)
#define GLINTKIT_FRAME_INLINE inline __attribute__((always_inline))
#else
#define GLINTKIT_FRAME_INLINE inline
#endif

namespace Motewerk {
namespace detail {

using FrameWrites = PortableWrites;
#include "frame_walk_body.h"

}  // namespace detail
}  // namespace Motewerk

// The same walk again, every function of it compiled for AVX2 (so that it can inline the
// AVX2 writes), under its own names: call it only where the processor has AVX2.
#if GLINTKIT_FRAME_AVX2
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace Motewerk {
namespace detail {
namespace avx2 {

using FrameWrites = Avx2Writes;
#include "frame_walk_body.h"

}  // namespace avx2
}  // namespace detail
}  // namespace Motewerk
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

#endif  // GLINTKIT_FRAME_WALK_H
