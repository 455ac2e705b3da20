// The offscreen window's event source: events queued here are what its message loop delivers,
// in order; when the queue is empty the loop ends. Its presents can be watched.
#pragma once

#include <functional>

#include "platform/WindowBackend.h"

void QueueOffscreenEvent(const WindowEvent& event);
// Forgets every event not yet delivered.
void ClearOffscreenEvents();

// Called with each present of every offscreen window from now on; an empty function stops it.
using PresentWatcher = std::function<void(const PixelBuffer& pixels, PixelRect changed)>;
void WatchOffscreenPresents(PresentWatcher watcher);
