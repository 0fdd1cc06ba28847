#pragma once
// The 3D pass of one camera: every enabled mesh renderer's primitive in its
// material colour and every sprite renderer's textured quad, under one fixed
// directional light with a sky/ground ambient, and distance fog toward the
// camera's background colour. Opaque things draw first with depth writes;
// translucent ones (alpha below 1) after them, farthest first.
//
// The gizmo pass (behaviours' on_gizmo_draw records) draws lines through the
// main camera when the frontend turns it on.
#include <vector>

#include "app/window/gl_api.h"
#include "app/window/textures.h"
#include "engine/core/math/mat4.h"
#include "engine/render/camera.h"
#include "engine/render/gizmo.h"
#include "engine/render/renderer.h"

namespace app::window {

class SceneRenderer {
public:
    bool create();
    void destroy();

    // Draws the world's renderers as `camera` sees them into the bound target.
    // `clear_color`: the first camera of a frame clears to its background; a
    // later one keeps the colour and clears depth only.
    void draw_camera(const engine::Camera& camera, const engine::Renderers& renderers,
                     Textures& textures, bool clear_color);
    void draw_gizmos(const engine::Camera& camera, const engine::GizmoDraw& gizmos);

    // Draw calls of the latest camera.
    size_t draw_calls() const { return draw_calls_; }

    // The direction toward the light, in world space.
    static engine::Vec3 light_direction();

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    struct Translucent {
        const engine::Renderer* renderer;
        float distance;
    };
    void draw_renderer(const engine::Renderer& r, Textures& textures);
    void set_model(const engine::Mat4& model);

    Mesh meshes_[5];
    Mesh quad_;  // sprites: unit quad in the xy plane with texture coordinates
    GLuint program_ = 0;
    GLint u_model_ = -1, u_view_ = -1, u_projection_ = -1, u_normal_ = -1, u_color_ = -1,
          u_light_ = -1, u_lit_ = -1, u_fog_color_ = -1, u_fog_ = -1, u_textured_ = -1,
          u_texture_ = -1;
    GLuint line_program_ = 0, line_vao_ = 0, line_vbo_ = 0;
    GLint u_line_view_projection_ = -1;
    std::vector<Translucent> translucent_;
    std::vector<float> lines_;
    size_t draw_calls_ = 0;
};

}  // namespace app::window
