#pragma once
// Picture: an RGBA image in memory (top row first) that the report paints on:
// read from and written to PNG (stb), rectangles blended over it, and plain
// text in a small built-in bitmap font.
#include <cstdint>
#include <string>
#include <vector>

namespace app::report {

struct Rgba {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // width * height * 4

    Picture() = default;
    Picture(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}

    // `colour` over the pixel at its alpha times `alpha`; off the picture: nothing.
    void blend(int x, int y, Rgba colour, float alpha = 1);
    void fill(int x, int y, int w, int h, Rgba colour);
    // Text with its top-left corner at (x, y), each font pixel `scale` pixels.
    void text(int x, int y, const std::string& text, Rgba colour, int scale = 2);
    // The text's width and height in pixels at that scale.
    static int text_width(const std::string& text, int scale = 2);
    static int text_height(const std::string& text, int scale = 2);
};

// Raises engine::DataError naming the file when it cannot be read or written.
Picture read_png(const std::string& path);
void write_png(const Picture& picture, const std::string& path);

}  // namespace app::report
