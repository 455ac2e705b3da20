// The entry function: build the main form from its description and run its message loop.
// Command-line arguments are ignored. CreateMainForm starts the application first
// (Application->Initialize()), which starts the window backend: InitializeBackend in
// platform/WindowBackend.h, which says where each backend's start-up is.
#include "app/MainForm.h"
#include "platform/Application.h"

int main() {
    try {
        CreateMainForm();
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(&exception);
        // A failure must not be reported as success.
        return 1;
    }
    return 0;
}
