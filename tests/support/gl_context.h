#pragma once

// Opens the viewer's window on a private Xvfb server and makes its GL
// context current, for the whole test program. Call before any GL; later
// calls do nothing.
void ensureGlWindow();
