// Builds and shows the main form once, on whatever backend the executable links.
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
