#pragma once
// The 3D pass of one camera: every enabled mesh renderer's primitive in its
// material (colour times texture, roughness) and every sprite renderer's textured
// quad, lit by the world's Environment (see lighting.h): a sun with a shadow
// map, hemisphere ambient and a small highlight, distance fog, and the sky
// gradient with the sun's disc behind everything. The render quality the
// frontend picks (render_quality.h) chooses the cheaper paths. What lies wholly outside
// the camera's view volume is not sent (engine/render/frustum.h; the shadow
// pass keeps its own casters, the still ones merged by ground cells:
// shadow_batches.h). Opaque things draw first, nearest first,
// with depth writes, then the sky where nothing was drawn, then translucent ones
// (alpha below 1) farthest first, then the particles (particle_renderer.h).
// Models (engine/render/model.h) draw part by part. View-model meshes (the
// weapon in hand) draw in the front slice of the depth range, the world in the
// rest, so the weapon is never hidden by a wall it is pushed into.
//
// The gizmo pass (behaviours' on_gizmo_draw records) draws lines through the
// main camera when the frontend turns it on.
#include <vector>

#include "app/window/gl_api.h"
#include "app/window/lighting.h"
#include "app/window/particle_renderer.h"
#include "app/window/render_quality.h"
#include "app/window/shadow_batches.h"
#include "app/window/shadow_map.h"
#include "app/window/textures.h"
#include "engine/core/math/mat4.h"
#include "engine/render/camera.h"
#include "engine/render/gizmo.h"
#include "engine/render/model.h"
#include "engine/render/point_light.h"
#include "engine/render/renderer.h"

namespace engine {
class Environment;
}

namespace app::window {

class SceneRenderer {
public:
    bool create();
    void destroy();

    // Draws the world's renderers as `camera` sees them into the bound target,
    // lit by `environment` (none: the plain look) and the nearest of `lights`,
    // and the particles of `particles` (none: no particles). `clear_color`: the camera clears to its sky or
    // background (the frame's first camera, and a later one that is not an
    // overlay); otherwise it keeps the colour and clears depth only.
    void draw_camera(const engine::Camera& camera, const engine::Renderers& renderers,
                     const engine::ParticleEmitters* particles,
                     const engine::PointLights* lights,
                     const engine::Environment* environment, Textures& textures,
                     bool clear_color);
    void draw_gizmos(const engine::Camera& camera, const engine::GizmoDraw& gizmos);

    // Draw calls of the latest camera (the shadow pass's included).
    size_t draw_calls() const { return draw_calls_; }
    // Triangles the latest camera sent (the shadow pass's and the particles' included).
    size_t triangles() const { return triangles_; }
    // The render quality level (0..5) the next camera draws at.
    void set_quality_level(int level) { wanted_level_ = level; }
    // The flat-lit pass the lowest quality is measured against (benchmarks):
    // plain colours, no texture, no sky, no shadows.
    void set_flat_reference(bool on) { flat_ = on; }
    bool flat_reference() const { return flat_; }
    // The level the latest camera drew at.
    int quality_level() const { return quality_level_; }
    // The quality the latest camera drew at (shadows off when the map could not be made).
    const RenderQuality& quality() const { return quality_; }
    bool drew_shadows() const { return drew_shadows_; }
    // Particles the latest camera drew.
    int drew_particles() const { return particles_.drawn(); }

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    struct Placed {  // a renderer and its distance from the eye
        const engine::Renderer* renderer;
        float distance;
    };
    // One variant of the surface shader and where its uniforms are.
    struct Surface {
        GLuint program = 0;
        bool per_pixel = true, shadows = false, reads_texture = true, flat = false;
        int taps = 1;
        GLint model = -1, view = -1, projection = -1, normal = -1, tiling = -1, color = -1,
              lit = -1, textured = -1, texture = -1, gloss = -1, eye = -1, sun = -1,
              sun_light = -1, sky_ambient = -1, ground_ambient = -1, fog_color = -1, fog = -1,
              shadow_matrix = -1, shadow_offset = -1, shadow_map = -1, shadow_params = -1,
              point_count = -1, point = -1, point_light = -1;
    };
    // The sky pass: the full sky (sun glow and disc), or the lean one of the
    // per-vertex path (the gradient and the fog only).
    struct Sky {
        GLuint program = 0;
        GLint forward = -1, right = -1, up = -1, top = -1, horizon = -1, fog = -1, sun = -1,
              sun_tint = -1, disc = -1;
    };
    Surface* surface_for(const RenderQuality& q, bool textured = true, bool flat = false);
    static Sky build_sky(const char* fragment_source);
    void use_surface(const Surface* s);
    void use_quality(int level);
    void draw_shadows(const engine::Camera& camera, const engine::Renderers& renderers,
                      const Lighting& lighting);
    void draw_sky(const engine::Camera& camera, const Lighting& lighting);
    void draw_renderer(const engine::Renderer& r, Textures& textures);
    void set_model(const engine::Mat4& model);
    static void upload(Mesh& mesh, const void* vertices, size_t vertex_bytes, int floats,
                       const std::vector<uint32_t>& indices);
    const std::vector<Mesh>& model_meshes(const engine::Model& model);
    // The share of the depth range kept for the view model.
    static constexpr float view_model_depth = 0.02f;
    // The point lights nearest the eye into the surface uniforms.
    void pick_lights(const engine::PointLights* lights, const Lighting& lighting,
                     engine::Vec3 eye, double now);
    void pick_point_lights(const engine::PointLights* lights, engine::Vec3 eye, double now);

    Mesh meshes_[5];
    std::vector<std::vector<Mesh>> models_;  // by model id, uploaded on first use
    Mesh quad_;  // sprites: unit quad in the xy plane with texture coordinates
    Mesh sky_;   // a triangle over the whole screen, or the part above the horizon
    float sky_corners_[18] = {};
    std::vector<Surface> surfaces_;  // built on first use, at most a few
    Surface* surface_ = nullptr;     // the one in use
    // The per-vertex path's variant for untextured surfaces (no texture read);
    // none at the per-pixel levels.
    Surface* plain_ = nullptr;
    const Surface* current_ = nullptr;  // the program bound
    RenderQuality quality_;
    int quality_level_ = -1;
    int wanted_level_ = 5;
    bool flat_ = false, drew_flat_ = false;
    ParticleRenderer particles_;
    ShadowMap shadow_map_;
    ShadowFit shadow_fit_;
    ShadowBatches shadow_batches_;
    bool drew_shadows_ = false;
    GLuint depth_program_ = 0;
    GLint u_depth_light_model_ = -1;
    Sky full_sky_, lean_sky_;
    GLuint line_program_ = 0, line_vao_ = 0, line_vbo_ = 0;
    GLint u_line_view_projection_ = -1;
    std::vector<Placed> opaque_;       // nearest first: hidden pixels are not shaded
    std::vector<Placed> translucent_;  // farthest first
    std::vector<Placed> view_models_;
    std::vector<float> lines_;
    size_t draw_calls_ = 0;
    size_t triangles_ = 0;
    int point_count_ = 0;
    float point_[4 * 4] = {}, point_light_[4 * 3] = {};
};

}  // namespace app::window
