/*
 * Paints on an image of four bytes a pixel and moves it to and from PNG. Text becomes quads of the
 * stb font, quads become filled rectangles, and rectangles go pixel by pixel through blend, which
 * holds the clipping and the colour mixing. Failed reads and writes raise engine::DataError.
 */
#include "app/report/picture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wconversion"
#include <stb_easy_font.h>
#pragma GCC diagnostic pop

#include "engine/types/data_error.h"

namespace app::report {

void Picture::blend(int x, int y, Rgba c, float alpha) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    // The colour's own alpha and the extra factor multiply: 128 and 0.5 give about 0.251, so a
    // channel of 200 over 100 becomes 125.
    float a = std::clamp(alpha * float(c.a) / 255.0f, 0.0f, 1.0f);
    uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    const uint8_t src[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i) p[i] = uint8_t(std::lround(float(src[i]) * a + float(p[i]) * (1 - a)));
    p[3] = uint8_t(std::lround(255.0f * a + float(p[3]) * (1 - a)));
}

void Picture::fill(int x, int y, int w, int h, Rgba c) {
    // Clipping the loop bounds keeps a rectangle that is mostly off the picture from walking
    // pixels that blend would drop.
    for (int yy = std::max(y, 0); yy < std::min(y + h, height); ++yy)
        for (int xx = std::max(x, 0); xx < std::min(x + w, width); ++xx) blend(xx, yy, c);
}

namespace {

// The font's quads for a text (4 vertices of 16 bytes each: x, y, z, colour).
struct Quads {
    std::vector<float> v;
    int count = 0;
};

Quads quads_of(const std::string& text) {
    std::string copy = text;
    Quads q;
    // Room for 300 floats a character, and for one character when the text is empty, so the buffer
    // has storage.
    q.v.resize(std::max<size_t>(text.size(), 1) * 300);
    q.count = stb_easy_font_print(0, 0, copy.data(), nullptr, q.v.data(), int(q.v.size() * sizeof(float)));
    return q;
}

}  // namespace

void Picture::text(int x, int y, const std::string& text, Rgba colour, int scale) {
    Quads q = quads_of(text);
    for (int i = 0; i < q.count; ++i) {
        const float* a = &q.v[size_t(i) * 16];       // the quad's first corner
        const float* c = &q.v[size_t(i) * 16 + 8];   // its opposite corner
        // The offsets are in font pixels: at scale 2 a corner at 3 lands 6 pixels right of x.
        fill(x + int(a[0]) * scale, y + int(a[1]) * scale, int(c[0] - a[0]) * scale,
             int(c[1] - a[1]) * scale, colour);
    }
}

int Picture::text_width(const std::string& text, int scale) {
    std::string copy = text;
    return stb_easy_font_width(copy.data()) * scale;
}

int Picture::text_height(const std::string& text, int scale) {
    std::string copy = text;
    return stb_easy_font_height(copy.data()) * scale;
}

Picture read_png(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The last argument asks stb for four channels whatever the file holds, which the size copied
    // below relies on.
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) throw engine::DataError(path + ": cannot read the picture (" + stbi_failure_reason() + ")");
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return p;
}

void write_png(const Picture& p, const std::string& path) {
    if (!stbi_write_png(path.c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4))
        throw engine::DataError(path + ": cannot write the picture");
}

}  // namespace app::report
