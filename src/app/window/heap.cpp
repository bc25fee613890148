#include "app/window/heap.h"

#include <malloc.h>

void keepFreedHeap() {
    // Far above what a frame's transient buffers come to, far below what
    // the grids and cached cells of a big picture hold for good.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
}
