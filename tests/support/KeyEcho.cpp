// tetra that also writes each key its form receives to stdout as "KEY SHIFT ALT CTRL" (the
// virtual-key code, then 1 or 0 for each modifier held), then handles it as tetra does: with it
// the window tests compare the codes of real key events with the virtual-key table.
#include <cstdio>

#include "app/MainForm.h"

int main() {
    return RunMainForm([](TForm1& form) {
        form.OnKeyDown = [](TObject* sender, WORD& key, TShiftState shift) {
            std::printf("%u %d %d %d\n", static_cast<unsigned>(key),
                        shift.Contains(ssShift) ? 1 : 0, shift.Contains(ssAlt) ? 1 : 0,
                        shift.Contains(ssCtrl) ? 1 : 0);
            std::fflush(stdout);
            Form1->FormKeyDown(sender, key, shift);
        };
    });
}
