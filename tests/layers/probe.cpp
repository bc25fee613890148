// Compiled against one library's include folders to see which headers it
// can reach.
#include PROBE_HEADER
