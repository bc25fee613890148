#pragma once

#include <cstddef>

// What the cached cell arrays, together with the grids they are made from,
// may take: half of the memory the system reports available now, so that
// a picture too big for this machine is drawn cell by cell instead of
// driving it into swap or the out-of-memory killer.
size_t arrayMemoryBudget();
