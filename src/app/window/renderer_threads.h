#pragma once

#include <cstdint>
#include <string>

// Mesa's software renderer (llvmpipe) draws on one thread per core by
// default, and each costs address space (a stack, a heap arena, its tile
// buffers): under a limit on the address space, as `ulimit -v` sets, too
// many of them make the context fail half made, which Mesa does not survive.
// Under a limit on the user's processes (RLIMIT_NPROC, which counts every
// thread), a renderer that starts some of its threads and not the others
// waits for them for ever at the first frame.

// What the renderer takes, measured on Mesa 22: the context and its driver
// without threads, and each thread.
constexpr uint64_t kRendererContextBytes = uint64_t{128} << 20;
constexpr uint64_t kRendererThreadBytes = uint64_t{160} << 20;
// Kept free for the rest of the run: frames, a reload's grid and GDAL.
constexpr uint64_t kRunReserveBytes = uint64_t{256} << 20;
// The stack the renderer's compiler needs, on the caller's thread and on
// the renderer's, whose stacks the limit sizes too: under 48 KiB it
// overflows; a margin above that.
constexpr uint64_t kRendererStackBytes = uint64_t{256} << 10;
// Threads kept for the viewer's own workers: a reload, a solid, a save.
constexpr uint64_t kWorkerThreads = 3;

// How many threads the renderer may start under a limit of limit bytes of
// address space, of which used are in use, on a machine of cores: 0 draws
// on the caller's thread alone; -1 when not even that fits.
int rendererThreadsThatFit(uint64_t limit, uint64_t used, int cores);

// How many it may start under a limit of limit processes of the user, of
// which running run now: none when that leaves no more than the workers'.
int rendererThreadsThatStart(uint64_t limit, uint64_t running, int cores);

// Before the GL context is made: false, with reason, under a stack limit
// (as `ulimit -s` sets) below what the renderer needs.
bool stackFitsRenderer(std::string& reason);

// Before the GL context is made, unless LP_NUM_THREADS is set already, sets
// it to the cores the process may use (grid/usable_cores.h), which Mesa
// would otherwise take from the whole machine, or under a finite
// address-space or process limit to the threads that fit and can start.
// Returns false, with reason, when the renderer does not fit at all.
bool sizeRendererThreads(std::string& reason);
