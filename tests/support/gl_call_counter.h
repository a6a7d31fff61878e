// Counting the GL calls of a test executable. Linking gl_call_counter.cpp into a test defines
// the usual GL entry points (glBegin, glBindTexture, ...) in the executable itself. The dynamic
// linker looks symbols up in the executable before any shared library, so the calls that
// libglintkit.so makes through its PLT reach these definitions too; each one counts the call
// and forwards it to the real entry point of the GL library (dlsym with RTLD_NEXT).
#ifndef GLINTKIT_TESTS_GL_CALL_COUNTER_H
#define GLINTKIT_TESTS_GL_CALL_COUNTER_H

#include <string>
#include <vector>

namespace glintkit_test {

// Forgets every call counted so far.
void resetGlCalls();

// Calls of the named entry point since the last reset, whoever made them.
int glCalls(const std::string& entryPoint);

// Calls of all counted entry points together since the last reset.
int totalGlCalls();

// The texture names passed to glBindTexture since the last reset, in call order.
std::vector<unsigned> boundTextureNames();

// Every entry point this executable counts.
std::vector<std::string> countedEntryPoints();

// The address the counting definition of an entry point has in this executable, or null when
// the entry point is not counted.
void* countingDefinition(const std::string& entryPoint);

// The GL entry points libglintkit.so imports: the undefined gl* symbols of its dynamic symbol
// table, read from the file the process loaded it from. Empty when the file cannot be read.
std::vector<std::string> libraryGlImports();

}  // namespace glintkit_test

#endif  // GLINTKIT_TESTS_GL_CALL_COUNTER_H
