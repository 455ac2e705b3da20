// Builds and shows the main form once, on whatever backend the executable links.
#include "app/MainForm.h"

#include "platform/Application.h"

TForm1* ShowMainForm() {
    if (Form1 == nullptr) {
        Application->Initialize();
        Application->CreateForm(TForm1::ClassType(), &Form1);
        Form1->Show();
    }
    return Form1;
}
