#pragma once
// Interface text: TrueType fonts rasterised through stb_truetype into one
// glyph atlas per font and pixel size, and the layout of a label's text in its
// rectangle (alignment, line breaks at '\n', word wrap at the rectangle's
// width), with the font's kerning between printable ASCII pairs. Text is UTF-8. A codepoint the atlas does not hold, and every
// codepoint when no font file could be read, is laid out as a glyph box: a
// hollow rectangle the renderer outlines.
//
// Layout coordinates are the rectangle's local pixels: (0, 0) at its
// bottom-left corner, y up.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/ui/label.h"

namespace app::window {

struct FontFile {
    std::string path;
    std::vector<uint8_t> data;  // empty: no font (glyph boxes)
};

struct AtlasGlyph {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // quad relative to the pen on the baseline, y up
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // atlas coordinates; v0 is the quad's top edge
    float advance = 0;
};

class FontAtlas {
public:
    // Packs the codepoints the atlas holds (ASCII, Latin-1, general punctuation,
    // arrows) at `pixel_size` pixels per em. A font that is empty or cannot be
    // parsed gives an atlas of glyph boxes only.
    FontAtlas(const FontFile& font, int pixel_size);

    int pixel_size() const { return size_; }
    bool has_font() const { return has_font_; }
    float ascent() const { return ascent_; }    // above the baseline, positive
    float descent() const { return descent_; }  // below the baseline, negative
    float line_height() const { return line_height_; }

    // The glyph of a codepoint, or none when the atlas does not hold it.
    const AtlasGlyph* glyph(uint32_t codepoint) const;
    // The pen advance of a codepoint (a glyph box's when not held).
    float advance(uint32_t codepoint) const;
    // The kerning adjustment between two printable ASCII codepoints, in pixels
    // (0 for any other pair, and without a font).
    float kern(uint32_t left, uint32_t right) const {
        if (kerning_.empty() || left - kern_first >= kern_count || right - kern_first >= kern_count)
            return 0;
        return kerning_[(left - kern_first) * kern_count + (right - kern_first)];
    }

    // Coverage, one byte a pixel, the first row at the top (v = 0).
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // The renderer's texture for the pixels (0 until it makes one).
    unsigned texture = 0;

private:
    struct Range {
        uint32_t first, count;
        size_t offset;
    };
    int size_;
    bool has_font_ = false;
    float ascent_ = 0, descent_ = 0, line_height_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> pixels_;
    std::vector<Range> ranges_;
    std::vector<AtlasGlyph> glyphs_;
    std::vector<bool> present_;
    static constexpr uint32_t kern_first = 0x20, kern_count = 0x5f;
    std::vector<float> kerning_;  // kern_count x kern_count; empty when the font has none
};

// One quad of laid-out text in the rectangle's local pixels.
struct GlyphQuad {
    float x0, y0, x1, y1;  // bottom-left and top-right
    float u0, v0, u1, v1;  // v0 at the top edge (y1)
    bool box;              // a glyph box: outline x0..x1, y0..y1
};

class TextLayout {
public:
    // Lays `text` out in a width x height rectangle; replaces `out`. With
    // `wrap`, a line longer than the width breaks at its last space that fits
    // (a single word longer than the width stays whole). Glyph positions are
    // whole pixels from the rectangle's corner.
    void layout(const FontAtlas& atlas, std::string_view text, float width, float height,
                engine::TextAlignment alignment, bool wrap, std::vector<GlyphQuad>& out);

    struct Line {
        size_t begin, end;  // codepoint range, without the break
        float width;        // without trailing spaces
    };
    // The lines of the latest layout.
    const std::vector<Line>& lines() const { return lines_; }

private:
    std::vector<uint32_t> codepoints_;
    std::vector<Line> lines_;
};

// Decodes UTF-8 (a malformed sequence gives U+FFFD) and appends to `out`.
void decode_utf8(std::string_view text, std::vector<uint32_t>& out);

// Fonts by label font name, and their atlases by size. A name finds
// assets/fonts/<name>.ttf first, then the DejaVu family (a name with "Bold"
// in it takes the bold face, one with "Mono" the monospaced one). A font that
// cannot be read logs one line and lays out glyph boxes.
class FontLibrary {
public:
    void set_assets_dir(const std::string& dir) { assets_dir_ = dir; }
    // The atlas for a label's font name at a pixel size (clamped to 4..256).
    FontAtlas& atlas(std::string_view font_name, int pixel_size);
    // Every atlas made so far (the renderer frees their textures).
    template <typename F>
    void for_each_atlas(F&& f) {
        for (auto& [key, a] : atlases_) f(*a);
    }
    void clear() {
        atlases_.clear();
        files_.clear();
    }

    static std::string system_font_dir();

private:
    const FontFile& file(std::string_view font_name);
    std::string assets_dir_ = "assets";
    std::unordered_map<std::string, std::unique_ptr<FontFile>> files_;     // by font name
    std::unordered_map<std::string, std::unique_ptr<FontAtlas>> atlases_;  // "name@size"
    std::string key_;
};

}  // namespace app::window
