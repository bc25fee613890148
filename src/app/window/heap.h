#pragma once

// Keeps memory the process frees for its next allocations instead of giving
// it back to the system at once. Mesa's software renderer allocates and frees
// a buffer of transformed vertices for every few hundred triangles; with the
// C library's default threshold each free at the top of the heap returns the
// pages, the next allocation faults them in again, and a filled frame of a
// big picture takes up to twice as long. Call before drawing anything.
void keepFreedHeap();
