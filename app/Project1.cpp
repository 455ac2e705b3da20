// The entry function: build the main form from its description and run its message loop, an
// escaping error shown to the user (RunMainForm, app/MainForm.cpp). Command-line arguments are
// ignored. Creating the main form starts the application first (Application->Initialize()),
// which starts the window backend: InitializeBackend in platform/WindowBackend.h, which says
// where each backend's start-up is.
#include "app/MainForm.h"

int main() {
    return RunMainForm();
}
