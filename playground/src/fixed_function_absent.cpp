// WebGL 2 has no fixed-function pipeline. The core's GL 1.1 drawing, the effects layer's GL 1.1
// arrays and loadTGA are linked into the page (the effects library refers to them) but never
// called there: the page plays through the player's core-profile draw and decodes its sprites
// with decodeTGAStream (or the browser's image decoder), which make no GL call. Emscripten
// supplies failing stand-ins for some GL 1.1 entry points; these are the ones it lacks, failing
// the same way (the player asks a sprite texture its size only when it loaded the sprites
// itself, which the page never has it do).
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

// The player's frame reaches the core's GL 1.1 frames and the layer's GL 1.1 arrays for the
// other draws; the page's frames take the core-profile one.
void glEnd() {
    fixedFunctionCalled("glEnd");
}

void glVertex2f(float, float) {
    fixedFunctionCalled("glVertex2f");
}

void glTexCoord2f(float, float) {
    fixedFunctionCalled("glTexCoord2f");
}

void glColor4f(float, float, float, float) {
    fixedFunctionCalled("glColor4f");
}

void glPushMatrix() {
    fixedFunctionCalled("glPushMatrix");
}

void glPopMatrix() {
    fixedFunctionCalled("glPopMatrix");
}

void glTranslatef(float, float, float) {
    fixedFunctionCalled("glTranslatef");
}

void glPushAttrib(unsigned int) {
    fixedFunctionCalled("glPushAttrib");
}

void glPopAttrib() {
    fixedFunctionCalled("glPopAttrib");
}

void glEnableClientState(unsigned int) {
    fixedFunctionCalled("glEnableClientState");
}

void glDisableClientState(unsigned int) {
    fixedFunctionCalled("glDisableClientState");
}

void glTexCoordPointer(int, unsigned int, int, const void*) {
    fixedFunctionCalled("glTexCoordPointer");
}

void glColorPointer(int, unsigned int, int, const void*) {
    fixedFunctionCalled("glColorPointer");
}

}  // extern "C"
