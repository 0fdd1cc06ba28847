#include "app/window/shadow_map.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace app::window {

using engine::Mat4;
using engine::Vec3;

ShadowFit fit_shadow(Vec3 eye, Vec3 forward, float fov_degrees, float aspect, float near,
                     float distance, Vec3 toward_sun, int size, float reach) {
    // The sphere around the view between the near plane and `distance`: its centre
    // on the view axis where it is as far from the near corners as from the far ones.
    float t = std::tan(fov_degrees * 0.5f * 3.14159265f / 180.0f);
    float k2 = t * t * (1.0f + aspect * aspect);  // squared off-axis reach per unit depth
    float f = std::max(distance, near + 0.01f), n = near;
    float zc = std::min(0.5f * (f + n) * (1.0f + k2), f);
    float radius = std::sqrt((f - zc) * (f - zc) + f * f * k2);
    // Whole quarter metres, so a tiny change (a resize) does not rescale every frame.
    radius = std::ceil(radius * 4.0f) / 4.0f;

    // The sun's axes: z away from the sun, x and y across (fixed for a given sun).
    Vec3 z = engine::normalized(toward_sun * -1.0f);
    Vec3 ref = std::fabs(z.y) > 0.99f ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
    Vec3 x = engine::normalized(engine::cross(ref, z));
    Vec3 y = engine::cross(z, x);

    Vec3 centre = eye + forward * zc;
    float texel = 2.0f * radius / float(size);
    float cx = std::floor(engine::dot(centre, x) / texel) * texel;
    float cy = std::floor(engine::dot(centre, y) / texel) * texel;
    float cz = engine::dot(centre, z);
    float z_near = cz - radius - reach, z_far = cz + radius;

    Mat4 p = Mat4::identity();
    const Vec3 rows[3] = {x * (1.0f / radius), y * (1.0f / radius),
                          z * (2.0f / (z_far - z_near))};
    const float offsets[3] = {-cx / radius, -cy / radius,
                              -2.0f * z_near / (z_far - z_near) - 1.0f};
    for (int r = 0; r < 3; ++r) {
        p(r, 0) = rows[r].x;
        p(r, 1) = rows[r].y;
        p(r, 2) = rows[r].z;
        p(r, 3) = offsets[r];
    }
    Mat4 bias = Mat4::identity();
    for (int r = 0; r < 3; ++r) {
        bias(r, r) = 0.5f;
        bias(r, 3) = 0.5f;
    }
    ShadowFit fit;
    fit.projection = p;
    fit.texture = bias * p;
    fit.centre = x * cx + y * cy + z * cz;
    fit.radius = radius;
    fit.texel_world = texel;
    return fit;
}

bool ShadowMap::create(int size) {
    destroy();
    gl::GenTextures(1, &depth_);
    gl::BindTexture(GL_TEXTURE_2D, depth_);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                   GL_UNSIGNED_INT, nullptr);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl::GenFramebuffers(1, &fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    gl::DrawBuffer(GL_NONE);
    gl::ReadBuffer(GL_NONE);
    bool ok = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::BindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!ok) {
        engine::Log::warning("Window: the shadow map cannot be made; drawing without shadows");
        destroy();
        return false;
    }
    size_ = size;
    return true;
}

void ShadowMap::destroy() {
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (depth_) gl::DeleteTextures(1, &depth_);
    fbo_ = depth_ = 0;
    size_ = 0;
}

void ShadowMap::begin() {
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::Viewport(0, 0, size_, size_);
    gl::Clear(GL_DEPTH_BUFFER_BIT);
}

}  // namespace app::window
