#pragma once
// A colour and depth target off screen: the window's frame, and the 3D pass
// drawn at a share of the window's size (the render scale "auto" picks to hold
// the frame rate), stretched over the frame with filtering before the
// interface draws there at the full size.
#include "app/window/gl_api.h"

namespace app::window {

// The scaled size of one side: at least one pixel, and the full size at scale 1.
int scaled_side(int side, float scale);

class OffscreenTarget {
public:
    // `sampled`: the colour is a texture that `stretch_to` draws from (the
    // software renderer copies a plain target at another size slowly).
    explicit OffscreenTarget(bool sampled = false) : sampled_(sampled) {}
    // The buffers, and the stretch's program.
    void destroy();
    // Binds a target of this size (made or remade when the size changes) with a
    // viewport over all of it; false when it cannot be made.
    bool bind(int width, int height);
    // A sampled target's picture stretched over `fbo` (width by height), which
    // stays bound; depth test, blending and culling are left off.
    void stretch_to(GLuint fbo, int width, int height);
    GLuint fbo() const { return fbo_; }

private:
    void drop_buffers();

    bool sampled_;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    GLuint program_ = 0, vao_ = 0;
};

}  // namespace app::window
