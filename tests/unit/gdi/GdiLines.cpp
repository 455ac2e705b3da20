// Draws paths with the Windows GDI's own MoveToEx/LineTo and stock black pen into 32-bit DIB
// sections and prints their pixels as ASCII art: the reference the line tests compare with.
//
// Reads records from stdin, each "W H N" and N steps "M x y" (MoveToEx) or "L x y" (LineTo): a
// W x H buffer, white, drawn on by those steps in order. Writes, per record, H rows of W
// characters: '#' black, '.' white, '?' any other colour. Exit code 0, or 1 on bad input or a
// failed GDI call.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <vector>

namespace {

struct Step {
    bool line;  // LineTo, else MoveToEx
    POINT to;
};

bool DrawRecord(HDC dc, int w, int h, const std::vector<Step>& steps, std::FILE* out) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = -h;  // top-down: row 0 is y = 0
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap == nullptr || bits == nullptr) {
        return false;
    }
    HGDIOBJ old = SelectObject(dc, bitmap);
    SelectObject(dc, GetStockObject(BLACK_PEN));
    bool ok = PatBlt(dc, 0, 0, w, h, WHITENESS) != 0;
    for (std::size_t i = 0; ok && i < steps.size(); ++i) {
        const POINT p = steps[i].to;
        ok = steps[i].line ? LineTo(dc, p.x, p.y) != 0 : MoveToEx(dc, p.x, p.y, nullptr) != 0;
    }
    GdiFlush();
    const auto* pixel = static_cast<const DWORD*>(bits);
    std::vector<char> row(static_cast<std::size_t>(w) + 1, '\n');
    for (int y = 0; ok && y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const DWORD rgb = pixel[static_cast<std::size_t>(y) * w + x] & 0xFFFFFFu;
            row[x] = rgb == 0xFFFFFFu ? '.' : rgb == 0 ? '#' : '?';
        }
        ok = std::fwrite(row.data(), 1, row.size(), out) == row.size();
    }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    return ok;
}

}  // namespace

int main() {
    _setmode(_fileno(stdout), _O_BINARY);  // rows end in '\n' alone
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        std::fputs("GdiLines: CreateCompatibleDC failed\n", stderr);
        return 1;
    }
    int w = 0;
    int h = 0;
    int n = 0;
    int records = 0;
    while (std::scanf("%d %d %d", &w, &h, &n) == 3) {
        if (w <= 0 || h <= 0 || n < 0 || w > 4096 || h > 4096 || n > 4096) {
            std::fprintf(stderr, "GdiLines: record %d: bad size or step count\n", records);
            return 1;
        }
        std::vector<Step> steps(static_cast<std::size_t>(n));
        for (Step& s : steps) {
            char op = 0;
            int x = 0;
            int y = 0;
            if (std::scanf(" %c %d %d", &op, &x, &y) != 3 || (op != 'M' && op != 'L')) {
                std::fprintf(stderr, "GdiLines: record %d: not a step\n", records);
                return 1;
            }
            s = Step{op == 'L', POINT{x, y}};
        }
        if (!DrawRecord(dc, w, h, steps, stdout)) {
            std::fprintf(stderr, "GdiLines: record %d: drawing failed\n", records);
            return 1;
        }
        ++records;
    }
    if (!std::feof(stdin)) {
        std::fprintf(stderr, "GdiLines: record %d: not a number\n", records);
        return 1;
    }
    DeleteDC(dc);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
