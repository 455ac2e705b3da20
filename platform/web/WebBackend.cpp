// The page in a browser: the form's client area is the document's <canvas>, keys come from
// the document and from a button under the canvas for each of the program's command keys, and
// errors go to the page's status line.
// WaitEvent suspends the program (Asyncify) until the page delivers an event.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/CommandKeys.h"
#include "platform/Graphics.h"
#include "platform/WindowBackend.h"
#include "platform/web/KeyCodes.h"

namespace {

// An event as the page queues it: the key in the low 16 bits, the shift state above it (the
// page's script writes these bits as numbers).
constexpr int kShiftBit = 1 << 16;
constexpr int kCtrlBit = 1 << 17;
constexpr int kAltBit = 1 << 18;

// clang-format off
// The key table as lines of "code key kept", and the program's command keys as lines of "code
// key name russian english" split by tabs, in one call: the page starts sooner.
EM_JS(void, tetra_web_set_keys, (const char* table, const char* commands), {
    Module.tetraKeys = {};
    for (const line of UTF8ToString(table).split("\n")) {
        const [code, key, kept] = line.split(" ");
        if (code) {
            Module.tetraKeys[code] = {key : Number(key), kept : kept == "1"};
        }
    }
    Module.tetraCommands = [];
    for (const line of UTF8ToString(commands).split("\n")) {
        const [code, key, name, russian, english] = line.split("\t");
        if (name) {
            Module.tetraCommands.push({code, key : Number(key), name, words : {russian, english}});
        }
    }
});

EM_JS(void, tetra_web_open, (const char* caption, int width, int height, int background), {
    const canvas = document.getElementById("canvas");
    const status = document.getElementById("status");
    const title = UTF8ToString(caption);
    const page = Module.tetraPage = {events : [], wake : null, ended : false};
    const deliver = function(key, e) {
        if (page.ended) {
            return;
        }
        if (status.className == "fault") {  // shown until the next key
            status.textContent = "";
            status.className = "";
        }
        page.events.push(key | (e.shiftKey ? 0x10000 : 0) | (e.ctrlKey ? 0x20000 : 0) |
                         (e.altKey ? 0x40000 : 0));
        if (page.wake) {
            const wake = page.wake;
            page.wake = null;
            wake();
        }
    };
    page.onKeyDown = function(e) {
        const known = Module.tetraKeys[e.code];
        if (known && known.kept) {
            e.preventDefault();
        }
        deliver(known ? known.key : 0, e);
    };
    document.title = title;
    document.body.style.backgroundColor = "#" + background.toString(16).padStart(6, "0");
    canvas.width = width;
    canvas.height = height;
    // One canvas pixel on a whole number of device pixels, so no line is smoothed; again
    // whenever the ratio may have changed (zoom, another screen).
    page.fit = function() {
        const ratio = window.devicePixelRatio || 1;
        const scale = Math.max(1, Math.floor(ratio));
        canvas.style.width = (width * scale / ratio) + "px";
        canvas.style.height = (height * scale / ratio) + "px";
        matchMedia("(resolution: " + ratio + "dppx)")
            .addEventListener("change", page.fit, {once : true});
    };
    page.fit();
    window.addEventListener("resize", page.fit);
    page.context = canvas.getContext("2d", {alpha : false});
    document.addEventListener("keydown", page.onKeyDown);
    // A button for each command key, which presses it; its tooltip says what the key does.
    const keys = document.getElementById("keys");
    page.buttons = [];
    for (const command of Module.tetraCommands) {
        const button = document.createElement("button");
        button.type = "button";
        button.dataset.code = command.code;
        button.textContent = command.name;
        button.title = command.words.russian;
        // The focus stays where it was, so the next key goes to the document, not the button.
        button.addEventListener("mousedown", function(e) { e.preventDefault(); });
        button.addEventListener("click", function(e) { deliver(command.key, e); });
        keys.appendChild(button);
        page.buttons.push(button);
    }
    status.textContent = "";
    status.className = "";
});

EM_ASYNC_JS(int, tetra_web_next_event, (), {
    const page = Module.tetraPage;
    while (page.events.length == 0) {
        if (page.ended) {
            return -1;
        }
        await new Promise(function(resolve) { page.wake = resolve; });
    }
    return page.events.shift();
});

// A rectangle of R, G, B, A bytes, row after row, straight from the program's memory.
EM_JS(void, tetra_web_present, (const unsigned char* bytes, int left, int top, int width,
                                int height), {
    const data = new Uint8ClampedArray(HEAPU8.buffer, bytes, width * height * 4);
    Module.tetraPage.context.putImageData(new ImageData(data, width, height), left, top);
});

EM_JS(void, tetra_web_close, (), {
    const page = Module.tetraPage;
    if (!page || page.ended) {
        return;
    }
    page.ended = true;
    page.events.length = 0;
    document.removeEventListener("keydown", page.onKeyDown);
    for (const button of page.buttons) {
        button.disabled = true;
    }
    const status = document.getElementById("status");
    status.textContent = "The program has ended. Reload the page to start it again.";
    status.className = "ended";
    if (page.wake) {
        page.wake();
    }
    // Allowed only for a tab that a script opened; elsewhere the page stays, with its note.
    window.close();
});

EM_JS(void, tetra_web_status, (const char* text), {
    const status = document.getElementById("status");
    status.textContent = UTF8ToString(text);
    status.className = "fault";
});
// clang-format on

class WebBackend final : public WindowBackend {
  public:
    ClientSize Open(const WindowSetup& setup) override;
    void Present(const PixelBuffer& pixels, PixelRect changed) override;
    bool WaitEvent(WindowEvent& event) override;
    void Close() override;

  private:
    bool open_ = false;
    // The changed rectangle in the canvas's byte order, kept to be filled again each time.
    std::vector<std::uint32_t> rgba_;
};

ClientSize WebBackend::Open(const WindowSetup& setup) {
    std::string table;
    for (const WebKeyCode& k : WebKeyCodes()) {
        table.append(k.code);
        table += ' ' + std::to_string(k.key) + (KeptFromBrowser(k.key) ? " 1\n" : " 0\n");
    }
    std::string commands;
    for (const TCommandKey& c : CommandKeys()) {
        commands.append(CodeOfVirtualKey(c.key));
        commands += '\t' + std::to_string(c.key) + '\t' + c.name + '\t' + c.russian + '\t' +
                    c.english + '\n';
    }
    tetra_web_set_keys(table.c_str(), commands.c_str());
    // The canvas is the client area, with no frame around it: the outer size is all of it.
    const TColor face = ColorToRGB(clBtnFace);  // 0x00BBGGRR
    const int background =
        static_cast<int>(((face & 0xFFu) << 16) | (face & 0xFF00u) | ((face >> 16) & 0xFFu));
    tetra_web_open(setup.caption.c_str(), setup.width, setup.height, background);
    open_ = true;
    return {setup.width, setup.height};
}

void WebBackend::Present(const PixelBuffer& pixels, PixelRect changed) {
    if (!open_) {
        return;
    }
    const auto [left, top, right, bottom] = changed.Within(pixels.width, pixels.height);
    if (right <= left || bottom <= top) {
        return;
    }
    // 0x00RRGGBB words become R, G, B, A bytes: on WebAssembly's little-endian memory, the
    // word 0xAABBGGRR. Converted here, not in the page's script, which is many times slower.
    const int width = right - left;
    const int height = bottom - top;
    rgba_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::uint32_t* to = rgba_.data();
    for (int y = top; y < bottom; ++y) {
        for (const std::uint32_t p : pixels.Row(y).subspan(static_cast<std::size_t>(left),
                                                           static_cast<std::size_t>(width))) {
            *to++ = 0xFF000000u | ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
        }
    }
    tetra_web_present(reinterpret_cast<const unsigned char*>(rgba_.data()), left, top, width,
                      height);
}

bool WebBackend::WaitEvent(WindowEvent& event) {
    if (!open_) {
        return false;
    }
    const int next = tetra_web_next_event();
    if (next < 0) {
        return false;
    }
    event = WindowEvent{};
    event.kind = WindowEvent::Kind::KeyDown;
    event.key = static_cast<WORD>(next & 0xFFFF);
    if ((next & kShiftBit) != 0) {
        event.shift << ssShift;
    }
    if ((next & kCtrlBit) != 0) {
        event.shift << ssCtrl;
    }
    if ((next & kAltBit) != 0) {
        event.shift << ssAlt;
    }
    return true;
}

void WebBackend::Close() {
    if (open_) {
        open_ = false;
        tetra_web_close();
    }
}

}  // namespace

// The page starts the program as it is: nothing to change first.
void InitializeBackend() {}

std::unique_ptr<WindowBackend> CreateWindowBackend() {
    return std::make_unique<WebBackend>();
}

// No alert(), which would block the page: the status line shows the fault until the next key.
void ShowErrorBox(const std::string& title, const std::string& message) {
    tetra_web_status((title + ": " + message).c_str());
}
