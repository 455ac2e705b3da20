// tetra whose key handler fails on the first key and is tetra's own after that: with it the
// window and page tests show that a fault in a handler is shown and the program goes on.
#include <utility>

#include "app/MainForm.h"
#include "platform/SysUtils.h"

int main() {
    return RunMainForm([](TForm1& form) {
        form.OnKeyDown = [failed = false](TObject* sender, WORD& key, TShiftState shift) mutable {
            if (!std::exchange(failed, true)) {
                throw Exception("the first key fails");
            }
            Form1->FormKeyDown(sender, key, shift);
        };
    });
}
