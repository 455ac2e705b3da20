// Feeds arbitrary bytes to the form description reader and checker: every input must either
// give settings or raise the platform's Exception, never crash or misbehave.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/Unit1.h"
#include "platform/FormLoader.h"
#include "platform/FormReader.h"
#include "platform/SysUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const FormSettings s =
            CheckFormDescription(*TForm1::ClassType(), "FUZZ", ReadFormDescription("FUZZ", text));
        if (s.Width < 1 || s.Height < 1) {
            __builtin_trap();  // the checker lets no empty window through
        }
    } catch (const Exception&) {
    }
    return 0;
}
