// The key-to-pixels floor: a raw Xlib window of the pictures' size that, on each key, puts the
// rectangle the key changes from the next of the program's two F2 pictures, held in MIT-SHM
// images made beforehand (one XShmPutImage, then XFlush): the least a program can do to show
// the new picture. Until the first key it shows the background, put whole on each Expose.
//   xlib-same-rect-window FIRST.png SECOND.png
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "bench/Pictures.h"

namespace {

XImage* SharedImage(Display* d, Visual* visual, unsigned depth, int width, int height,
                    XShmSegmentInfo& shm) {
    XImage* image = XShmCreateImage(d, visual, depth, ZPixmap, nullptr, &shm,
                                    static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (image == nullptr || image->bits_per_pixel != 32 || image->bytes_per_line != width * 4) {
        std::fprintf(stderr, "xlib-same-rect-window: needs a 32-bit image format\n");
        return nullptr;
    }
    shm.shmid = shmget(IPC_PRIVATE, static_cast<std::size_t>(image->bytes_per_line) * height,
                       IPC_CREAT | 0600);
    shm.shmaddr = image->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
    shm.readOnly = True;
    XShmAttach(d, &shm);
    XSync(d, False);
    shmctl(shm.shmid, IPC_RMID, nullptr);  // gone with the last detach, however we end
    return image;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: xlib-same-rect-window FIRST.png SECOND.png\n");
        return 2;
    }
    const KeyPictures k = ReadKeyPictures(argv[1], argv[2], "xlib-same-rect-window");
    const int width = k.pictures[0].width;
    const int height = k.pictures[0].height;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr || XShmQueryExtension(d) == False) {
        std::fprintf(stderr, "xlib-same-rect-window: no display with MIT-SHM\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    Visual* visual = DefaultVisual(d, screen);
    const auto depth = static_cast<unsigned>(DefaultDepth(d, screen));
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.event_mask = ExposureMask | KeyPressMask;
    const Window w = XCreateWindow(d, RootWindow(d, screen), 0, 0, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, static_cast<int>(depth),
                                   InputOutput, visual, CWBackPixmap | CWEventMask, &a);
    XShmSegmentInfo shm[3]{};
    XImage* images[3] = {};
    for (int i = 0; i < 3; ++i) {
        images[i] = SharedImage(d, visual, depth, width, height, shm[i]);
        if (images[i] == nullptr) {
            return 1;
        }
        auto* const to = reinterpret_cast<std::uint32_t*>(images[i]->data);
        if (i < 2) {
            std::copy(k.pictures[i].pixels.begin(), k.pictures[i].pixels.end(), to);
        } else {
            std::fill(to, to + static_cast<std::ptrdiff_t>(width) * height, k.background);
        }
    }
    XMapWindow(d, w);
    const GC gc = DefaultGC(d, screen);
    int shown = 2;  // the background
    XEvent e;
    while (XNextEvent(d, &e) == 0) {
        if (e.type == Expose && e.xexpose.count == 0) {
            XShmPutImage(d, w, gc, images[shown], 0, 0, 0, 0, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), False);
            XFlush(d);
        } else if (e.type == KeyPress) {
            shown = shown == 0 ? 1 : 0;
            const Rect& r = k.changed;
            XShmPutImage(d, w, gc, images[shown], r.left, r.top, r.left, r.top,
                         static_cast<unsigned>(r.width), static_cast<unsigned>(r.height), False);
            XFlush(d);
        }
    }
    return 0;
}
