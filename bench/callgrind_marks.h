// Marks around the code callgrind counts (run with --instr-atstart=no); nothing without
// valgrind's header.
#ifndef GLINTKIT_BENCH_CALLGRIND_MARKS_H
#define GLINTKIT_BENCH_CALLGRIND_MARKS_H

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#endif  // GLINTKIT_BENCH_CALLGRIND_MARKS_H
