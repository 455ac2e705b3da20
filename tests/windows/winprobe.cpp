// Test helper for the Windows window tests, run under wine beside the program: asks the system
// itself about the program's window and executable.
//
//   winprobe frame            outer rectangle, then client rectangle in screen coordinates:
//                             "LEFT TOP WIDTH HEIGHT CLIENTLEFT CLIENTTOP CLIENTWIDTH CLIENTHEIGHT"
//   winprobe dpi              the window's DPI awareness: unaware, system or per-monitor
//   winprobe button-face      GetSysColor(COLOR_BTNFACE) as RRGGBB
//   winprobe icon EXE         the icon resource MAINICON as the system loads it at 32x32:
//                             one line a row of AARRGGBB words
//   winprobe icon-sizes EXE   the sizes of the images in the icon resource MAINICON, one a line
//   winprobe version EXE      the version resource as the system reads it: "FILEVERSION a.b.c.d",
//                             then "NAME=VALUE" for each string of the U.S. English block
//   winprobe manifest EXE     the text of the manifest resource (1)
//   winprobe show minimise|restore    shows the window so, as the taskbar would; prints
//                             "iconic" or "normal" as the system then sees it
//   winprobe size WIDTH HEIGHT resizes the outer rectangle, as dragging the frame would
//   winprobe invalidate        makes the system repaint the whole window, as after a change of
//                             the display's settings (wine, like Windows' desktop composition,
//                             keeps a window's pixels when it is uncovered)
#define _WIN32_WINNT 0x0A00  // the DPI awareness queries of Windows 10
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The program's window, once it exists (up to 5 s).
HWND FindProgramWindow() {
    for (int i = 0; i < 100; ++i) {
        if (HWND w = FindWindowW(L"TetraWindow", nullptr)) {
            return w;
        }
        Sleep(50);
    }
    std::fprintf(stderr, "winprobe: no window of class TetraWindow\n");
    std::exit(1);
}

int Frame() {
    HWND w = FindProgramWindow();
    RECT outer{};
    RECT client{};
    GetWindowRect(w, &outer);
    GetClientRect(w, &client);
    POINT origin{0, 0};
    ClientToScreen(w, &origin);
    std::printf("%ld %ld %ld %ld %ld %ld %ld %ld\n", outer.left, outer.top,
                outer.right - outer.left, outer.bottom - outer.top, origin.x, origin.y,
                client.right, client.bottom);
    return 0;
}

int Dpi() {
    HWND w = FindProgramWindow();
    switch (GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(w))) {
        case DPI_AWARENESS_UNAWARE:
            std::puts("unaware");
            break;
        case DPI_AWARENESS_SYSTEM_AWARE:
            std::puts("system");
            break;
        case DPI_AWARENESS_PER_MONITOR_AWARE:
            std::puts("per-monitor");
            break;
        default:
            std::puts("invalid");
            break;
    }
    return 0;
}

int Icon(const char* exe) {
    HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        std::fprintf(stderr, "winprobe: cannot load %s\n", exe);
        return 1;
    }
    auto icon = static_cast<HICON>(LoadImageW(module, L"MAINICON", IMAGE_ICON, 32, 32, 0));
    ICONINFO info{};
    if (icon == nullptr || !GetIconInfo(icon, &info) || info.hbmColor == nullptr) {
        std::fprintf(stderr, "winprobe: no 32x32 colour icon MAINICON in %s\n", exe);
        return 1;
    }
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 32;
    bi.bmiHeader.biHeight = -32;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(32 * 32);
    HDC dc = GetDC(nullptr);
    const int rows = GetDIBits(dc, info.hbmColor, 0, 32, pixels.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (rows != 32) {
        std::fprintf(stderr, "winprobe: cannot read the icon's pixels\n");
        return 1;
    }
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            std::printf("%s%08lX", x == 0 ? "" : " ", pixels[static_cast<std::size_t>(y * 32 + x)]);
        }
        std::printf("\n");
    }
    return 0;
}

HMODULE LoadAsData(const char* exe) {
    HMODULE module = LoadLibraryExA(exe, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr) {
        std::fprintf(stderr, "winprobe: cannot load %s\n", exe);
        std::exit(1);
    }
    return module;
}

// The icon group's directory as it is stored in a resource: a header, then 14-byte entries.
#pragma pack(push, 2)
struct GroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bits;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

int IconSizes(const char* exe) {
    HMODULE module = LoadAsData(exe);
    HRSRC group = FindResourceW(module, L"MAINICON", reinterpret_cast<LPCWSTR>(RT_GROUP_ICON));
    if (group == nullptr) {
        std::fprintf(stderr, "winprobe: no icon MAINICON in %s\n", exe);
        return 1;
    }
    const auto* dir = static_cast<const BYTE*>(LockResource(LoadResource(module, group)));
    const WORD count = *reinterpret_cast<const WORD*>(dir + 4);
    for (WORD i = 0; i < count; ++i) {
        GroupEntry e{};
        std::memcpy(&e, dir + 6 + i * sizeof e, sizeof e);
        // Each entry names an image of its own, which the system loads at that size.
        const int size = e.width == 0 ? 256 : e.width;
        auto icon = static_cast<HICON>(LoadImageW(module, L"MAINICON", IMAGE_ICON, size, size, 0));
        ICONINFO info{};
        BITMAP bitmap{};
        if (icon == nullptr || !GetIconInfo(icon, &info) ||
            GetObjectW(info.hbmColor, sizeof bitmap, &bitmap) == 0) {
            std::fprintf(stderr, "winprobe: the %d pixel icon does not load\n", size);
            return 1;
        }
        std::printf("%d %d %ld %ld %d\n", size, e.height == 0 ? 256 : e.height, bitmap.bmWidth,
                    bitmap.bmHeight, e.bits);
    }
    return 0;
}

int Version(const char* exe) {
    const DWORD bytes = GetFileVersionInfoSizeA(exe, nullptr);
    std::vector<char> data(bytes);
    if (bytes == 0 || !GetFileVersionInfoA(exe, 0, bytes, data.data())) {
        std::fprintf(stderr, "winprobe: no version resource in %s\n", exe);
        return 1;
    }
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(data.data(), "\\", reinterpret_cast<void**>(&fixed), &length)) {
        return 1;
    }
    std::printf("FILEVERSION %lu.%lu.%lu.%lu\n", fixed->dwFileVersionMS >> 16,
                fixed->dwFileVersionMS & 0xFFFF, fixed->dwFileVersionLS >> 16,
                fixed->dwFileVersionLS & 0xFFFF);
    for (const char* name :
         {"CompanyName", "FileDescription", "FileVersion", "InternalName", "LegalCopyright",
          "OriginalFilename", "ProductName", "ProductVersion"}) {
        char* value = nullptr;
        const std::string path = std::string("\\StringFileInfo\\040904B0\\") + name;
        if (VerQueryValueA(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length)) {
            std::printf("%s=%s\n", name, value);
        }
    }
    return 0;
}

int Manifest(const char* exe) {
    HMODULE module = LoadAsData(exe);
    HRSRC found =
        FindResourceW(module, MAKEINTRESOURCEW(1), reinterpret_cast<LPCWSTR>(RT_MANIFEST));
    if (found == nullptr) {
        std::fprintf(stderr, "winprobe: no manifest in %s\n", exe);
        return 1;
    }
    std::fwrite(LockResource(LoadResource(module, found)), 1, SizeofResource(module, found),
                stdout);
    return 0;
}

int Show(const char* how) {
    HWND w = FindProgramWindow();
    ShowWindow(w, std::strcmp(how, "minimise") == 0 ? SW_MINIMIZE : SW_RESTORE);
    std::puts(IsIconic(w) ? "iconic" : "normal");
    return 0;
}

int Size(int width, int height) {
    SetWindowPos(FindProgramWindow(), nullptr, 0, 0, width, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const char* cmd = argc > 1 ? argv[1] : "";
    if (std::strcmp(cmd, "frame") == 0) {
        return Frame();
    }
    if (std::strcmp(cmd, "dpi") == 0) {
        return Dpi();
    }
    if (std::strcmp(cmd, "button-face") == 0) {
        const DWORD c = GetSysColor(COLOR_BTNFACE);
        std::printf("%02lx%02lx%02lx\n", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        return 0;
    }
    if (std::strcmp(cmd, "icon") == 0 && argc == 3) {
        return Icon(argv[2]);
    }
    if (std::strcmp(cmd, "icon-sizes") == 0 && argc == 3) {
        return IconSizes(argv[2]);
    }
    if (std::strcmp(cmd, "version") == 0 && argc == 3) {
        return Version(argv[2]);
    }
    if (std::strcmp(cmd, "manifest") == 0 && argc == 3) {
        return Manifest(argv[2]);
    }
    if (std::strcmp(cmd, "show") == 0 && argc == 3) {
        return Show(argv[2]);
    }
    if (std::strcmp(cmd, "size") == 0 && argc == 4) {
        return Size(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    if (std::strcmp(cmd, "invalidate") == 0) {
        RedrawWindow(FindProgramWindow(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        return 0;
    }
    std::fprintf(stderr, "usage: see the head of winprobe.cpp\n");
    return 2;
}
