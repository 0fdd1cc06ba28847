#pragma once
// The screen-space pass: the world's interface (images, raw images and labels
// from the interface's draw list, in its order, with the canvas groups' alpha,
// button tints, rotation and scale already in the corners and colours), and the
// overlays drawn over it (advertising, console) through the same quad batch.
//
// Screen pixels from the bottom-left corner, y up, as everywhere.
#include <cstdint>
#include <string_view>
#include <vector>

#include "app/window/font.h"
#include "app/window/gl_api.h"
#include "app/window/textures.h"
#include "engine/core/math/color.h"
#include "engine/core/math/vec.h"
#include "engine/ui/interface.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

namespace app::window {

class UiRenderer {
public:
    // Needs a current GL context; false (logged) when the shaders do not build.
    bool create();
    void destroy();

    // Starts a pass over a screen of this size (blending on, no depth test).
    void begin(int screen_width, int screen_height);
    // Draws what was batched.
    void end();

    // Corners: bottom-left, top-left, top-right, bottom-right.
    void quad(const engine::Vec3 corners[4], engine::Color color);
    void textured_quad(const engine::Vec3 corners[4], engine::Color color, const Texture& texture,
                       float u0, float v0, float u1, float v1);
    void rect(float x, float y, float w, float h, engine::Color color);
    void outline(float x, float y, float w, float h, float thickness, engine::Color color);
    // Text in an axis-aligned rectangle.
    void text(FontAtlas& atlas, std::string_view text, float x, float y, float w, float h,
              engine::TextAlignment alignment, engine::Color color, bool wrap = true);
    // Text laid out in a rectangle whose local frame maps to the screen by
    // origin + x * ex + y * ey (a rotated or scaled label).
    void text_in_frame(FontAtlas& atlas, std::string_view text, float width, float height,
                       engine::TextAlignment alignment, engine::Color color, engine::Vec2 origin,
                       engine::Vec2 ex, engine::Vec2 ey, bool wrap);

    // The world's interface, bottom of the draw order first.
    void draw_interface(engine::Interface& interface, Textures& textures, FontLibrary& fonts);

    // Quads drawn in the latest pass (tests and frame statistics).
    size_t quads_drawn() const { return quads_; }
    // The interface elements the latest draw_interface drew (what was left out as
    // see-through is not among them), in drawing order.
    const std::vector<const engine::SceneObject*>& drawn() const { return drawn_; }

private:
    struct Vertex {
        float x, y, u, v;
        uint8_t r, g, b, a;
        float mode;  // 0 plain colour, 1 RGBA texture, 2 coverage texture
    };
    void push(const engine::Vec2 p[4], engine::Color c, GLuint texture, float mode, float u0,
              float v0, float u1, float v1);
    void flush();
    GLuint atlas_texture(FontAtlas& atlas);
    void draw_label(const engine::Interface::DrawItem& item, FontLibrary& fonts);
    void draw_image(const engine::Interface::DrawItem& item, engine::Color color,
                    Textures& textures);
    // A button's face over its target image (button_look.cpp).
    void draw_button_look(const engine::Interface::DrawItem& item, engine::Color color);
    // The non-interactable button on `object` or a few levels above it (its
    // labels draw dimmed), or none.
    static const engine::Button* disabled_button_above(const engine::SceneObject& object);

    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint screen_uniform_ = -1, texture_uniform_ = -1;
    GLuint bound_ = 0;  // the texture of the batch (0: none yet)
    std::vector<Vertex> batch_;
    std::vector<engine::Interface::DrawItem> items_;
    std::vector<const engine::SceneObject*> drawn_;
    std::vector<GlyphQuad> glyphs_;
    TextLayout layout_;
    size_t quads_ = 0;
    size_t buffer_capacity_ = 0;
};

}  // namespace app::window
