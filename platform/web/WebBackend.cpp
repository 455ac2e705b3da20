// The page in a browser: the form's client area is the page's <canvas>, keys come from the
// document and from the page's button for each of the program's command keys, and errors go to
// the page's status line. The page (page.html) owns the document; this side gives it the
// program's window and events. There is no waiting inside the program: when no event is left,
// WaitEvent unwinds back to the browser, and each key the page delivers resumes the message loop.
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstdint>
#include <string>

#include "platform/CommandKeys.h"
#include "platform/Graphics.h"
#include "platform/WindowBackend.h"
#include "platform/web/KeyCodes.h"

namespace {

// The canvas's pixel words are the browser's ImageData bytes, R, G, B, A, as they are.
static_assert(RgbToPixel(RGB(0x12, 0x34, 0x56)) == 0xFF563412u);

// An event as the page queues it: the key in the low 16 bits, the shift state above it.
constexpr int kShiftBit = 1 << 16;
constexpr int kCtrlBit = 1 << 17;
constexpr int kAltBit = 1 << 18;
// What the page's queue answers when it holds no event.
constexpr int kNoEvent = -1;

// clang-format off
// The program's window for the page: its caption, size, colour and command keys (lines of
// "code key name russian english", split by tabs). The page sends each key to deliver, which
// queues it and runs the message loop on unless it is running already (a key sent from inside
// a put, say, waits its turn in the queue).
EM_JS(void, tetra_web_open, (const char* caption, int width, int height, const char* face,
                             const char* commands), {
    const program = Module.tetra = {events : [], running : false, image : null};
    const commandKeys = [];
    for (const line of UTF8ToString(commands).split("\n")) {
        const [code, key, name, russian, english] = line.split("\t");
        if (name) {
            commandKeys.push({code, key : Number(key), name, words : {russian, english}});
        }
    }
    // KeyboardEvent.code to the key and whether it is kept from the browser, asked of the
    // program the first time a code comes.
    const known = {};
    program.keyOf = function(code) {
        if (!(code in known)) {
            const at = stackSave();
            known[code] = _tetra_web_key_of(allocateUTF8OnStack(code));
            stackRestore(at);
        }
        return known[code];
    };
    program.deliver = function(key, e) {
        program.events.push(key | (e.shiftKey ? 0x10000 : 0) | (e.ctrlKey ? 0x20000 : 0) |
                            (e.altKey ? 0x40000 : 0));
        if (program.running) {
            return;
        }
        // The loop unwinds when the queue is empty, from as deep as it was: the stack is set
        // back to where it stood.
        const at = stackSave();
        program.running = true;
        try {
            _tetra_web_resume();
        } catch (e) {
            if (e !== "unwind") {
                Module.page.stopped(e);
            }
        } finally {
            program.running = false;
            stackRestore(at);
        }
    };
    Module.page.open(program, UTF8ToString(caption), width, height, UTF8ToString(face),
                     commandKeys);
});

EM_JS(int, tetra_web_next_event, (), {
    const events = Module.tetra.events;
    return events.length > 0 ? events.shift() : -1;
});

// The canvas's own memory shown through one ImageData, made again when the pixels move (a new
// buffer, another size, the memory grown); only the changed rectangle is put.
EM_JS(void, tetra_web_present, (const std::uint32_t* pixels, int width, int height, int left,
                                int top, int right, int bottom), {
    const program = Module.tetra;
    let image = program.image;
    if (image === null || program.pixels !== pixels || image.width !== width ||
        image.height !== height || image.data.buffer !== HEAPU8.buffer) {
        image = program.image = new ImageData(
            new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
        program.pixels = pixels;
    }
    Module.page.present(image, left, top, right - left, bottom - top);
});

EM_JS(void, tetra_web_close, (), {
    Module.tetra.events.length = 0;
    Module.page.ended();
});

EM_JS(void, tetra_web_status, (const char* text), {
    Module.page.fault(UTF8ToString(text));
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
};

ClientSize WebBackend::Open(const WindowSetup& setup) {
    std::string commands;
    for (const TCommandKey& c : CommandKeys()) {
        commands.append(CodeOfVirtualKey(c.key));
        commands += '\t' + std::to_string(c.key) + '\t' + c.name + '\t' + c.russian + '\t' +
                    c.english + '\n';
    }
    const TColor face = ColorToRGB(clBtnFace);
    std::string css = "#";
    for (const unsigned part : {RedOf(face), GreenOf(face), BlueOf(face)}) {
        css += "0123456789abcdef"[part >> 4];
        css += "0123456789abcdef"[part & 15];
    }
    // The canvas is the client area, with no frame around it: the outer size is all of it.
    tetra_web_open(setup.caption.c_str(), setup.width, setup.height, css.c_str(), commands.c_str());
    open_ = true;
    return {setup.width, setup.height};
}

void WebBackend::Present(const PixelBuffer& pixels, PixelRect changed) {
    if (!open_) {
        return;
    }
    const auto [left, top, right, bottom] = changed.Within(pixels.width, pixels.height);
    if (right > left && bottom > top) {
        tetra_web_present(pixels.Pixels().data(), pixels.width, pixels.height, left, top, right,
                          bottom);
    }
}

bool WebBackend::WaitEvent(WindowEvent& event) {
    if (!open_) {
        return false;
    }
    const int next = tetra_web_next_event();
    if (next == kNoEvent) {
        // Back to the browser, the message loop left as it stands: the next key resumes it.
        emscripten_unwind_to_js_event_loop();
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

// Called by the page for each key: the message loop, on from where WaitEvent left it.
extern "C" EMSCRIPTEN_KEEPALIVE void tetra_web_resume() {
    ResumeMessageLoop();
}

// The virtual-key code of a KeyboardEvent.code (0 for one the page does not know), with 1 << 16
// where the key is kept from the browser's own use.
extern "C" EMSCRIPTEN_KEEPALIVE int tetra_web_key_of(const char* code) {
    const WORD key = VirtualKeyOfCode(code);
    return key | (KeptFromBrowser(key) ? 1 << 16 : 0);
}

// The page starts the program as it is: nothing to change first.
void InitializeBackend() {}

std::unique_ptr<WindowBackend> CreateWindowBackend() {
    return std::make_unique<WebBackend>();
}

// No alert(), which would block the page: the status line shows the fault until the next key.
void ShowErrorBox(const std::string& title, const std::string& message) {
    tetra_web_status((title + ": " + message).c_str());
}
