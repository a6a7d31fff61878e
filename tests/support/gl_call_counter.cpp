/*
 * Counts GL calls by defining the entry points in this program. Each definition records its own
 * name in one shared set of counts, then forwards to the next definition in the lookup order, so
 * drawing still happens. A single macro list produces both the definitions and a table of their
 * addresses, which keeps the two in step; glBindTexture is added by hand to both. Counts build up
 * until they are reset, so a reset belongs before the calls to be measured. Separately, the loaded
 * glintkit library's ELF file is searched for the gl functions it imports.
 */
#include "gl_call_counter.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

namespace glintkit_test {
namespace {

// What was recorded since the last reset. A name is absent from calls until its first use;
// boundTextures keeps the arguments of glBindTexture in call order, repeats and zeros included.
struct Counts {
    std::map<std::string, int> calls;
    std::vector<unsigned> boundTextures;
};

// Built on first use, so a GL call made while other static objects are still being constructed
// finds it ready.
Counts& counts() {
    static Counts c;
    return c;
}

// operator[] starts a new name at zero, so its first call leaves 1.
void count(const char* entryPoint) {
    ++counts().calls[entryPoint];
}

// The next definition after this executable's in the lookup order: the GL library's.
template <typename F>
F realEntryPoint(const char* name) {
    // RTLD_NEXT starts the search after the object holding this code. An ordinary lookup could
    // find the counting definition again, which would then call itself without end.
    void* f = dlsym(RTLD_NEXT, name);
    if (f == nullptr) {
        // Without a target the forwarding call would go through a null pointer, so the run ends
        // here and names the function that was not found.
        std::fprintf(stderr, "gl_call_counter: no real %s to forward to\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(f);
}

}  // namespace
}  // namespace glintkit_test

// X(result, name, parameters, arguments) for every counted entry point but glBindTexture, whose
// texture name is also recorded. The list holds the fixed-function calls a particle library can
// make: drawing, matrices, attributes, client arrays, textures, state queries.
#define GLINTKIT_COUNTED_GL_CALLS(X)                                                             \
    X(void, glBegin, (GLenum mode), (mode))                                                      \
    X(void, glEnd, (void), ())                                                                   \
    X(void, glVertex2f, (GLfloat x, GLfloat y), (x, y))                                          \
    X(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                            \
    X(void, glTexCoord2f, (GLfloat s, GLfloat t), (s, t))                                        \
    X(void, glColor4f, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))               \
    X(void, glColor4ub, (GLubyte r, GLubyte g, GLubyte b, GLubyte a), (r, g, b, a))              \
    X(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                          \
    X(void, glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                              \
    X(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))       \
    X(void, glLoadIdentity, (void), ())                                                          \
    X(void, glLoadMatrixf, (const GLfloat* m), (m))                                              \
    X(void, glMultMatrixf, (const GLfloat* m), (m))                                              \
    X(void, glMatrixMode, (GLenum mode), (mode))                                                 \
    X(void, glPushMatrix, (void), ())                                                            \
    X(void, glPopMatrix, (void), ())                                                             \
    X(void, glPushAttrib, (GLbitfield mask), (mask))                                             \
    X(void, glPopAttrib, (void), ())                                                             \
    X(void, glPushClientAttrib, (GLbitfield mask), (mask))                                       \
    X(void, glPopClientAttrib, (void), ())                                                       \
    X(void, glEnable, (GLenum cap), (cap))                                                       \
    X(void, glDisable, (GLenum cap), (cap))                                                      \
    X(void, glBlendFunc, (GLenum s, GLenum d), (s, d))                                           \
    X(void, glEnableClientState, (GLenum cap), (cap))                                            \
    X(void, glDisableClientState, (GLenum cap), (cap))                                           \
    X(void, glVertexPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* p),         \
      (size, type, stride, p))                                                                   \
    X(void, glColorPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* p),          \
      (size, type, stride, p))                                                                   \
    X(void, glTexCoordPointer, (GLint size, GLenum type, GLsizei stride, const GLvoid* p),       \
      (size, type, stride, p))                                                                   \
    X(void, glInterleavedArrays, (GLenum format, GLsizei stride, const GLvoid* p),               \
      (format, stride, p))                                                                       \
    X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei n), (mode, first, n))               \
    X(void, glDrawElements, (GLenum mode, GLsizei n, GLenum type, const GLvoid* indices),        \
      (mode, n, type, indices))                                                                  \
    X(void, glGenTextures, (GLsizei n, GLuint * names), (n, names))                              \
    X(void, glDeleteTextures, (GLsizei n, const GLuint* names), (n, names))                      \
    X(void, glTexImage2D,                                                                        \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,          \
       GLint border, GLenum format, GLenum type, const GLvoid* pixels),                          \
      (target, level, internalFormat, width, height, border, format, type, pixels))              \
    X(void, glTexParameterf, (GLenum target, GLenum name, GLfloat value), (target, name, value)) \
    X(void, glTexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))   \
    X(void, glTexEnvf, (GLenum target, GLenum name, GLfloat value), (target, name, value))       \
    X(void, glTexEnvi, (GLenum target, GLenum name, GLint value), (target, name, value))         \
    X(void, glPixelStorei, (GLenum name, GLint value), (name, value))                            \
    X(GLenum, glGetError, (void), ())                                                            \
    X(void, glGetIntegerv, (GLenum name, GLint * values), (name, values))                        \
    X(void, glGetFloatv, (GLenum name, GLfloat * values), (name, values))                        \
    X(void, glGetBooleanv, (GLenum name, GLboolean * values), (name, values))                    \
    X(GLboolean, glIsEnabled, (GLenum cap), (cap))                                               \
    X(void, glFlush, (void), ())                                                                 \
    X(void, glFinish, (void), ())

// For the entry (void, glEnable, (GLenum cap), (cap)) this gives a function glEnable that counts
// "glEnable" and ends in return real(cap). The static looks the real function up once, on the
// first call. The same return line serves void entries, since C++ lets a void function return a
// void expression. C linkage keeps the name unmangled, so that it can stand in for the GL
// library's symbol.
#define GLINTKIT_DEFINE_COUNTED(result, name, parameters, arguments)                         \
    extern "C" result name parameters {                                                      \
        static const auto real = glintkit_test::realEntryPoint<result(*) parameters>(#name); \
        glintkit_test::count(#name);                                                         \
        return real arguments;                                                               \
    }

// Expanded at global scope, which is why the macro qualifies the helpers with glintkit_test.
GLINTKIT_COUNTED_GL_CALLS(GLINTKIT_DEFINE_COUNTED)

extern "C" void glBindTexture(GLenum target, GLuint texture) {
    static const auto real =
        glintkit_test::realEntryPoint<void (*)(GLenum, GLuint)>("glBindTexture");
    // Recorded before forwarding, so the texture is noted whether or not GL accepts the bind.
    glintkit_test::count("glBindTexture");
    glintkit_test::counts().boundTextures.push_back(texture);
    real(target, texture);
}

namespace glintkit_test {
namespace {

// The address is held as void* so that functions of different signatures fit in one table.
struct Definition {
    const char* name;
    void* address;
};

// Ends in a comma, so the expanded entries run on into the glBindTexture one that closes the
// table. The :: picks the global function from inside this namespace.
#define GLINTKIT_LIST_COUNTED(result, name, parameters, arguments) \
    Definition{#name, reinterpret_cast<void*>(&::name)},

const std::vector<Definition>& definitions() {
    static const std::vector<Definition> all = {
        GLINTKIT_COUNTED_GL_CALLS(GLINTKIT_LIST_COUNTED)
            Definition{"glBindTexture", reinterpret_cast<void*>(&::glBindTexture)}};
    return all;
}

// The capital after gl tells glBegin from a name such as glintkit_x. For the bare string "gl",
// name[2] is the terminator, which fails the range test.
bool isGlEntryPoint(const char* name) {
    return std::strncmp(name, "gl", 2) == 0 && name[2] >= 'A' && name[2] <= 'Z';
}

template <typename T>
bool readAt(const std::vector<char>& file, std::size_t offset, T* out) {
    // The first test keeps the subtraction from wrapping round. With 100 bytes and offset 96, 4
    // are left, so an 8-byte read is refused.
    if (offset > file.size() || file.size() - offset < sizeof(T))
        return false;
    // Copied rather than read through a cast pointer, because the offset may not suit T's
    // alignment.
    std::memcpy(out, file.data() + offset, sizeof(T));
    return true;
}

// Undefined gl* symbols of every SHT_DYNSYM section of a 64-bit ELF file held in memory.
std::vector<std::string> undefinedGlSymbols(const std::vector<char>& file) {
    std::vector<std::string> names;
    Elf64_Ehdr header;
    // Anything but a 64-bit ELF file, an empty buffer included, gives an empty list rather than an
    // error.
    if (!readAt(file, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        return names;
    }
    // Section headers start at e_shoff and are spaced by the entry size the file itself states.
    auto section = [&](std::size_t index, Elf64_Shdr* out) {
        return readAt(file, header.e_shoff + index * header.e_shentsize, out);
    };
    for (std::size_t i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr symbols;
        Elf64_Shdr strings;
        // Only dynamic symbol tables are searched, as they hold what the loader has to resolve.
        // Their sh_link is the index of the section with the symbols' names.
        if (!section(i, &symbols) || symbols.sh_type != SHT_DYNSYM ||
            symbols.sh_entsize != sizeof(Elf64_Sym) || !section(symbols.sh_link, &strings)) {
            continue;
        }
        // An Elf64_Sym takes 24 bytes, so a table of 240 bytes holds 10 symbols.
        for (std::size_t s = 0; s < symbols.sh_size / sizeof(Elf64_Sym); ++s) {
            Elf64_Sym symbol;
            // SHN_UNDEF marks a symbol that the library refers to but does not define, which makes
            // it an import.
            if (!readAt(file, symbols.sh_offset + s * sizeof(Elf64_Sym), &symbol) ||
                symbol.st_shndx != SHN_UNDEF || symbol.st_name >= strings.sh_size) {
                continue;
            }
            const char* name = file.data() + strings.sh_offset + symbol.st_name;
            if (isGlEntryPoint(name))
                names.emplace_back(name);
        }
    }
    return names;
}

}  // namespace

// Both records are cleared together, so counts and textures cover the same stretch of calls.
void resetGlCalls() {
    counts().calls.clear();
    counts().boundTextures.clear();
}

int glCalls(const std::string& entryPoint) {
    // Uses find, as operator[] would add an entry for each name asked about. Zero means either
    // that the function was not called or that its name is not a counted one.
    const auto found = counts().calls.find(entryPoint);
    return found == counts().calls.end() ? 0 : found->second;
}

// Binds are included: two glBindTexture calls and one glDrawArrays make 3.
int totalGlCalls() {
    int total = 0;
    for (const auto& entry : counts().calls)
        total += entry.second;
    return total;
}

std::vector<unsigned> boundTextureNames() {
    // Returns a copy, which a later reset leaves untouched.
    return counts().boundTextures;
}

std::vector<std::string> countedEntryPoints() {
    std::vector<std::string> names;
    for (const Definition& d : definitions())
        names.emplace_back(d.name);
    return names;
}

// Gives null for a name outside the table, so a caller can tell an uncounted function from a
// counted one.
void* countingDefinition(const std::string& entryPoint) {
    for (const Definition& d : definitions()) {
        if (entryPoint == d.name)
            return d.address;
    }
    return nullptr;
}

std::vector<std::string> libraryGlImports() {
    std::string path;
    // The callback has to be a plain function pointer, so the lambda captures nothing and gets
    // path through the void pointer. Returning 1 ends the walk at the first match; 0 moves on to
    // the next loaded object.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            const char* name = info->dlpi_name;
            if (name == nullptr || std::strstr(name, "libglintkit.so") == nullptr)
                return 0;
            *static_cast<std::string*>(found) = name;
            return 1;
        },
        &path);
    // No loaded object's name matched, as when the library is linked in statically.
    if (path.empty())
        return {};
    // If the file cannot be opened the buffer stays empty, and the ELF check then gives an empty
    // list.
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)),
                                 std::istreambuf_iterator<char>());
    return undefinedGlSymbols(file);
}

}  // namespace glintkit_test
