#pragma once

// Readies the standard streams of a program that draws in a window. Any of
// descriptors 0, 1 and 2 that is closed is opened onto /dev/null: otherwise
// the next file or display connection opened takes its number, and console
// output written there would land in the picture file or the X connection.
// A write to a pipe whose reader has gone fails with EPIPE instead of ending
// the process. Call first in main, before anything opens a file; returns
// false if /dev/null cannot be opened.
bool readyStandardStreams();
