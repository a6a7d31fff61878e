// srand and rand of the page, in place of the WebAssembly C library's: the Linux generator
// (linux_rand.h). Linked into the page only; the native build keeps the platform's own.
#include <cstdlib>

#include "linux_rand.h"

namespace {

Motewerk::playground::LinuxRand generator;

}  // namespace

extern "C" {

void srand(unsigned int seed) {
    generator.reseed(seed);
}

int rand() {
    return generator.next();
}

}  // extern "C"
