/*
 * Draws the interface as coloured quads gathered into one vertex list. draw_interface() walks the
 * collected items in order and sends each to draw_image() or draw_label(), which end in push();
 * flush() uploads the list and draws it when the texture changes or the frame ends. Drawing
 * belongs between begin(), which sets the GL state and binds the buffer that flush() writes to,
 * and end(), which draws what is left. Depth testing is off, so later quads cover earlier ones and
 * the order must be kept.
 */
#include "app/window/ui_renderer.h"

#include <algorithm>
#include <cmath>

#include "app/window/gl_util.h"
#include "engine/render/canvas_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"

namespace app::window {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

// Positions are in pixels with y upward from the bottom left: on a screen 800 wide, x = 200
// becomes 200 / 800 * 2 - 1 = -0.5.
const char* vertex_source = R"(#version 330 core
in vec2 a_position;
in vec2 a_uv;
in vec4 a_color;
in float a_mode;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out float v_mode;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_mode = a_mode;
    gl_Position = vec4(a_position / u_screen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Mode 0 is plain colour, 1 multiplies by the texture, and 2 takes the red channel as coverage for
// glyphs. The tests sit halfway between the values because the mode arrives as an interpolated
// float.
const char* fragment_source = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in float v_mode;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 t = texture(u_texture, v_uv);
    vec4 m = v_mode < 0.5 ? vec4(1.0) : (v_mode < 1.5 ? t : vec4(1.0, 1.0, 1.0, t.r));
    o_color = v_color * m;
}
)";

// Clamped first, as a colour above 1 would otherwise wrap round in the byte. 0.5 gives 127.5,
// which rounds to 128.
uint8_t channel(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

Vec2 xy(Vec3 v) {
    return {v.x, v.y};
}

}  // namespace

bool UiRenderer::create() {
    program_ = build_program("interface", vertex_source, fragment_source,
                             "a_position,a_uv,a_color,a_mode");
    if (!program_) return false;
    screen_uniform_ = gl::GetUniformLocation(program_, "u_screen");
    texture_uniform_ = gl::GetUniformLocation(program_, "u_texture");
    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The attribute indices 0 to 3 below must match the shader's position, uv, colour and mode,
    // and the offsets must follow Vertex.
    auto stride = GLsizei(sizeof(Vertex));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(Vertex, u)));
    gl::EnableVertexAttribArray(2);
    // Normalised, so the shader sees byte 255 as 1.0.
    gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                            reinterpret_cast<void*>(offsetof(Vertex, r)));
    gl::EnableVertexAttribArray(3);
    gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(offsetof(Vertex, mode)));
    gl::BindVertexArray(0);
    batch_.reserve(6 * 2048);
    items_.reserve(512);
    glyphs_.reserve(1024);
    return true;
}

void UiRenderer::destroy() {
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (program_) gl::DeleteProgram(program_);
    vbo_ = vao_ = program_ = 0;
    // A buffer made by a later create() has no storage, so flush() must allocate again.
    buffer_capacity_ = 0;
}

void UiRenderer::begin(int width, int height) {
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_BLEND);
    // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 * 0.5 =
    // 0.75, where the colour factors would give 0.5.
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(program_);
    // At least 1, because the shader divides by the size and a minimised window may report 0.
    gl::Uniform2f(screen_uniform_, float(std::max(width, 1)), float(std::max(height, 1)));
    gl::Uniform1i(texture_uniform_, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    bound_ = 0;
    quads_ = 0;
    batch_.clear();
}

void UiRenderer::end() {
    flush();
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
}

void UiRenderer::flush() {
    if (batch_.empty()) return;
    size_t bytes = batch_.size() * sizeof(Vertex);
    if (bytes > buffer_capacity_) {
        // Grows to at least double, so a slowly rising quad count does not reallocate each time:
        // 1000 bytes asked to hold 1200 become 2000.
        buffer_capacity_ = std::max(bytes, buffer_capacity_ * 2);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(buffer_capacity_), nullptr, GL_STREAM_DRAW);
    }
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), batch_.data());
    if (bound_) gl::BindTexture(GL_TEXTURE_2D, bound_);
    gl::DrawArrays(GL_TRIANGLES, 0, GLsizei(batch_.size()));
    batch_.clear();
}

void UiRenderer::push(const Vec2 p[4], Color c, GLuint texture, float mode, float u0, float v0,
                      float u1, float v1) {
    // The waiting quads belong to the old texture, so they are drawn before bound_ changes. Plain
    // quads do not use the texture's colour and join any batch.
    if (mode > 0.5f && texture != bound_) {
        flush();
        bound_ = texture;
    }
    Vertex base{0, 0, 0, 0, channel(c.r), channel(c.g), channel(c.b), channel(c.a), mode};
    // Corners: bottom-left (u0, v0), top-left (u0, v1), top-right (u1, v1), bottom-right (u1, v0).
    Vertex bl = base, tl = base, tr = base, br = base;
    bl.x = p[0].x, bl.y = p[0].y, bl.u = u0, bl.v = v0;
    tl.x = p[1].x, tl.y = p[1].y, tl.u = u0, tl.v = v1;
    tr.x = p[2].x, tr.y = p[2].y, tr.u = u1, tr.v = v1;
    br.x = p[3].x, br.y = p[3].y, br.u = u1, br.v = v0;
    // Two triangles sharing the diagonal from bottom left to top right.
    batch_.insert(batch_.end(), {bl, tl, tr, bl, tr, br});
    ++quads_;
}

void UiRenderer::quad(const Vec3 corners[4], Color color) {
    Vec2 p[4] = {xy(corners[0]), xy(corners[1]), xy(corners[2]), xy(corners[3])};
    push(p, color, 0, 0, 0, 0, 0, 0);
}

void UiRenderer::textured_quad(const Vec3 corners[4], Color color, const Texture& texture, float u0,
                               float v0, float u1, float v1) {
    Vec2 p[4] = {xy(corners[0]), xy(corners[1]), xy(corners[2]), xy(corners[3])};
    push(p, color, texture.id, 1, u0, v0, u1, v1);
}

void UiRenderer::rect(float x, float y, float w, float h, Color color) {
    Vec2 p[4] = {{x, y}, {x, y + h}, {x + w, y + h}, {x + w, y}};
    push(p, color, 0, 0, 0, 0, 0, 0);
}

void UiRenderer::outline(float x, float y, float w, float h, float t, Color color) {
    rect(x, y, w, t, color);
    rect(x, y + h - t, w, t, color);
    // The side strips stop short of the top and bottom ones, so a translucent colour is not
    // blended twice at the corners: height 50 with t = 2 leaves 46.
    rect(x, y + t, t, h - 2 * t, color);
    rect(x + w - t, y + t, t, h - 2 * t, color);
}

GLuint UiRenderer::atlas_texture(FontAtlas& atlas) {
    // Uploaded once, at the first text drawn from this atlas. Without a font the result stays 0.
    if (!atlas.texture && atlas.has_font())
        atlas.texture = make_alpha_texture(atlas.width(), atlas.height(), atlas.pixels().data());
    return atlas.texture;
}

void UiRenderer::text(FontAtlas& atlas, std::string_view s, float x, float y, float w, float h,
                      engine::TextAlignment alignment, Color color, bool wrap) {
    text_in_frame(atlas, s, w, h, alignment, color, {std::round(x), std::round(y)}, {1, 0}, {0, 1},
                  wrap);
}

// Lays the text out in a flat frame of width by height, then places each corner at origin + ex * x
// + ey * y. With unit axes the glyphs keep their size, so turned text needs no layout of its own.
void UiRenderer::text_in_frame(FontAtlas& atlas, std::string_view s, float width, float height,
                               engine::TextAlignment alignment, Color color, Vec2 origin, Vec2 ex,
                               Vec2 ey, bool wrap) {
    layout_.layout(atlas, s, width, height, alignment, wrap, glyphs_);
    GLuint texture = atlas_texture(atlas);
    auto at = [&](float x, float y) {
        return Vec2{origin.x + ex.x * x + ey.x * y, origin.y + ex.y * x + ey.y * y};
    };
    // The line thickness of a box grows with the font but stays at least one pixel: size 40 gives
    // 2.5, rounded to 3.
    float t = std::max(1.0f, std::round(float(atlas.pixel_size()) / 16.0f));
    for (const GlyphQuad& g : glyphs_) {
        if (g.box) {
            // A hollow rectangle of four thin quads.
            float edges[4][4] = {{g.x0, g.y0, g.x1, g.y0 + t},
                                 {g.x0, g.y1 - t, g.x1, g.y1},
                                 {g.x0, g.y0 + t, g.x0 + t, g.y1 - t},
                                 {g.x1 - t, g.y0 + t, g.x1, g.y1 - t}};
            // Each edge is mapped corner by corner through at(), so the box turns with the text.
            for (auto& e : edges) {
                Vec2 p[4] = {at(e[0], e[1]), at(e[0], e[3]), at(e[2], e[3]), at(e[2], e[1])};
                push(p, color, 0, 0, 0, 0, 0, 0);
            }
            continue;
        }
        Vec2 p[4] = {at(g.x0, g.y0), at(g.x0, g.y1), at(g.x1, g.y1), at(g.x1, g.y0)};
        // The atlas's first row is its top: the glyph's bottom edge takes v1.
        push(p, color, texture, 2, g.u0, g.v1, g.u1, g.v0);
    }
}

void UiRenderer::draw_image(const engine::Interface::DrawItem& item, Color color,
                            Textures& textures) {
    Vec3 c[4] = {item.corners[0], item.corners[1], item.corners[2], item.corners[3]};
    float u1 = 1;
    std::string_view name;
    if (item.kind == engine::Interface::DrawItem::Kind::image) {
        auto* image = static_cast<const engine::Image*>(item.element);
        name = image->sprite;
        if (image->image_type == engine::ImageType::Filled) {
            // The right edge moves toward the left one and u1 follows, so the picture is cut off,
            // not squeezed: 0.25 of a 200 pixel image draws 50 pixels with u from 0 to 0.25.
            float f = std::clamp(image->fill_amount, 0.0f, 1.0f);
            if (f <= 0) return;
            c[2] = c[1] + (c[2] - c[1]) * f;
            c[3] = c[0] + (c[3] - c[0]) * f;
            u1 = f;
        }
    } else {
        // Any kind other than image is cast to RawImage here, so labels must be sent to
        // draw_label() instead.
        name = static_cast<const engine::RawImage*>(item.element)->texture;
    }
    if (name.empty())
        quad(c, color);
    else
        textured_quad(c, color, textures.sprite(name), 0, 0, u1, 1);
}

void UiRenderer::draw_label(const engine::Interface::DrawItem& item, FontLibrary& fonts) {
    auto* label = static_cast<const engine::Label*>(item.element);
    if (label->text.empty()) return;
    auto* rt = label->object().get_component<engine::RectTransform>();
    if (!rt) return;
    // The draw list was synced when it was collected.
    engine::Rect r = rt->synced_rect();
    if (r.width <= 0 || r.height <= 0) return;
    const Vec3* c = item.corners;
    // The label's frame on the screen: its local x and y axes, one screen pixel
    // long each, and the scale they carry.
    Vec2 ex{(c[3].x - c[0].x) / r.width, (c[3].y - c[0].y) / r.width};
    // Dividing by the rectangle's size gives the scale: 100 units drawn across 150 pixels make an
    // x axis of length 1.5.
    Vec2 ey{(c[1].x - c[0].x) / r.height, (c[1].y - c[0].y) / r.height};
    float sx = std::hypot(ex.x, ex.y), sy = std::hypot(ey.x, ey.y);
    // A label squashed to almost nothing is skipped before the divisions by its scale.
    if (sx < 1e-4f || sy < 1e-4f) return;
    ex = {ex.x / sx, ex.y / sx};
    ey = {ey.x / sy, ey.y / sy};
    Vec2 origin{c[0].x, c[0].y};
    // Upright text sits on whole pixels.
    if (std::fabs(ex.x - 1) < 1e-4f && std::fabs(ey.y - 1) < 1e-4f) {
        origin = {std::round(origin.x), std::round(origin.y)};
        // The axes are made exact as well, since a tiny leftover tilt would move glyph corners off
        // the whole pixels.
        ex = {1, 0};
        ey = {0, 1};
    }
    // A scaled label is laid out at its drawn size from the atlas of that pixel
    // size, so text stays crisp at every scale instead of stretching glyphs.
    int pixels = std::max(1, int(std::lround(float(label->font_size) * sy)));
    FontAtlas& atlas = fonts.atlas(label->font, pixels);
    // The axes now have unit length, so the scale goes into the frame's size instead, and wrapping
    // uses the drawn width.
    text_in_frame(atlas, label->text, r.width * sx, r.height * sy, label->alignment, item.color,
                  origin, ex, ey, true);
}

void UiRenderer::draw_interface(engine::Interface& interface, Textures& textures,
                                FontLibrary& fonts) {
    interface.collect_draw_items(items_);
    drawn_.clear();
    for (const engine::Interface::DrawItem& item : items_) {
        Color color = item.color;
        if (auto* cr = item.element->object().get_component<engine::CanvasRenderer>();
            cr && cr->enabled())
            color = color * cr->color;
        // What would draw below one step of the colour channel's alpha draws nothing:
        // fades and flashes at rest cost no pixels.
        if (color.a < 0.5f / 255.0f) continue;
        // Recorded after the alpha test, so objects faded out do not enter drawn_.
        drawn_.push_back(&item.element->object());
        if (item.kind == engine::Interface::DrawItem::Kind::label) {
            // Tinted on a copy, which leaves the collected item as it was.
            engine::Interface::DrawItem tinted = item;
            tinted.color = color;
            // Text under a disabled button fades to 55 percent: alpha 0.8 becomes 0.44.
            if (disabled_button_above(item.element->object())) tinted.color.a *= 0.55f;
            draw_label(tinted, fonts);
        } else {
            draw_image(item, color, textures);
            // Called after the image, so whatever it draws lies on top.
            draw_button_look(item, color);
        }
    }
}

}  // namespace app::window
