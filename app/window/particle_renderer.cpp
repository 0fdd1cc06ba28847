/*
 * Turns live particles into camera-facing quads computed on the CPU and streamed to the GPU at
 * each draw. create() prepares what stays fixed: the program, the puff texture and an index buffer
 * that suits either batch of quads. draw() gathers particles into two lists of small items, sorts
 * them, sets the shared GL state and passes each list to draw_items(), which expands the items
 * into vertices_ and draws them. Items name particles by index through emitters_, which is set
 * just for the length of a draw. Until create() succeeds, draw() returns 0.
 */
#include "app/window/particle_renderer.h"

#include <algorithm>
#include <cmath>

#include "app/window/gl_util.h"
#include "app/window/lighting.h"
#include "engine/scene/transform.h"

namespace app::window {

using engine::Vec3;

namespace {

// The attribute sizes in create() (3, 2, 4) and the write order in draw_items() must add up to
// this, or vertices after the first are read askew.
constexpr int floats_per_vertex = 9;  // position, uv, colour

const char* vertex_source = R"(#version 330 core
in vec3 a_position;
in vec2 a_uv;
in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec3 u_eye;
out vec2 v_uv;
out vec4 v_color;
out float v_distance;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_distance = length(a_position - u_eye);
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

// Alpha-blended particles fade into the fog's colour, additive ones fade out
// (the fog's colour is in the picture behind them already): the blend mode
// decides which through the alpha the colour carries.
const char* fragment_source = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
in float v_distance;
uniform sampler2D u_texture;
uniform vec3 u_fog_color;
uniform vec3 u_fog;  // start, end, 1 for additive
out vec4 o_color;
void main() {
    vec4 c = v_color * texture(u_texture, v_uv);
    float fog = clamp((v_distance - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    if (u_fog.z > 0.5) c.a *= 1.0 - fog;
    else c.rgb = mix(c.rgb, u_fog_color, fog);
    o_color = c;
}
)";

// A soft round puff: full in the middle, falling smoothly to nothing at the rim.
GLuint make_puff() {
    constexpr int n = 64;
    std::vector<uint8_t> rgba(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Sampling at texel centres keeps the puff symmetric: x = 0 gives -0.984 and x = 63
            // gives 0.984.
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            // Corners lie outside the circle, and without the clamp the squared falloff would rise
            // again there: at a corner r2 is about 1.94, which would give an alpha of 0.88 instead
            // of 0.
            float r2 = std::min(dx * dx + dy * dy, 1.0f);
            float a = (1 - r2) * (1 - r2);
            uint8_t* p = &rgba[(size_t(y) * n + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(a * 255.0f + 0.5f);
        }
    return make_texture(n, n, rgba.data(), true);
}

}  // namespace

bool ParticleRenderer::create() {
    program_ = build_program("particle", vertex_source, fragment_source, "a_position,a_uv,a_color");
    if (!program_) return false;
    u_view_projection_ = gl::GetUniformLocation(program_, "u_view_projection");
    u_eye_ = gl::GetUniformLocation(program_, "u_eye");
    u_fog_color_ = gl::GetUniformLocation(program_, "u_fog_color");
    u_fog_ = gl::GetUniformLocation(program_, "u_fog");
    u_texture_ = gl::GetUniformLocation(program_, "u_texture");
    puff_ = make_puff();

    gl::GenVertexArrays(1, &vao_);
    gl::GenBuffers(1, &vbo_);
    gl::GenBuffers(1, &ibo_);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::BufferData(GL_ARRAY_BUFFER,
                   GLsizeiptr(size_t(max_particles) * 4 * floats_per_vertex * sizeof(float)),
                   nullptr, GL_STREAM_DRAW);
    std::vector<uint32_t> indices(size_t(max_particles) * 6);
    // Quad q owns vertices 4q to 4q + 3 and is split along the diagonal from its first to its
    // third corner: quad 1 becomes 4, 5, 6 and 4, 6, 7.
    for (uint32_t q = 0; q < uint32_t(max_particles); ++q) {
        uint32_t v = q * 4, *i = &indices[size_t(q) * 6];
        i[0] = v, i[1] = v + 1, i[2] = v + 2, i[3] = v, i[4] = v + 2, i[5] = v + 3;
    }
    // The element buffer binding is stored in the vertex array, so this must happen while vao_ is
    // bound.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
    auto stride = GLsizei(floats_per_vertex * sizeof(float));
    const int sizes[3] = {3, 2, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 3; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offset * sizeof(float)));
        offset += size_t(sizes[a]);
    }
    gl::BindVertexArray(0);
    alpha_.reserve(max_particles);
    additive_.reserve(max_particles);
    // Sized for the cap, which lets draw_items() write through a bare pointer without checks.
    vertices_.resize(size_t(max_particles) * 4 * floats_per_vertex);
    return true;
}

void ParticleRenderer::destroy() {
    if (ibo_) gl::DeleteBuffers(1, &ibo_);
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (puff_) gl::DeleteTextures(1, &puff_);
    if (program_) gl::DeleteProgram(program_);
    ibo_ = vbo_ = vao_ = puff_ = program_ = 0;
}

size_t ParticleRenderer::draw(const engine::Camera& camera,
                              const engine::ParticleEmitters& emitters, const Lighting& light,
                              Textures& textures) {
    drawn_ = 0;
    if (!program_) return 0;
    alpha_.clear();
    additive_.clear();
    const engine::Transform& eye = camera.transform();
    const Vec3 from = eye.position(), forward = eye.forward();
    const auto& all = emitters.all();
    const size_t most = std::min<size_t>(all.size(), 0xffff);
    for (size_t e = 0; e < most; ++e) {
        const engine::ParticleEmitter& em = *all[e];
        if (em.live() == 0) continue;
        GLuint texture = em.sprite.empty() ? puff_ : textures.sprite(em.sprite).id;
        auto& items = em.blend == engine::ParticleBlend::Additive ? additive_ : alpha_;
        const engine::Particle* ps = em.particles();
        for (int i = 0; i < em.live(); ++i) {
            float depth = engine::dot(ps[i].position - from, forward);
            if (depth <= camera.effective_near()) continue;
            // The cap covers both lists together. The break leaves just this emitter's loop, and
            // the emitters after it stop the same way at their first particle past the near plane,
            // so emitters early in the list win the space.
            if (alpha_.size() + additive_.size() >= size_t(max_particles)) break;
            items.push_back({depth, uint16_t(e), uint16_t(i), texture});
        }
    }
    if (alpha_.empty() && additive_.empty()) return 0;
    // Points into the emitter list's own storage, so that list must not change until the draw is
    // over.
    emitters_ = all.data();
    std::sort(alpha_.begin(), alpha_.end(),
              [](const Item& a, const Item& b) { return a.depth > b.depth; });
    // Grouped by texture: additive quads may go in any order.
    std::sort(additive_.begin(), additive_.end(),
              [](const Item& a, const Item& b) { return a.texture < b.texture; });

    engine::Mat4 vp = camera.projection_matrix() * camera.view_matrix();
    gl::UseProgram(program_);
    gl::UniformMatrix4fv(u_view_projection_, 1, GL_FALSE, vp.m);
    gl::Uniform3f(u_eye_, from.x, from.y, from.z);
    gl::Uniform3f(u_fog_color_, light.fog_color.x, light.fog_color.y, light.fog_color.z);
    gl::Uniform1i(u_texture_, 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindVertexArray(vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
    gl::Enable(GL_BLEND);
    // Particles are tested against the scene's depth but do not write their own, or an
    // alpha-blended quad would cut off additive ones drawn later behind it.
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    size_t calls = 0;
    const Vec3 right = eye.right(), up = eye.up();
    if (!alpha_.empty()) {
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::Uniform3f(u_fog_, light.fog_start, light.fog_end, 0);
        calls += draw_items(alpha_, right, up);
    }
    if (!additive_.empty()) {
        // Adds colour scaled by the source alpha and leaves the target's alpha as it was. The
        // shader lowers alpha with fog here, so a fully fogged particle adds nothing.
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        gl::Uniform3f(u_fog_, light.fog_start, light.fog_end, 1);
        calls += draw_items(additive_, right, up);
    }
    gl::DepthMask(GL_TRUE);
    gl::Disable(GL_BLEND);
    gl::BindVertexArray(0);
    emitters_ = nullptr;
    return calls;
}

// Writes the items' quads and draws them, one call per run of one texture.
size_t ParticleRenderer::draw_items(const std::vector<Item>& items, Vec3 right, Vec3 up) {
    float* v = vertices_.data();
    for (const Item& it : items) {
        const engine::ParticleEmitter& em = *emitters_[it.emitter];
        const engine::Particle& p = em.particles()[it.particle];
        float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        engine::Color c = em.color_at(t);
        float h = em.size_at(p) * 0.5f;
        // The half size is folded into the sine and cosine. With a size of 2 and no angle, a is
        // right and b is up; at a quarter turn a is up and b is minus right.
        float cs = std::cos(p.angle) * h, sn = std::sin(p.angle) * h;
        Vec3 a = right * cs + up * sn, b = up * cs - right * sn;  // the turned half axes
        const Vec3 corners[4] = {p.position - a - b, p.position - a + b, p.position + a + b,
                                 p.position + a - b};
        const float uv[8] = {0, 0, 0, 1, 1, 1, 1, 0};
        for (int k = 0; k < 4; ++k) {
            *v++ = corners[k].x, *v++ = corners[k].y, *v++ = corners[k].z;
            *v++ = uv[k * 2], *v++ = uv[k * 2 + 1];
            *v++ = c.r, *v++ = c.g, *v++ = c.b, *v++ = c.a;
        }
    }
    const size_t n = items.size();
    gl::BufferData(GL_ARRAY_BUFFER,
                   GLsizeiptr(size_t(max_particles) * 4 * floats_per_vertex * sizeof(float)),
                   nullptr, GL_STREAM_DRAW);  // a fresh store: no wait on the last draw
    // The upload copies the data, so the second list can reuse vertices_ from the start.
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(n * 4 * floats_per_vertex * sizeof(float)),
                      vertices_.data());
    size_t calls = 0;
    // Neighbouring items with one texture share a call. In the depth-sorted list, textures 7, 7,
    // 9, 7 take three calls, because merging the outer ones would break the order.
    for (size_t start = 0; start < n;) {
        size_t end = start + 1;
        while (end < n && items[end].texture == items[start].texture) ++end;
        gl::BindTexture(GL_TEXTURE_2D, items[start].texture);
        // The offset is in bytes: a run starting at item 2 begins 48 bytes into the indices, where
        // the first entry is vertex 8.
        gl::DrawElements(GL_TRIANGLES, GLsizei((end - start) * 6), GL_UNSIGNED_INT,
                         reinterpret_cast<void*>(start * 6 * sizeof(uint32_t)));
        ++calls;
        start = end;
    }
    drawn_ += int(n);
    return calls;
}

}  // namespace app::window
