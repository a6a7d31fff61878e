// The two GL contexts of the benchmarks: the compatibility context the fixed-function calls
// draw in, and a 3.3 core-profile context for the core-profile renderer, each with its own
// 640 x 480 framebuffer object. Switching makes one of them current on this thread.
#ifndef GLINTKIT_BENCH_CONTEXTS_H
#define GLINTKIT_BENCH_CONTEXTS_H

namespace glintkit_bench {

// Notes the current context as the compatibility one; called once it is made.
void rememberCompatContext();

// Makes the compatibility context current again, when one was remembered.
void makeCompatCurrent();

// Makes the core-profile context current, creating it on first use. Ends the program when it
// cannot be made.
void makeCoreCurrent();

}  // namespace glintkit_bench

#endif  // GLINTKIT_BENCH_CONTEXTS_H
