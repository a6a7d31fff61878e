// Replacements of the plain forms of the global operator new and delete that count the blocks
// in use. They are replaced together, so that no block is freed by an allocator other than the
// one that made it, and kept in a file of their own, where no caller can inline them.
#include "live_allocations.h"

#include <cstdlib>
#include <new>

namespace {

long live = 0;

void* allocate(std::size_t size) noexcept {
    void* p = std::malloc(size == 0 ? 1 : size);
    if (p != nullptr)
        ++live;
    return p;
}

void release(void* p) noexcept {
    if (p == nullptr)
        return;
    --live;
    std::free(p);
}

}  // namespace

namespace glintkit_test {

long liveAllocations() {
    return live;
}

}  // namespace glintkit_test

void* operator new(std::size_t size) {
    if (void* p = allocate(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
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
