// WebGL 2 has no fixed-function pipeline. The core's GL 1.1 drawing and loadTGA are linked into
// the page (the effects library refers to them) but never called there: the page draws through
// the core-profile renderer and decodes its sprites with decodeTGAStream, which makes no GL
// call. Emscripten supplies failing stand-ins for most GL 1.1 entry points; these are the ones it
// lacks, failing the same way (the player asks a sprite texture its size only when it loaded the
// sprites itself, which the page never has it do).
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fixedFunctionCalled(const char* name) {
    std::fprintf(stderr, "%s: fixed-function GL is not available in WebGL 2\n", name);
    std::abort();
}

}  // namespace

extern "C" {

void glPushClientAttrib(unsigned int) {
    fixedFunctionCalled("glPushClientAttrib");
}

void glPopClientAttrib() {
    fixedFunctionCalled("glPopClientAttrib");
}

void glGetTexLevelParameteriv(unsigned int, int, unsigned int, int*) {
    fixedFunctionCalled("glGetTexLevelParameteriv");
}

}  // extern "C"
