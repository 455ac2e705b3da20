// Test helper: the main form's place, size, background and caption as shell assignments, read
// from its description by the program's own start-up, so that scripts never retype them.
//   eval "$(form-facts)"   sets form_left form_top form_width form_height (the outer size),
//                          form_colour (RRGGBB) and form_caption_hex (the UTF-8 bytes in hex)
#include <cstdio>

#include "app/MainForm.h"
#include "platform/SysUtils.h"

int main() {
    try {
        const TForm1* form = ShowMainForm();
        std::printf("form_left=%d\nform_top=%d\nform_width=%d\nform_height=%d\n", form->Left,
                    form->Top, form->Width, form->Height);
        const TColor c = ColorToRGB(form->Color);  // 0x00BBGGRR
        std::printf("form_colour=%02x%02x%02x\n", c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
        std::printf("form_caption_hex=");
        for (const char byte : form->Caption) {
            std::printf("%02x", static_cast<unsigned char>(byte));
        }
        std::printf("\n");
    } catch (const Exception& e) {
        std::fprintf(stderr, "form-facts: %s\n", e.Message.c_str());
        return 1;
    }
    return std::fflush(stdout) == 0 && std::ferror(stdout) == 0 ? 0 : 1;
}
