#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include <sys/mman.h>

// Asks for the memory of a large array to come in huge pages (2 MiB), where
// the system gives them on request: a big picture's arrays then take a
// few hundred page faults to fill instead of hundreds of thousands, which
// cost more than filling them. Only whole huge pages inside the block are
// asked for; a system without them ignores the request.
inline void preferHugePages(void* block, size_t bytes) {
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    if (bytes < 2 * kHugePage) return;
    const auto start = reinterpret_cast<uintptr_t>(block);
    const uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (start + bytes) & ~(kHugePage - 1);
    if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

// Leaves the elements of a vector uninitialised when it is sized: for
// arrays that are written whole right after, where zeroing them first would
// write every byte twice, on one thread, and take about as long as filling
// them. Large arrays come in huge pages where the system has them.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U>
    UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    T* allocate(size_t n) {
        T* block = std::allocator<T>::allocate(n);
        preferHugePages(block, n * sizeof(T));
        return block;
    }
    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
