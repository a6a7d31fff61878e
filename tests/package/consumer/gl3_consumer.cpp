// A program that uses only the installed core-profile renderer, none of the core's calls, as a
// program does before it has a window: a projection, and a renderer that cannot be made without
// a current context. Linked with --as-needed, as Debian's compiler links by default, it does not
// name the core library itself: the renderer must find the core on its own.
#include <glintkit/gl3.h>

#include <cstdio>

int main() {
    float projection[16];
    Motewerk::WriteGl3OrthoProjection(0, 640, 0, 480, projection);
    if (projection[0] != 2.0f / 640 || projection[15] != 1.0f) {
        std::fprintf(stderr, "unexpected projection: %g %g\n", projection[0], projection[15]);
        return 1;
    }
    Motewerk::Gl3Renderer* renderer = nullptr;
    Motewerk::Gl3Error error;
    if (Motewerk::CreateGl3Renderer(&renderer, &error) != Motewerk::kGl3ResultFailed ||
        renderer != nullptr) {
        std::fprintf(stderr, "a renderer was made without a context\n");
        return 1;
    }
    std::puts("consumer done");
    return 0;
}
