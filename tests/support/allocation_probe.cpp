/*
 * Counts live heap bytes by keeping each block's size in front of it, where delete finds it again.
 * The total is atomic because blocks may be allocated and freed on different threads; the failure
 * switch is per thread, so others go on allocating.
 */
#include "support/allocation_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<size_t> allocated{0};
thread_local bool failing = false;

// Each block starts with its size, in a header that keeps the block as
// aligned as malloc's.
constexpr size_t kHeader = alignof(std::max_align_t);

}  // namespace

size_t bytesAllocatedNow() { return allocated.load(); }

// The former value is kept so that an inner one ending leaves an outer one still failing.
AllocationsFailHere::AllocationsFailHere() : saved_(failing) { failing = true; }
AllocationsFailHere::~AllocationsFailHere() { failing = saved_; }

void* operator new(size_t size) {
    if (failing) throw std::bad_alloc();
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<size_t*>(block) = size;
    allocated += size;
    return block + kHeader;
}

void operator delete(void* p) noexcept {
    if (!p) return;
    unsigned char* block = static_cast<unsigned char*>(p) - kHeader;
    allocated -= *reinterpret_cast<size_t*>(block);
    std::free(block);
}

void operator delete(void* p, size_t) noexcept { operator delete(p); }
