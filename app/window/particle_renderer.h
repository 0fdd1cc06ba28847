#pragma once
// Draws the world's particles (engine/render/particle_emitter.h) as billboards
// facing the camera, after the scene's translucent things: first the
// alpha-blended ones over every emitter, farthest first, then the additive ones
// (their order does not matter), both without depth writes and fogged like the
// surfaces. Quads are written into one streamed vertex buffer of fixed size
// (`max_particles` a frame; more are left out) and drawn in runs of one
// texture: the emitter's sprite, or a soft round puff made here.
#include <cstdint>
#include <vector>

#include "app/window/gl_api.h"
#include "app/window/textures.h"
#include "engine/core/math/mat4.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"

namespace app::window {

struct Lighting;

class ParticleRenderer {
public:
    static constexpr int max_particles = 4096;

    bool create();
    void destroy();
    // Draws into the bound target with depth testing on; leaves blending off
    // and depth writes on. The number of draw calls made.
    size_t draw(const engine::Camera& camera, const engine::ParticleEmitters& emitters,
                const Lighting& light, Textures& textures);
    // Particles written by the latest draw.
    int drawn() const { return drawn_; }

private:
    struct Item {  // one particle to draw and its depth along the view
        float depth;
        uint16_t emitter;
        uint16_t particle;
        GLuint texture;
    };
    size_t draw_items(const std::vector<Item>& items, engine::Vec3 right, engine::Vec3 up);

    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, puff_ = 0;
    GLint u_view_projection_ = -1, u_eye_ = -1, u_fog_color_ = -1, u_fog_ = -1, u_texture_ = -1;
    std::vector<Item> alpha_, additive_;
    std::vector<float> vertices_;
    const engine::ParticleEmitter* const* emitters_ = nullptr;
    int drawn_ = 0;
};

}  // namespace app::window
