/*
 * Turns UTF-8 text into positioned quads over a packed glyph texture. FontLibrary::atlas() finds
 * the font file for a name, falling back to DejaVu, and builds a FontAtlas once per file and pixel
 * size. The atlas constructor does all the rasterising and kerning lookups, and later calls only
 * read those tables. TextLayout::layout() decodes the text, splits it into lines using the atlas's
 * advances, then places the quads with the same advances so that measured and drawn widths agree.
 * Without a usable font every step still works, with fixed proportions and glyph boxes.
 */
#include "app/window/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"

namespace app::window {

namespace {

struct CodeRange {
    // count is a length, not an end: {0x20, 0x5f} stops at 0x7e.
    uint32_t first, count;
};
// What an atlas holds: printable ASCII, Latin-1, general punctuation (dashes,
// quotes, bullet, ellipsis), arrows and a few geometric shapes.
constexpr CodeRange atlas_ranges[] = {
    {0x20, 0x5f},   {0xa0, 0x60},   {0x2010, 0x18}, {0x2190, 0x0a}, {0x25a0, 0x02},
    {0x25b2, 0x01}, {0x25bc, 0x01}, {0x25cf, 0x01}, {0x2713, 0x02},
};

// A glyph box's proportions, in ems.
constexpr float box_advance = 0.6f;
// At 20 px a box spans x 2 to 10 and is 14 high, inside an advance of 12, so neighbouring boxes
// keep a 4 px gap.
constexpr float box_left = 0.08f, box_right = 0.52f, box_height = 0.7f;

bool contains_nocase(std::string_view s, std::string_view what) {
    auto it = std::search(s.begin(), s.end(), what.begin(), what.end(), [](char a, char b) {
        // The casts matter because tolower() is undefined for negative char values, which UTF-8
        // bytes can be.
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    });
    return it != s.end();
}

// An empty file counts as a failure, so a true result means there are bytes to parse.
bool read_file(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !out.empty();
}

}  // namespace

// --- FontAtlas -------------------------------------------------------------

FontAtlas::FontAtlas(const FontFile& font, int pixel_size) : size_(pixel_size) {
    // Metrics for the case without a font, replaced below once one parses. At 20 px they give
    // ascent 16, descent -4 and line height 23.
    float size = float(pixel_size);
    ascent_ = size * 0.8f;
    descent_ = -size * 0.2f;
    line_height_ = size * 1.15f;

    stbtt_fontinfo info;
    if (font.data.empty() ||
        !stbtt_InitFont(&info, font.data.data(), stbtt_GetFontOffsetForIndex(font.data.data(), 0)))
        return;

    // Scales by the em, as STBTT_POINT_SIZE does for the packer below. The two must match, or
    // metrics and kerning would not fit the glyph sizes.
    float scale = stbtt_ScaleForMappingEmToPixels(&info, size);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    ascent_ = float(asc) * scale;
    descent_ = float(desc) * scale;
    // desc is negative, so subtracting it adds the depth below the baseline.
    line_height_ = float(asc - desc + gap) * scale;

    // Each range's offset is the number of glyphs before it: ASCII fills slots 0 to 94, so Latin-1
    // starts at 95. packed, glyphs_ and present_ share this indexing.
    size_t total = 0;
    for (const CodeRange& r : atlas_ranges) {
        ranges_.push_back({r.first, r.count, total});
        total += r.count;
    }
    std::vector<stbtt_packedchar> packed(total);
    std::vector<stbtt_pack_range> pack_ranges;
    for (const Range& r : ranges_) {
        stbtt_pack_range pr{};
        pr.font_size = STBTT_POINT_SIZE(size);
        pr.first_unicode_codepoint_in_range = int(r.first);
        pr.num_chars = int(r.count);
        // The packer writes its results through this pointer, so packed must not be resized from
        // here on.
        pr.chardata_for_range = packed.data() + r.offset;
        pack_ranges.push_back(pr);
    }

    // Small text gets horizontal oversampling for smoother edges.
    unsigned oversample = pixel_size <= 40 ? 2 : 1;
    // A first guess from 1.3 em plus 2 px a side per glyph. For 232 glyphs at 20 px, oversampled
    // twice, that is 363776 pixels, and doubling the shorter side from 64x64 stops at 1024x512.
    double area = double(total) * (size * 1.3 + 2) * (size * 1.3 + 2) * oversample;
    int w = 64, h = 64;
    while (double(w) * double(h) < area) (w <= h ? w : h) *= 2;
    // Tries again at double the area while the glyphs do not fit. Past 4096 on either side it
    // gives up with has_font_ still false, and a first guess beyond that limit skips the loop
    // entirely.
    for (; w <= 4096 && h <= 4096; (w <= h ? w : h) *= 2) {
        pixels_.assign(size_t(w) * size_t(h), 0);
        stbtt_pack_context ctx;
        if (!stbtt_PackBegin(&ctx, pixels_.data(), w, h, 0, 1, nullptr)) break;
        stbtt_PackSetOversampling(&ctx, oversample, 1);
        // Missing codepoints pack as the font's own blank glyph; they are found
        // below and drawn as our glyph boxes instead.
        stbtt_PackSetSkipMissingCodepoints(&ctx, 0);
        int ok = stbtt_PackFontRanges(&ctx, font.data.data(), 0, pack_ranges.data(),
                                      int(pack_ranges.size()));
        stbtt_PackEnd(&ctx);
        if (!ok) continue;
        width_ = w;
        height_ = h;
        has_font_ = true;
        break;
    }
    // With ranges_ empty, glyph() returns null for every codepoint, so all text takes the box
    // path. The ascent, descent and line height read from the font stay in use.
    if (!has_font_) {
        pixels_.clear();
        ranges_.clear();
        engine::Log::warning("Font " + font.path + " does not fit an atlas at " +
                             std::to_string(pixel_size) + " px; drawing glyph boxes");
        return;
    }

    glyphs_.resize(total);
    present_.assign(total, false);
    for (const Range& r : ranges_) {
        for (uint32_t k = 0; k < r.count; ++k) {
            size_t i = r.offset + k;
            // Index 0 is the font's missing glyph. Leaving present_ false lets glyph() tell a
            // missing character from a space, whose quad is empty but whose advance is real.
            if (!stbtt_FindGlyphIndex(&info, int(r.first + k))) continue;
            present_[i] = true;
            const stbtt_packedchar& pc = packed[i];
            stbtt_aligned_quad q;
            // With the pen at (0, 0), the quad comes out relative to the pen. A glyph from -14 to
            // 2 in y-down terms is stored as y0 = -2, y1 = 14.
            float x = 0, y = 0;
            stbtt_GetPackedQuad(packed.data(), w, h, int(i), &x, &y, &q, 0);
            // stb's quads are y-down from the baseline; ours are y-up.
            glyphs_[i] = {q.x0, -q.y1, q.x1, -q.y0, q.s0, q.t0, q.s1, q.t1, pc.xadvance};
        }
    }

    // Pair kerning ("AV", "To", "r."), looked up once per atlas.
    kerning_.assign(size_t(kern_count) * kern_count, 0.0f);
    bool any = false;
    for (uint32_t a = 0; a < kern_count; ++a)
        for (uint32_t b = 0; b < kern_count; ++b) {
            // The value is in font units, hence the scale. Rows are the left character and columns
            // the right, as kern() reads them.
            int k = stbtt_GetCodepointKernAdvance(&info, int(kern_first + a), int(kern_first + b));
            if (k == 0) continue;
            kerning_[a * kern_count + b] = float(k) * scale;
            any = true;
        }
    // An empty table makes kern() return 0 at its first test.
    if (!any) kerning_.clear();
}

// Null means the codepoint is outside the ranges or missing from the font. For 0xe9 the slot is 95
// + (0xe9 - 0xa0) = 168.
const AtlasGlyph* FontAtlas::glyph(uint32_t cp) const {
    for (const Range& r : ranges_) {
        if (cp >= r.first && cp < r.first + r.count) {
            size_t i = r.offset + (cp - r.first);
            return present_[i] ? &glyphs_[i] : nullptr;
        }
    }
    return nullptr;
}

float FontAtlas::advance(uint32_t cp) const {
    if (const AtlasGlyph* g = glyph(cp)) return g->advance;
    // At 18 px this is round(10.8) = 11.
    return std::round(float(size_) * box_advance);
}

// --- layout ----------------------------------------------------------------

void decode_utf8(std::string_view s, std::vector<uint32_t>& out) {
    constexpr uint32_t bad = 0xfffd;
    size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xe0) == 0xc0) {
            cp = c & 0x1f;
            extra = 1;
        } else if ((c & 0xf0) == 0xe0) {
            cp = c & 0x0f;
            extra = 2;
        } else if ((c & 0xf8) == 0xf0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(bad);
            ++i;
            continue;
        }
        // One replacement character stands for everything from this lead byte on, and decoding
        // ends.
        if (i + size_t(extra) >= s.size()) {  // truncated at the end
            out.push_back(bad);
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(s[i + size_t(k)]);
            if ((cc & 0xc0) != 0x80) {
                ok = false;
                break;
            }
            // Each continuation byte adds six bits: c3 a9 gives 0x03 << 6 | 0x29 = 0xe9.
            cp = cp << 6 | (cc & 0x3f);
        }
        // Skips only the lead byte, so the following bytes are examined afresh: c3 41 gives U+FFFD
        // and then 'A'.
        if (!ok) {
            out.push_back(bad);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
}

void TextLayout::layout(const FontAtlas& atlas, std::string_view text, float width, float height,
                        engine::TextAlignment alignment, bool wrap, std::vector<GlyphQuad>& out) {
    out.clear();
    lines_.clear();
    codepoints_.clear();
    decode_utf8(text, codepoints_);

    // Break into lines.
    const std::vector<uint32_t>& cps = codepoints_;
    size_t begin = 0;
    // The <= gives empty text one empty line and a trailing '\n' a last empty one. lines_ is
    // therefore never empty, which the size() - 1 below relies on.
    while (begin <= cps.size()) {
        float pen = 0;
        size_t last_space = SIZE_MAX;
        size_t i = begin;
        // One past the end marks the last line; a break found below replaces it.
        size_t next = cps.size() + 1;
        size_t end = cps.size();
        uint32_t prev = 0;
        for (; i < cps.size(); ++i) {
            uint32_t c = cps[i];
            if (c == '\n') {
                end = i;
                next = i + 1;
                break;
            }
            if (c == '\r') continue;
            float adv = atlas.advance(c) + atlas.kern(prev, c);
            prev = c;
            // A space never triggers the break, and half a pixel of overrun is tolerated. With 10
            // px advances and width 50, "aaa bbb" reaches 60 at the last b, so the line ends at
            // the space and the next begins after it.
            if (wrap && c != ' ' && pen + adv > width + 0.5f && last_space != SIZE_MAX) {
                end = last_space;
                next = last_space + 1;
                break;
            }
            if (c == ' ') last_space = i;
            pen += adv;
        }
        // Width without trailing spaces.
        size_t e = end;
        while (e > begin && (cps[e - 1] == ' ' || cps[e - 1] == '\r')) --e;
        // Measured again over the trimmed range, because pen may include characters that moved to
        // the next line.
        float w = 0;
        uint32_t before = 0;
        for (size_t k = begin; k < e; ++k)
            if (cps[k] != '\r') {
                w += atlas.advance(cps[k]) + atlas.kern(before, cps[k]);
                before = cps[k];
            }
        lines_.push_back({begin, e, w});
        if (next > cps.size()) break;
        begin = next;
    }

    // Relies on the enum running row by row, three columns each: value 5 gives column 2, row 1.
    int column = int(alignment) % 3;  // 0 left, 1 centre, 2 right
    int row = int(alignment) / 3;     // 0 upper, 1 middle, 2 lower
    float lh = atlas.line_height();
    // Top of the first line to the bottom of the last. With ascent 16, descent -4, line height 23
    // and two lines it is 43; in a height of 100 the middle baseline is then 55.5, leaving 28.5
    // above and below.
    float block = atlas.ascent() - atlas.descent() + lh * float(lines_.size() - 1);
    float first_baseline = 0;
    if (row == 0)
        first_baseline = height - atlas.ascent();
    else if (row == 1)
        first_baseline = (height + block) * 0.5f - atlas.ascent();
    else
        first_baseline = -atlas.descent() + lh * float(lines_.size() - 1);

    float size = float(atlas.pixel_size());
    for (size_t n = 0; n < lines_.size(); ++n) {
        const Line& line = lines_[n];
        float x = 0;
        if (column == 1) x = (width - line.width) * 0.5f;
        if (column == 2) x = width - line.width;
        // Only the line's start and baseline are rounded; the pen then moves by unrounded advances
        // and kerning.
        x = std::round(x);
        float baseline = std::round(first_baseline - lh * float(n));
        uint32_t prev = 0;
        for (size_t k = line.begin; k < line.end; ++k) {
            uint32_t c = cps[k];
            if (c == '\r') continue;
            x += atlas.kern(prev, c);
            prev = c;
            if (const AtlasGlyph* g = atlas.glyph(c)) {
                // Blank glyphs such as the space emit no quad but still move the pen.
                if (g->x1 > g->x0)
                    out.push_back({x + g->x0, baseline + g->y0, x + g->x1, baseline + g->y1, g->u0,
                                   g->v0, g->u1, g->v1, false});
                x += g->advance;
            } else {
                if (c != ' ' && c != 0xa0)
                    out.push_back({x + std::round(size * box_left), baseline,
                                   x + std::round(size * box_right),
                                   baseline + std::round(size * box_height), 0, 0, 0, 0, true});
                x += atlas.advance(c);
            }
        }
    }
}

// --- FontLibrary -----------------------------------------------------------

std::string FontLibrary::system_font_dir() {
    // A variable that is set but empty counts as unset.
    if (const char* dir = std::getenv("FIRETEAM_FONT_DIR"); dir && *dir) return dir;
    return "/usr/share/fonts/truetype/dejavu";
}

// Looks a name up once and caches the outcome, failure included, so an unreadable font warns once
// per name. Overwrites key_, which atlas() also uses.
const FontFile& FontLibrary::file(std::string_view font_name) {
    key_.assign(font_name);
    if (auto it = files_.find(key_); it != files_.end()) return *it->second;
    auto f = std::make_unique<FontFile>();
    std::string own = assets_dir_ + "/fonts/" + key_ + ".ttf";
    // Names with a slash or ".." skip the assets folder and go straight to a DejaVu face.
    bool plain = !font_name.empty() && font_name.find('/') == std::string_view::npos &&
                 font_name.find("..") == std::string_view::npos;
    if (plain && read_file(own, f->data)) {
        f->path = own;
    } else {
        const char* face = "DejaVuSans.ttf";
        // "Mono" is tested first so that a name holding both words gets the bold monospaced face.
        if (contains_nocase(font_name, "mono"))
            face = contains_nocase(font_name, "bold") ? "DejaVuSansMono-Bold.ttf"
                                                      : "DejaVuSansMono.ttf";
        else if (contains_nocase(font_name, "bold"))
            face = "DejaVuSans-Bold.ttf";
        f->path = system_font_dir() + "/" + face;
        if (!read_file(f->path, f->data)) {
            f->data.clear();
            engine::Log::warning("Font " + f->path + " cannot be read (for font \"" + key_ +
                                 "\"); text draws as glyph boxes. Install fonts-dejavu-core.");
        }
    }
    // The map holds pointers, so the returned reference survives later insertions, until clear().
    return *files_.emplace(key_, std::move(f)).first->second;
}

FontAtlas& FontLibrary::atlas(std::string_view font_name, int pixel_size) {
    pixel_size = std::clamp(pixel_size, 4, 256);
    const FontFile& f = file(font_name);
    // Keyed by file path rather than label name, so names that fall back to the same face share
    // one atlas. key_ can be rebuilt only now, since file() has just used it.
    key_.assign(f.path);
    key_ += '@';
    char digits[16];
    int n = std::snprintf(digits, sizeof digits, "%d", pixel_size);
    key_.append(digits, size_t(n));
    if (auto it = atlases_.find(key_); it != atlases_.end()) return *it->second;
    auto a = std::make_unique<FontAtlas>(f, pixel_size);
    return *atlases_.emplace(key_, std::move(a)).first->second;
}

}  // namespace app::window
