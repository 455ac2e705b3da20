// What happens on an X error or a lost X connection, instead of Xlib's defaults: one harmless
// error of SDL's own wake-up mechanism is ignored; a lost connection ends the program at once.
#pragma once

// Call before SDL starts its video subsystem; later calls do nothing.
void HandleX11Errors();
