// Keeps one harmless X error, which SDL's own wake-up mechanism can cause, from ending the
// program through Xlib's default error handler.
#pragma once

// Call before SDL starts its video subsystem; later calls do nothing.
void TolerateLateWakeUps();
