// tetra whose key handler runs out of memory on its first key: with it the page's tests show
// that a fault of the program itself, which nothing catches, is shown and ends the program.
#include <new>

#include "app/MainForm.h"

int main() {
    return RunMainForm([](TForm1& form) {
        form.OnKeyDown = [](TObject*, WORD&, TShiftState) { throw std::bad_alloc(); };
    });
}
