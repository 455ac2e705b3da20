// The two pictures that F2 alternates between, made beforehand by the program's own offscreen
// rendering (tetra-replay --png), for the yardsticks that put them as the program does.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, row after row
};

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct KeyPictures {
    Picture pictures[2];         // after one F2, after two
    std::uint32_t background{};  // their most common colour, the client area's before any key
    Rect changed;                // where either differs from the background: what a key puts
};

// Reads the two PNG files; exits with a message on failure.
KeyPictures ReadKeyPictures(const char* first, const char* second, const char* program);
