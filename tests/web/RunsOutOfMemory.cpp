// tetra whose key handler runs out of memory on its first key: with it the page's tests show
// that a fault of the program itself, which nothing catches, is shown and ends the program.
#include <new>

#include "app/Unit1.h"
#include "platform/Application.h"

int main() {
    try {
        Application->Initialize();
        Application->CreateForm(TForm1::ClassType(), &Form1);
        Form1->OnKeyDown = [](TObject*, WORD&, TShiftState) { throw std::bad_alloc(); };
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(&exception);
        return 1;
    }
    return 0;
}
