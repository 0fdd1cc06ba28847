#pragma once
// The sun's shadow map: one depth texture seen from the sun, covering the
// camera's view out to the shadow distance.
//
// Stable: the covered area is the sphere around that slice of the view, so its
// size does not change as the camera turns, and its centre moves in whole
// texels of the map, so shadow edges do not crawl as the camera moves or turns.
#include "app/window/gl_api.h"
#include "engine/core/math/mat4.h"
#include "engine/core/math/vec.h"
#include "engine/render/camera.h"

namespace app::window {

struct ShadowFit {
    engine::Mat4 projection;   // world -> shadow clip space
    engine::Mat4 texture;      // world -> shadow map (0..1 in x, y and depth)
    engine::Vec3 centre;       // of the covered sphere
    float radius = 0;
    float texel_world = 0;     // one texel's size in metres
};

// The fit for a camera (its position, orientation, field of view, near plane and
// the screen's aspect), a unit vector toward the sun and the shadow distance;
// `size` is the map's side in texels. Casters up to `reach` metres beyond the
// sphere toward the sun are kept.
ShadowFit fit_shadow(engine::Vec3 eye, engine::Vec3 forward, float fov_degrees, float aspect,
                     float near, float distance, engine::Vec3 toward_sun, int size,
                     float reach = 80.0f);

class ShadowMap {
public:
    // False when the depth target cannot be made (drawing goes on without shadows).
    bool create(int size);
    void destroy();
    int size() const { return size_; }
    bool ready() const { return fbo_ != 0; }

    // Binds the map as the draw target (viewport and depth cleared).
    void begin();
    GLuint texture() const { return depth_; }

private:
    GLuint fbo_ = 0, depth_ = 0;
    int size_ = 0;
};

}  // namespace app::window
