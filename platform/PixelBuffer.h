// A block of 32-bit pixels, 0x00RRGGBB, row after row from the top-left corner: in memory of
// its own, or in memory a window backend lends it (the window's own pixels).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

// A rectangle of pixels: left and top inside it, right and bottom just outside.
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool Empty() const { return right <= left || bottom <= top; }
    // The part of it inside a block of width x height pixels at the origin.
    PixelRect Within(int width, int height) const {
        return {std::max(left, 0), std::max(top, 0), std::min(right, width),
                std::min(bottom, height)};
    }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Leaves new elements as they come, so a buffer about to be filled is not cleared first.
template <class T>
struct UnclearedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = UnclearedAllocator<U>;
    };
    UnclearedAllocator() = default;
    template <class U>
    explicit UnclearedAllocator(const UnclearedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

struct PixelBuffer {
    int width = 0;
    int height = 0;
    // Its own pixels; empty while it uses lent memory.
    std::vector<std::uint32_t, UnclearedAllocator<std::uint32_t>> pixels;

    PixelBuffer() = default;
    // A copy has pixels of its own, whoever's memory the original uses.
    PixelBuffer(const PixelBuffer& other) : width(other.width), height(other.height) {
        pixels.assign(other.Data(), other.Data() + other.Count());
    }
    PixelBuffer& operator=(const PixelBuffer& other) {
        if (this != &other) {
            PixelBuffer copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    PixelBuffer(PixelBuffer&&) noexcept = default;
    PixelBuffer& operator=(PixelBuffer&&) noexcept = default;
    ~PixelBuffer() = default;

    // Memory of its own for w x h pixels, whose values are unspecified until drawn. Throws
    // std::bad_alloc or std::length_error where the memory is short, and then leaves the
    // buffer as it was.
    void Resize(int w, int h) {
        const auto columns = static_cast<std::size_t>(w);
        const auto rows = static_cast<std::size_t>(h);
        // Where std::size_t has 32 bits (WebAssembly), the count itself may not fit.
        if (rows != 0 && columns > std::numeric_limits<std::size_t>::max() / rows) {
            throw std::length_error("too many pixels");
        }
        pixels.resize(columns * rows);
        lent_ = nullptr;
        width = w;
        height = h;
    }
    // Uses w x h pixels at memory, rows w pixels apart, which the lender keeps until it lends
    // other memory or the buffer is resized; the buffer's own memory is given up.
    void UseLent(std::uint32_t* memory, int w, int h) {
        pixels = {};
        lent_ = memory;
        width = w;
        height = h;
    }
    bool Lent() const { return lent_ != nullptr; }

    std::uint32_t* Data() { return lent_ != nullptr ? lent_ : pixels.data(); }
    const std::uint32_t* Data() const { return lent_ != nullptr ? lent_ : pixels.data(); }
    std::size_t Count() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    }
    PixelRect Bounds() const { return {0, 0, width, height}; }
    std::uint32_t At(int x, int y) const { return Data()[static_cast<std::size_t>(y) * width + x]; }

  private:
    std::uint32_t* lent_ = nullptr;
};
