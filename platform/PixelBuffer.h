// A block of 32-bit pixels, row after row from the top-left corner (a canvas's pixel words, whose
// byte order Graphics.h's RgbToPixel keeps, or an icon's 0xAARRGGBB): in memory of its own, or
// in memory a window backend lends it (the window's own pixels). Either way they are reached
// through Pixels(), so no reader can look in the wrong place.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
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

class PixelBuffer {
  public:
    // Read only: Resize and UseLent set them.
    int width = 0;
    int height = 0;

    PixelBuffer() = default;
    // w x h pixels of its own, all 0.
    PixelBuffer(int w, int h) { Resize(w, h); }
    // A copy has pixels of its own, whoever's memory the original uses.
    PixelBuffer(const PixelBuffer& other) : width(other.width), height(other.height) {
        const std::span<const std::uint32_t> from = other.Pixels();
        own_.assign(from.begin(), from.end());
    }
    PixelBuffer& operator=(const PixelBuffer& other) {
        if (this != &other) {
            PixelBuffer copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    // The one moved from is left empty.
    PixelBuffer(PixelBuffer&& other) noexcept
        : width(std::exchange(other.width, 0)),
          height(std::exchange(other.height, 0)),
          own_(std::move(other.own_)),
          lent_(std::exchange(other.lent_, nullptr)) {
        other.own_.clear();
    }
    PixelBuffer& operator=(PixelBuffer&& other) noexcept {
        if (this != &other) {
            width = std::exchange(other.width, 0);
            height = std::exchange(other.height, 0);
            own_ = std::move(other.own_);
            other.own_.clear();
            lent_ = std::exchange(other.lent_, nullptr);
        }
        return *this;
    }
    ~PixelBuffer() = default;

    // Memory of its own for w x h pixels, all 0. Throws std::bad_alloc or std::length_error
    // where the memory is short, and then leaves the buffer as it was.
    void Resize(int w, int h) {
        const auto columns = static_cast<std::size_t>(w);
        const auto rows = static_cast<std::size_t>(h);
        // Where std::size_t has 32 bits (WebAssembly), the count itself may not fit.
        if (rows != 0 && columns > std::numeric_limits<std::size_t>::max() / rows) {
            throw std::length_error("too many pixels");
        }
        std::vector<std::uint32_t> cleared(columns * rows);
        own_.swap(cleared);
        lent_ = nullptr;
        width = w;
        height = h;
    }
    // Uses w x h pixels at memory, rows w pixels apart, which the lender keeps until it lends
    // other memory or the buffer is resized; the buffer's own memory is given up.
    void UseLent(std::uint32_t* memory, int w, int h) {
        own_ = {};
        lent_ = memory;
        width = w;
        height = h;
    }
    bool Lent() const { return lent_ != nullptr; }

    // All width x height pixels, wherever they are.
    std::span<std::uint32_t> Pixels() { return {Data(), Count()}; }
    std::span<const std::uint32_t> Pixels() const { return {Data(), Count()}; }
    std::span<std::uint32_t> Row(int y) { return Pixels().subspan(Offset(0, y), Columns()); }
    std::span<const std::uint32_t> Row(int y) const {
        return Pixels().subspan(Offset(0, y), Columns());
    }
    std::uint32_t& At(int x, int y) { return Pixels()[Offset(x, y)]; }
    std::uint32_t At(int x, int y) const { return Pixels()[Offset(x, y)]; }
    PixelRect Bounds() const { return {0, 0, width, height}; }

    // The same size and the same pixels, in whoever's memory.
    friend bool operator==(const PixelBuffer& a, const PixelBuffer& b) {
        const std::span<const std::uint32_t> p = a.Pixels();
        const std::span<const std::uint32_t> q = b.Pixels();
        return a.width == b.width && a.height == b.height &&
               std::equal(p.begin(), p.end(), q.begin(), q.end());
    }

  private:
    std::uint32_t* Data() { return lent_ != nullptr ? lent_ : own_.data(); }
    const std::uint32_t* Data() const { return lent_ != nullptr ? lent_ : own_.data(); }
    std::size_t Columns() const { return static_cast<std::size_t>(width); }
    std::size_t Count() const { return Columns() * static_cast<std::size_t>(height); }
    std::size_t Offset(int x, int y) const {
        return static_cast<std::size_t>(y) * Columns() + static_cast<std::size_t>(x);
    }

    // Empty while it uses lent memory.
    std::vector<std::uint32_t> own_;
    std::uint32_t* lent_ = nullptr;
};
