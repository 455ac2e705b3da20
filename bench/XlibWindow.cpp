// The start-up floor: the least a program can do to show the main form's empty window under X,
// on raw Xlib. Open the display, create a window of the form's size, map it and, once it is
// exposed, put a shared-memory image of the background colour into it; then wait to be ended.
// As the full floor it does, besides, what the program must for its window to be a desktop's
// window: its caption as UTF-8 and in the legacy encoding, its class, the close protocol, its
// place and size as hints, its process id, its icon, key and focus events, and the keyboard
// mapping read for its keys. --background has the server paint the window's background before
// the image comes, as the program does.
//
//   xlib-window --bare                the floor alone
//   xlib-window [--background] CAPTION  the full floor, with the form's caption (UTF-8)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <langinfo.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/Graphics.h"
#include "tools/FormSize.h"

namespace {

// The icon's side: the program's icon is this size.
constexpr int kIconSide = 32;

// What the program must tell the server and the window manager besides its picture.
void DescribeWindow(Display* d, Window w, char* caption) {
    // The legacy caption is the caption in the locale's encoding, which the C library's
    // character type gives: UTF-8, as the program makes it.
    if (std::setlocale(LC_CTYPE, "") == nullptr ||
        std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0) {
        std::setlocale(LC_CTYPE, "C.UTF-8");
    }
    XSizeHints size{};
    size.flags = USPosition | PSize;
    size.x = TETRA_FORM_LEFT;
    size.y = TETRA_FORM_TOP;
    size.width = TETRA_FORM_WIDTH;
    size.height = TETRA_FORM_HEIGHT;
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    char name[] = "xlib-window";
    XClassHint type{name, name};
    // WM_NAME (the legacy caption), WM_CLIENT_MACHINE, WM_LOCALE_NAME, WM_NORMAL_HINTS, WM_HINTS
    // and WM_CLASS.
    Xutf8SetWMProperties(d, w, caption, nullptr, nullptr, 0, &size, &hints, &type);

    const char* names[] = {"WM_DELETE_WINDOW", "_NET_WM_PID", "_NET_WM_ICON", "_NET_WM_NAME",
                           "UTF8_STRING"};
    Atom atoms[5];
    XInternAtoms(d, const_cast<char**>(names), 5, False, atoms);
    XChangeProperty(d, w, atoms[3], atoms[4], 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(caption),
                    static_cast<int>(std::strlen(caption)));
    XSetWMProtocols(d, w, &atoms[0], 1);
    const long pid = getpid();
    XChangeProperty(d, w, atoms[1], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    std::vector<long> icon(2 + kIconSide * kIconSide, 0xFF000000L | RgbToPixel(kDefaultButtonFace));
    icon[0] = icon[1] = kIconSide;
    XChangeProperty(d, w, atoms[2], XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()),
                    static_cast<int>(icon.size()));

    int first = 0, last = 0, perKey = 0;
    XDisplayKeycodes(d, &first, &last);
    XFree(XGetKeyboardMapping(d, static_cast<KeyCode>(first), last - first + 1, &perKey));
}

}  // namespace

int main(int argc, char** argv) {
    const bool bare = argc == 2 && std::strcmp(argv[1], "--bare") == 0;
    const bool background = argc == 3 && std::strcmp(argv[1], "--background") == 0;
    if (!bare && !background && argc != 2) {
        std::fprintf(stderr, "usage: xlib-window --bare | [--background] CAPTION\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr || XShmQueryExtension(d) == False) {
        std::fprintf(stderr, "xlib-window: no display with MIT-SHM\n");
        return 1;
    }
    const int screen = DefaultScreen(d);
    Visual* visual = DefaultVisual(d, screen);
    const unsigned depth = static_cast<unsigned>(DefaultDepth(d, screen));
    // No background unless asked for: the server paints nothing, so what shows first is the image.
    XSetWindowAttributes a{};
    a.background_pixmap = None;
    a.background_pixel = RgbToPixel(kDefaultButtonFace);
    a.event_mask = ExposureMask | (bare ? 0 : KeyPressMask | FocusChangeMask);
    const Window w =
        XCreateWindow(d, RootWindow(d, screen), TETRA_FORM_LEFT, TETRA_FORM_TOP, TETRA_FORM_WIDTH,
                      TETRA_FORM_HEIGHT, 0, static_cast<int>(depth), InputOutput, visual,
                      (background ? CWBackPixel : CWBackPixmap) | CWEventMask, &a);
    if (!bare) {
        DescribeWindow(d, w, argv[argc - 1]);
    }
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
