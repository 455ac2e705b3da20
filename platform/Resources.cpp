// The resource table: filled before main, read afterwards; one thread only.
#include "platform/Resources.h"

#include <map>
#include <string>

namespace {

// Function-local, so registration from any static initialiser finds it constructed.
std::map<std::string, std::span<const unsigned char>, std::less<>>& Table() {
    static std::map<std::string, std::span<const unsigned char>, std::less<>> table;
    return table;
}

}  // namespace

bool RegisterResource(std::string_view name, std::span<const unsigned char> bytes) {
    Table()[std::string(name)] = bytes;
    return true;
}

std::optional<std::span<const unsigned char>> FindResource(std::string_view name) {
    const auto it = Table().find(name);
    if (it == Table().end()) {
        return std::nullopt;
    }
    return it->second;
}
