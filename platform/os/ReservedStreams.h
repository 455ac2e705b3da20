// Holding the standard streams' descriptors: one that was closed when the program started gets a
// placeholder, so that no file or connection the program opens later takes its number.
#pragma once

// Each of 0, 1 and 2 that is closed is given a placeholder that cannot be written (writes fail
// with EBADF, as on a closed one), so that no output file or display connection opened later
// is given its number and receives what was meant for it.
void ReserveStandardStreams();
