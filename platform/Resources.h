// Named blocks of bytes built into the executable, found by name at run time.
#pragma once

#include <optional>
#include <span>
#include <string_view>

// Called from static initialisers of the modules that carry resources.
bool RegisterResource(std::string_view name, std::span<const unsigned char> bytes);
std::optional<std::span<const unsigned char>> FindResource(std::string_view name);
