// The entry function: build the main form from its description and run its message loop.
// Command-line arguments are ignored.
#include "app/Unit1.h"
#include "platform/Application.h"

int main() {
    try {
        Application->Initialize();
        Application->CreateForm(TForm1::ClassType(), &Form1);
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(&exception);
        // A failure must not be reported as success.
        return 1;
    }
    return 0;
}
