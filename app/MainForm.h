// The main form built exactly as the entry function builds it: by the entry functions, and by
// the programs that drive it without a message loop (tetra-replay, the tests, the benchmarks).
#pragma once

#include "app/Unit1.h"

// The start-up of every program that has the main form: initialises the application and
// creates Form1 from its description (not shown yet).
void CreateMainForm();

// CreateMainForm, then shows the form, once per process; later calls return the same form.
TForm1* ShowMainForm();

// The entry function's whole run, callable so that the test programs start as the program
// does: CreateMainForm, then adjust (a test program's own key handler, say), then the message
// loop, with an escaping platform Exception shown to the user. Returns the exit code: 0 once
// the loop ends, 1 after a shown Exception.
int RunMainForm(void (*adjust)(TForm1& form) = nullptr);
