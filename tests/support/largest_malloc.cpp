// Under AddressSanitizer the sanitizer owns malloc and reports every allocation to a hook.
// Otherwise this file defines malloc, calloc and realloc, which the dynamic linker then binds
// for the whole process, and passes each request on to the C library's own allocator, so the
// blocks stay interchangeable with its free.
#include "largest_malloc.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define GLINTKIT_WATCH_WITH_SANITIZER_HOOK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLINTKIT_WATCH_WITH_SANITIZER_HOOK 1
#endif
#endif

namespace {

// Plain atomics: they work before main and from any thread, and allocate nothing.
std::atomic<bool> watching{false};
std::atomic<std::size_t> largest{0};

void note(std::size_t size) {
    if (!watching.load(std::memory_order_relaxed))
        return;
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (size > seen && !largest.compare_exchange_weak(seen, size, std::memory_order_relaxed)) {
    }
}

}  // namespace

#if defined(GLINTKIT_WATCH_WITH_SANITIZER_HOOK)

// Declared here: the sanitizer's own header does not come with every compiler.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void*));

namespace {

void onMalloc(const volatile void*, std::size_t size) {
    note(size);
}

void onFree(const volatile void*) {}

[[maybe_unused]] const int hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);

}  // namespace

#else

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

void* malloc(std::size_t size) noexcept {
    note(size);
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    // A product that wraps is refused by the C library all the same; the request is large.
    std::size_t total = 0;
    note(__builtin_mul_overflow(count, size, &total) ? static_cast<std::size_t>(-1) : total);
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
    note(size);
    return __libc_realloc(block, size);
}
}

#endif

namespace glintkit_support {

void startWatchingMalloc() {
    largest.store(0, std::memory_order_relaxed);
    watching.store(true, std::memory_order_seq_cst);
}

std::size_t stopWatchingMalloc() {
    watching.store(false, std::memory_order_seq_cst);
    return largest.load(std::memory_order_relaxed);
}

}  // namespace glintkit_support
