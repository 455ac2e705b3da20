// The entry function: build the main form from its description and run its message loop, an
// escaping error shown to the user (RunMainForm, app/MainForm.cpp). Command-line arguments are
// ignored.
#include "app/MainForm.h"

int main() {
    return RunMainForm();
}
