// Interface text: UTF-8 decoding, the nine alignments of a label in its rectangle,
// line breaks and word wrap, and glyph boxes for what the font cannot draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/window/font.h"

namespace {

using app::window::decode_utf8;
using app::window::FontAtlas;
using app::window::FontFile;
using app::window::GlyphQuad;
using app::window::TextLayout;
using engine::TextAlignment;

// A missing font file leaves `data` empty, because the stream fails to open and both iterators are
// then equal at once. SetUp relies on that to detect it.
FontFile dejavu() {
    FontFile f;
    f.path = app::window::FontLibrary::system_font_dir() + "/DejaVuSans.ttf";
    std::ifstream in(f.path, std::ios::binary);
    f.data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return f;
}

struct Box {
    float x0, y0, x1, y1;
};

// The box starts inside out so that the first quad replaces all four sides. An empty vector
// returns that inverted box, with x0 at 1e9 and x1 at -1e9.
Box bounds(const std::vector<GlyphQuad>& quads) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const GlyphQuad& q : quads) {
        b.x0 = std::min(b.x0, q.x0);
        b.y0 = std::min(b.y0, q.y0);
        b.x1 = std::max(b.x1, q.x1);
        b.y1 = std::max(b.y1, q.y1);
    }
    return b;
}

TEST(Utf8, DecodesAndReplacesMalformedSequences) {
    struct Case {
        std::string text;
        std::vector<uint32_t> expected;
    };
    // A broken sequence gives one 0xfffd, and decoding resumes at the byte that did not fit: 0xc3
    // followed by "(" yields 0xfffd and then "(" itself. Two leftover bytes of a three-byte
    // sequence still give a single 0xfffd.
    const Case cases[] = {
        {"Ab", {'A', 'b'}},
        {"\xc3\xa9", {0xe9}},                // é
        {"\xe2\x80\xa6", {0x2026}},          // …
        {"\xf0\x9f\x98\x80", {0x1f600}},     // four bytes
        {"a\xffz", {'a', 0xfffd, 'z'}},      // a stray byte
        {"\xc3(", {0xfffd, '('}},            // a lead byte without its continuation
        {"ok\xe2\x80", {'o', 'k', 0xfffd}},  // cut short at the end
    };
    for (const Case& c : cases) {
        std::vector<uint32_t> out;
        decode_utf8(c.text, out);
        EXPECT_EQ(out, c.expected) << c.text;
    }
}

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        font = dejavu();
        // Skipping inside SetUp also keeps the test body from running, so the tests below can take
        // a loaded font for granted.
        if (font.data.empty()) GTEST_SKIP() << "DejaVu fonts are not installed";
    }
    FontFile font;
    TextLayout layout;
    std::vector<GlyphQuad> quads;
};

TEST_F(TextLayoutTest, AlignmentPlacesTheTextInItsRectangle) {
    FontAtlas atlas(font, 20);
    ASSERT_TRUE(atlas.has_font());
    const float w = 300, h = 120;
    // The alignment value encodes both axes: a % 3 is the column from left to right, a / 3 the row
    // from top to bottom. For example 5 gives column 2 and row 1, the right edge at middle height.
    for (int a = 0; a < 9; ++a) {
        layout.layout(atlas, "Wide text", w, h, TextAlignment(a), true, quads);
        ASSERT_FALSE(quads.empty());
        Box b = bounds(quads);
        int column = a % 3, row = a / 3;
        float cx = (b.x0 + b.x1) / 2, cy = (b.y0 + b.y1) / 2;
        // Adds the alignment number to failures below, which would otherwise not tell which pass
        // of the loop failed.
        SCOPED_TRACE(a);
        EXPECT_GE(b.x0, -1);
        EXPECT_LE(b.x1, w + 1);
        EXPECT_GE(b.y0, -1);
        EXPECT_LE(b.y1, h + 1);
        if (column == 0) {
            EXPECT_LT(b.x0, 4);
        }
        if (column == 1) {
            EXPECT_NEAR(cx, w / 2, 4);
        }
        if (column == 2) {
            EXPECT_GT(b.x1, w - 4);
        }
        if (row == 0) {
            // y grows upwards, so the top row is the one whose y1 comes near h: above 114 for a
            // height of 120.
            EXPECT_GT(b.y1, h - 6);
        }
        if (row == 1) {
            EXPECT_NEAR(cy, h / 2, 6);
        }
        if (row == 2) {
            EXPECT_LT(b.y0, 8);
        }
    }
}

TEST_F(TextLayoutTest, LongTextWrapsAtSpacesWithinTheWidth) {
    FontAtlas atlas(font, 16);
    const std::string text = "one two three four five six seven eight nine ten";
    layout.layout(atlas, text, 120, 200, TextAlignment::UpperLeft, true, quads);
    ASSERT_GT(layout.lines().size(), 2u);
    // Half a unit of slack over the width of 120 allows for rounding in the summed advances.
    for (const auto& line : layout.lines()) EXPECT_LE(line.width, 120.5f);
    // Lines go down the rectangle, one line height apart.
    Box b = bounds(quads);
    // The box runs from the bottom of the last line to the top of the first, so with three lines
    // it must be taller than two line heights.
    EXPECT_GT(b.y1 - b.y0, atlas.line_height() * float(layout.lines().size() - 1));

    // The same text without wrapping has to stay on one line, even though it is wider than 120.
    layout.layout(atlas, text, 120, 200, TextAlignment::UpperLeft, false, quads);
    EXPECT_EQ(layout.lines().size(), 1u);
}

TEST_F(TextLayoutTest, AWordLongerThanTheWidthStaysWhole) {
    FontAtlas atlas(font, 16);
    // There is no space to break at, so the word runs past the width of 20 instead of being split.
    layout.layout(atlas, "unbreakable", 20, 100, TextAlignment::UpperLeft, true, quads);
    EXPECT_EQ(layout.lines().size(), 1u);
}

TEST_F(TextLayoutTest, NewlinesBreakLines) {
    FontAtlas atlas(font, 16);
    layout.layout(atlas, "a\nb\n\nc", 200, 200, TextAlignment::UpperLeft, true, quads);
    // The empty line between the two adjacent newlines counts as a line but draws nothing, which
    // gives four lines and three quads. That makes quads[2] the "c".
    EXPECT_EQ(layout.lines().size(), 4u);
    EXPECT_EQ(quads.size(), 3u);
    // "c" sits three line heights below "a".
    EXPECT_NEAR(quads[0].y0 - quads[2].y0, 3 * atlas.line_height(), 1.5f);
}

TEST_F(TextLayoutTest, GlyphsAreTexturedAndUnknownOnesAreBoxes) {
    FontAtlas atlas(font, 24);
    layout.layout(atlas, "A\xe4\xb8\xad", 200, 50, TextAlignment::UpperLeft, true, quads);  // A 中
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_FALSE(quads[0].box);
    EXPECT_LT(quads[0].u0, quads[0].u1);
    EXPECT_TRUE(quads[1].box);
    EXPECT_GT(quads[1].x0, quads[0].x0);
}

TEST_F(TextLayoutTest, KerningDrawsPairsCloserAndTheLineWidthCountsIt) {
    FontAtlas atlas(font, 32);
    // Without a negative kern for this pair the distance check below would prove nothing, so the
    // test stops here.
    ASSERT_LT(atlas.kern('A', 'V'), 0);  // the font's pair kerning
    EXPECT_EQ(atlas.kern('A', 0x4e2d), 0);
    EXPECT_EQ(atlas.kern(0, 'A'), 0);
    layout.layout(atlas, "AV", 300, 50, TextAlignment::UpperLeft, true, quads);
    ASSERT_EQ(quads.size(), 2u);
    float apart = quads[1].x0 - quads[0].x0;
    // A quad starts at the pen position plus the glyph's own x0, so the unkerned distance is A's
    // advance corrected by the difference of the two x0 values.
    float unkerned = atlas.advance('A') + atlas.glyph('V')->x0 - atlas.glyph('A')->x0;
    EXPECT_NEAR(apart, unkerned + atlas.kern('A', 'V'), 0.01f);
    // Line width is the sum of advances and kerning, not the distance between the visible edges of
    // the glyphs.
    EXPECT_NEAR(layout.lines()[0].width,
                atlas.advance('A') + atlas.advance('V') + atlas.kern('A', 'V'), 0.01f);
}

TEST_F(TextLayoutTest, EachPixelSizeHasItsOwnAtlasWithGlyphsOfThatSize) {
    FontAtlas small(font, 16), large(font, 48);
    const auto* a = small.glyph('H');
    const auto* b = large.glyph('H');
    ASSERT_TRUE(a && b);
    // 48 / 16 gives the expected ratio of 3. The tolerance leaves room for glyph boxes that do not
    // scale exactly.
    EXPECT_NEAR((b->y1 - b->y0) / (a->y1 - a->y0), 3, 0.25f);
    EXPECT_GT(large.width() * large.height(), small.width() * small.height());
}

TEST(TextLayoutNoFont, EveryCharacterIsAGlyphBox) {
    FontFile none;
    none.path = "/nonexistent/font.ttf";
    FontAtlas atlas(none, 20);
    EXPECT_FALSE(atlas.has_font());
    TextLayout layout;
    std::vector<GlyphQuad> quads;
    layout.layout(atlas, "ab c", 200, 40, TextAlignment::MiddleCenter, true, quads);
    ASSERT_EQ(quads.size(), 3u);  // the space advances without a box
    for (const GlyphQuad& q : quads) EXPECT_TRUE(q.box);
    Box b = bounds(quads);
    // The rectangle is 200 wide, so centred text has its middle near 100.
    EXPECT_NEAR((b.x0 + b.x1) / 2, 100, 8);
    EXPECT_LT(quads[0].x1, quads[1].x0);
}

}  // namespace
