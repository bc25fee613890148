#pragma once

#include <cstddef>

// Linked into a test program, this replaces its operator new and delete so
// that tests can see what is allocated and make allocations fail.

// The bytes allocated through operator new and not yet freed, on every
// thread of the program.
size_t bytesAllocatedNow();

// While one lives, every operator new on the thread that made it throws
// std::bad_alloc, as it would in a process out of memory.
class AllocationsFailHere {
public:
    AllocationsFailHere();
    ~AllocationsFailHere();
    AllocationsFailHere(const AllocationsFailHere&) = delete;
    AllocationsFailHere& operator=(const AllocationsFailHere&) = delete;

private:
    bool saved_;
};
