// The start-up floor: the least a program can do to show the main form's empty window under X.
// Open the display, create a window of the form's size, map it and, once it is exposed, put a
// shared-memory image of the background colour into it; then wait to be ended.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/Graphics.h"
#include "tools/FormSize.h"

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr || XShmQueryExtension(d) == False) {
        std::fprintf(stderr, "xlib-window: no display with MIT-SHM\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    Visual* visual = DefaultVisual(d, screen);
    const unsigned depth = static_cast<unsigned>(DefaultDepth(d, screen));
    // No background: the server paints nothing, so what shows first is our image.
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.event_mask = ExposureMask;
    const Window w = XCreateWindow(d, RootWindow(d, screen), TETRA_FORM_LEFT, TETRA_FORM_TOP,
                                   TETRA_FORM_WIDTH, TETRA_FORM_HEIGHT, 0, static_cast<int>(depth),
                                   InputOutput, visual, CWBackPixmap | CWEventMask, &a);
    XMapWindow(d, w);

    XShmSegmentInfo shm{};
    XImage* image = XShmCreateImage(d, visual, depth, ZPixmap, nullptr, &shm, TETRA_FORM_WIDTH,
                                    TETRA_FORM_HEIGHT);
    if (image == nullptr || image->bits_per_pixel != 32) {
        std::fprintf(stderr, "xlib-window: needs a 32-bit image format\n");
        return 1;
    }
    shm.shmid = shmget(
        IPC_PRIVATE,
        static_cast<std::size_t>(image->bytes_per_line) * static_cast<std::size_t>(image->height),
        IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = False;
    XShmAttach(d, &shm);
    XSync(d, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);  // gone with the last detach, however we end
    auto* pixels = reinterpret_cast<std::uint32_t*>(image->data);
    std::fill(pixels,
              pixels + static_cast<std::ptrdiff_t>(image->bytes_per_line / 4) * image->height,
              RgbToPixel(kDefaultButtonFace));

    XEvent e;
    while (XNextEvent(d, &e) == 0) {
        if (e.type == Expose && e.xexpose.count == 0) {
            XShmPutImage(d, w, DefaultGC(d, screen), image, 0, 0, 0, 0, TETRA_FORM_WIDTH,
                         TETRA_FORM_HEIGHT, False);
            XFlush(d);
        }
    }
    return 0;
}
