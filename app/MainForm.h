// The main form built exactly as the entry function builds it: by the entry functions, and by
// the programs that drive it without a message loop (tetra-replay, the tests, the benchmarks).
#pragma once

#include "app/Unit1.h"

// The start-up of every program that has the main form: initialises the application and
// creates Form1 from its description (not shown yet).
void CreateMainForm();

// CreateMainForm, then shows the form, once per process; later calls return the same form.
TForm1* ShowMainForm();
