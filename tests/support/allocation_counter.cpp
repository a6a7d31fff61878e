// Every form of the global allocation and deallocation functions, replaced together so that
// whatever form a caller allocates with, malloc and free are what the memory meets and no block
// is freed by an allocator other than the one that made it. They stay in a file of their own,
// where no caller can inline them.
#include "allocation_counter.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> live{0};
std::atomic<bool> counting{false};
std::atomic<std::int64_t> calls{0};
std::atomic<std::int64_t> bytes{0};

// The size is the one the caller asked for, taken before any rounding and before the allocation is
// tried. A request for 0 bytes therefore adds one call and no bytes, and a request that then fails
// is still counted.
void count(std::size_t size) {
    if (counting.load(std::memory_order_relaxed)) {
        calls.fetch_add(1, std::memory_order_relaxed);
        bytes.fetch_add(static_cast<std::int64_t>(size), std::memory_order_relaxed);
    }
}

// Runs whether or not counting is on, so the live total covers blocks made before a count began.
// Null is left out because a failed request has no later release to balance it.
void* obtained(void* p) noexcept {
    if (p != nullptr)
        live.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void* allocate(std::size_t size) noexcept {
    count(size);
    // malloc(0) may return null, which orThrow would report as out of memory, so an empty request
    // takes one byte.
    return obtained(std::malloc(size == 0 ? 1 : size));
}

void* allocateAligned(std::size_t size, std::align_val_t alignment) noexcept {
    count(size);
    // posix_memalign refuses an alignment smaller than a pointer. With 8-byte pointers, 4 is
    // raised to 8 while 64 stays as it is.
    const std::size_t align = std::max(static_cast<std::size_t>(alignment), sizeof(void*));
    void* p = nullptr;
    // Failure shows in the return value, not in p. Blocks obtained this way may go to free, so
    // release serves the aligned and the plain forms alike.
    return obtained(posix_memalign(&p, align, size == 0 ? 1 : size) == 0 ? p : nullptr);
}

void release(void* p) noexcept {
    // Deleting null is legal, and since obtained never counted it, it must not lower the live
    // total.
    if (p == nullptr)
        return;
    live.fetch_sub(1, std::memory_order_relaxed);
    std::free(p);
}

void* orThrow(void* p) {
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new[](std::size_t size) {
    return orThrow(allocate(size));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return orThrow(allocateAligned(size, a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return orThrow(allocateAligned(size, a));
}
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocateAligned(size, a);
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    release(p);
}

namespace glintkit_support {

long liveAllocations() {
    return live.load();
}

void startCountingAllocations() {
    // The totals are cleared before the flag goes up, so that no allocation counted after that
    // point is wiped out. The flag is shared by the whole program, so allocations from other
    // threads count too.
    calls = 0;
    bytes = 0;
    counting = true;
}

AllocationCount stopCountingAllocations() {
    counting = false;
    return {calls.load(), bytes.load()};
}

}  // namespace glintkit_support
