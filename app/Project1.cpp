// The entry function: build the main form from its description and run its message loop.
// Command-line arguments are ignored.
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
