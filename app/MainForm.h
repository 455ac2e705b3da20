// The main form built exactly as the entry function builds it, for the programs that drive it
// without a message loop: tetra-replay, the tests and the benchmarks.
#pragma once

#include "app/Unit1.h"

// Initialises the application, creates Form1 from its description and shows it, once per
// process; later calls return the same form.
TForm1* ShowMainForm();
