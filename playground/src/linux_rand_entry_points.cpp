// srand and rand of the page, in place of the WebAssembly C library's: the Linux C library's
// default generator, which the core keeps (additive_rand.h), so that the page rolls what a
// native program rolls. Linked into the page only; the native build keeps the platform's own.
#include <cstdlib>

#include "additive_rand.h"

namespace {

Motewerk::detail::AdditiveRand generator;

}  // namespace

extern "C" {

void srand(unsigned int seed) {
    generator.reseed(seed);
}

int rand() {
    return generator.next();
}

}  // extern "C"
