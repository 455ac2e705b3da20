// tetra whose key handler fails on the first key and is tetra's own after that: with it the
// window tests show that a fault in a handler is shown in a box and the window goes on.
#include <utility>

#include "app/MainForm.h"
#include "platform/Application.h"

int main() {
    try {
        CreateMainForm();
        Form1->OnKeyDown = [failed = false](TObject* sender, WORD& key, TShiftState shift) mutable {
            if (!std::exchange(failed, true)) {
                throw Exception("the first key fails");
            }
            Form1->FormKeyDown(sender, key, shift);
        };
        Application->Run();
    } catch (Exception& exception) {
        Application->ShowException(&exception);
        return 1;
    }
    return 0;
}
