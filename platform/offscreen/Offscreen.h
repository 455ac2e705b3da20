// The offscreen window's event source: events queued here are what its message loop delivers,
// in order; when the queue is empty the loop ends.
#pragma once

#include "platform/WindowBackend.h"

void QueueOffscreenEvent(const WindowEvent& event);
// Forgets every event not yet delivered.
void ClearOffscreenEvents();
