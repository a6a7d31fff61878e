// Preloaded into the demonstration program (LD_PRELOAD) to count its frames: wraps
// SDL_GL_SwapBuffers and prints "swaps per second: N" on standard error every two seconds.
// Used by scripts/bench.sh sdl-frame-rate; it measures, it does not change what the program does.
#include <dlfcn.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kSpan{2};

void (*realSwap)() = nullptr;
Clock::time_point spanStart;
long swaps = 0;

}  // namespace

extern "C" __attribute__((visibility("default"))) void SDL_GL_SwapBuffers() {
    if (realSwap == nullptr) {
        realSwap = reinterpret_cast<void (*)()>(dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers"));
        spanStart = Clock::now();
    }
    realSwap();
    ++swaps;
    const Clock::time_point now = Clock::now();
    if (now - spanStart >= kSpan) {
        const double seconds = std::chrono::duration<double>(now - spanStart).count();
        std::fprintf(stderr, "swaps per second: %.0f\n", swaps / seconds);
        std::fflush(stderr);
        swaps = 0;
        spanStart = now;
    }
}
