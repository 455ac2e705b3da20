// Builds and shows the main form once, on whatever backend the executable links, and runs the
// program from its start to its end.
#include "app/MainForm.h"

#include "platform/Application.h"

void CreateMainForm() {
    Application->Initialize();
    Application->CreateForm(TForm1::ClassType(), &Form1);
}

TForm1* ShowMainForm() {
    if (Form1 == nullptr) {
        CreateMainForm();
        Form1->Show();
    }
    return Form1;
}

int RunMainForm(void (*adjust)(TForm1& form)) {
    try {
        CreateMainForm();
        if (adjust != nullptr) {
            adjust(*Form1);
        }
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(&exception);
        // A failure must not be reported as success.
        return 1;
    }
    return 0;
}
