#include "app/window/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "app/window/gl_util.h"
#include "app/window/primitives.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace app::window {

using engine::Color;
using engine::Mat4;
using engine::Vec3;

namespace {

const char* vertex_source = R"(#version 330 core
in vec3 a_position;
in vec3 a_normal;
in vec2 a_uv;
uniform mat4 u_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform mat3 u_normal;
out vec3 v_normal;
out vec3 v_view;
out vec2 v_uv;
void main() {
    vec4 view = u_view * (u_model * vec4(a_position, 1.0));
    v_view = view.xyz;
    v_normal = u_normal * a_normal;
    v_uv = a_uv;
    gl_Position = u_projection * view;
}
)";

const char* fragment_source = R"(#version 330 core
in vec3 v_normal;
in vec3 v_view;
in vec2 v_uv;
uniform vec4 u_color;
uniform vec3 u_light;
uniform float u_lit;
uniform vec4 u_fog_color;
uniform vec2 u_fog;
uniform float u_textured;
uniform sampler2D u_texture;
out vec4 o_color;
void main() {
    vec4 base = u_color;
    if (u_textured > 0.5) base *= texture(u_texture, v_uv);
    vec3 c = base.rgb;
    if (u_lit > 0.5) {
        vec3 n = normalize(v_normal);
        float diffuse = max(dot(n, u_light), 0.0);
        float sky = 0.5 + 0.5 * n.y;
        c *= 0.35 + 0.15 * sky + 0.55 * diffuse;
    }
    float fog = clamp((length(v_view) - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    o_color = vec4(mix(c, u_fog_color.rgb, fog), base.a);
}
)";

const char* line_vertex_source = R"(#version 330 core
in vec3 a_position;
in vec4 a_color;
uniform mat4 u_view_projection;
out vec4 v_color;
void main() {
    v_color = a_color;
    gl_Position = u_view_projection * vec4(a_position, 1.0);
}
)";

const char* line_fragment_source = R"(#version 330 core
in vec4 v_color;
out vec4 o_color;
void main() { o_color = v_color; }
)";

// Where fog begins and where it is complete, from the camera's far plane.
void fog_range(float far, float& start, float& end) {
    end = std::min(far, 300.0f);
    start = end * 0.25f;
}

}  // namespace

Vec3 SceneRenderer::light_direction() {
    return engine::normalized(Vec3{0.3f, 0.8f, -0.5f});
}

bool SceneRenderer::create() {
    program_ = build_program("scene", vertex_source, fragment_source, "a_position,a_normal,a_uv");
    line_program_ =
        build_program("gizmo", line_vertex_source, line_fragment_source, "a_position,a_color");
    if (!program_ || !line_program_) return false;
    u_model_ = gl::GetUniformLocation(program_, "u_model");
    u_view_ = gl::GetUniformLocation(program_, "u_view");
    u_projection_ = gl::GetUniformLocation(program_, "u_projection");
    u_normal_ = gl::GetUniformLocation(program_, "u_normal");
    u_color_ = gl::GetUniformLocation(program_, "u_color");
    u_light_ = gl::GetUniformLocation(program_, "u_light");
    u_lit_ = gl::GetUniformLocation(program_, "u_lit");
    u_fog_color_ = gl::GetUniformLocation(program_, "u_fog_color");
    u_fog_ = gl::GetUniformLocation(program_, "u_fog");
    u_textured_ = gl::GetUniformLocation(program_, "u_textured");
    u_texture_ = gl::GetUniformLocation(program_, "u_texture");
    u_line_view_projection_ = gl::GetUniformLocation(line_program_, "u_view_projection");

    auto upload = [](Mesh& mesh, const void* vertices, size_t vertex_bytes, GLsizei stride,
                     const std::vector<uint32_t>& indices, bool uv) {
        gl::GenVertexArrays(1, &mesh.vao);
        gl::GenBuffers(1, &mesh.vbo);
        gl::GenBuffers(1, &mesh.ibo);
        gl::BindVertexArray(mesh.vao);
        gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertex_bytes), vertices, GL_STATIC_DRAW);
        gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                       indices.data(), GL_STATIC_DRAW);
        gl::EnableVertexAttribArray(0);
        gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
        gl::EnableVertexAttribArray(1);
        gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(3 * sizeof(float)));
        if (uv) {
            gl::EnableVertexAttribArray(2);
            gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                                    reinterpret_cast<void*>(6 * sizeof(float)));
        }
        gl::BindVertexArray(0);
        mesh.count = GLsizei(indices.size());
    };
    for (int s = 0; s < 5; ++s) {
        MeshData data = make_primitive(engine::PrimitiveShape(s));
        upload(meshes_[s], data.vertices.data(), data.vertices.size() * sizeof(MeshVertex),
               GLsizei(sizeof(MeshVertex)), data.indices, false);
    }
    // The sprite quad faces -z (toward a camera looking along +z); both sides draw.
    const float quad[] = {-0.5f, -0.5f, 0, 0, 0, -1, 0, 0, -0.5f, 0.5f,  0, 0, 0, -1, 0, 1,
                          0.5f,  0.5f,  0, 0, 0, -1, 1, 1, 0.5f,  -0.5f, 0, 0, 0, -1, 1, 0};
    const std::vector<uint32_t> quad_indices = {0, 1, 2, 0, 2, 3};
    upload(quad_, quad, sizeof quad, GLsizei(8 * sizeof(float)), quad_indices, true);

    gl::GenVertexArrays(1, &line_vao_);
    gl::GenBuffers(1, &line_vbo_);
    gl::BindVertexArray(line_vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, line_vbo_);
    auto stride = GLsizei(7 * sizeof(float));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(3 * sizeof(float)));
    gl::BindVertexArray(0);
    translucent_.reserve(256);
    return true;
}

void SceneRenderer::destroy() {
    auto drop = [](Mesh& m) {
        if (m.ibo) gl::DeleteBuffers(1, &m.ibo);
        if (m.vbo) gl::DeleteBuffers(1, &m.vbo);
        if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
        m = {};
    };
    for (Mesh& m : meshes_) drop(m);
    drop(quad_);
    if (line_vbo_) gl::DeleteBuffers(1, &line_vbo_);
    if (line_vao_) gl::DeleteVertexArrays(1, &line_vao_);
    if (program_) gl::DeleteProgram(program_);
    if (line_program_) gl::DeleteProgram(line_program_);
    line_vbo_ = line_vao_ = program_ = line_program_ = 0;
}

void SceneRenderer::set_model(const Mat4& model) {
    gl::UniformMatrix4fv(u_model_, 1, GL_FALSE, model.m);
    // Normals go through the inverse transpose, so non-uniform scale keeps them square.
    Mat4 inv = engine::inverse(model);
    float n[9];
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) n[col * 3 + row] = inv(col, row);
    gl::UniformMatrix3fv(u_normal_, 1, GL_FALSE, n);
}

void SceneRenderer::draw_renderer(const engine::Renderer& r, Textures& textures) {
    Mat4 model = r.transform().local_to_world();
    if (auto* mesh = dynamic_cast<const engine::MeshRenderer*>(&r)) {
        Color c = mesh->drawn_material().color;
        const Mesh& m = meshes_[int(mesh->shape)];
        set_model(model);
        gl::Uniform4f(u_color_, c.r, c.g, c.b, c.a);
        gl::Uniform1f(u_lit_, 1);
        gl::Uniform1f(u_textured_, 0);
        gl::BindVertexArray(m.vao);
        gl::DrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        ++draw_calls_;
    } else if (auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(&r)) {
        Color c = sprite->color * sprite->drawn_material().color;
        const Texture& t =
            sprite->sprite.empty() ? textures.white() : textures.sprite(sprite->sprite);
        set_model(model);
        gl::Uniform4f(u_color_, c.r, c.g, c.b, c.a);
        gl::Uniform1f(u_lit_, 0);
        gl::Uniform1f(u_textured_, 1);
        gl::BindTexture(GL_TEXTURE_2D, t.id);
        gl::Disable(GL_CULL_FACE);
        gl::BindVertexArray(quad_.vao);
        gl::DrawElements(GL_TRIANGLES, quad_.count, GL_UNSIGNED_INT, nullptr);
        gl::Enable(GL_CULL_FACE);
        ++draw_calls_;
    }
}

void SceneRenderer::draw_camera(const engine::Camera& camera, const engine::Renderers& renderers,
                                Textures& textures, bool clear_color) {
    draw_calls_ = 0;
    Color bg = camera.background;
    if (clear_color) {
        gl::ClearColor(bg.r, bg.g, bg.b, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else {
        gl::Clear(GL_DEPTH_BUFFER_BIT);
    }
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::DepthMask(GL_TRUE);
    gl::Enable(GL_CULL_FACE);
    gl::CullFace(GL_BACK);
    gl::FrontFace(GL_CCW);
    gl::Disable(GL_BLEND);

    Mat4 view = camera.view_matrix();
    Mat4 projection = camera.projection_matrix();
    float fog_start = 0, fog_end = 0;
    fog_range(camera.effective_far(), fog_start, fog_end);
    Vec3 light = light_direction();

    gl::UseProgram(program_);
    gl::UniformMatrix4fv(u_view_, 1, GL_FALSE, view.m);
    gl::UniformMatrix4fv(u_projection_, 1, GL_FALSE, projection.m);
    gl::Uniform3f(u_light_, light.x, light.y, light.z);
    gl::Uniform4f(u_fog_color_, bg.r, bg.g, bg.b, 1);
    gl::Uniform2f(u_fog_, fog_start, fog_end);
    gl::Uniform1i(u_texture_, 0);
    gl::ActiveTexture(GL_TEXTURE0);

    Vec3 eye = camera.transform().position();
    translucent_.clear();
    for (const engine::Renderer* r : renderers.all()) {
        if (!r->active_and_enabled()) continue;
        bool see_through = r->drawn_material().color.a < 0.999f ||
                           dynamic_cast<const engine::SpriteRenderer*>(r) != nullptr;
        if (see_through) {
            translucent_.push_back({r, engine::length(r->world_bounds().center - eye)});
            continue;
        }
        draw_renderer(*r, textures);
    }
    if (!translucent_.empty()) {
        std::sort(
            translucent_.begin(), translucent_.end(),
            [](const Translucent& a, const Translucent& b) { return a.distance > b.distance; });
        gl::Enable(GL_BLEND);
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl::DepthMask(GL_FALSE);
        for (const Translucent& t : translucent_) draw_renderer(*t.renderer, textures);
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
    }
    gl::BindVertexArray(0);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
}

void SceneRenderer::draw_gizmos(const engine::Camera& camera, const engine::GizmoDraw& gizmos) {
    lines_.clear();
    auto line = [&](Vec3 a, Vec3 b, Color c) {
        lines_.insert(lines_.end(),
                      {a.x, a.y, a.z, c.r, c.g, c.b, c.a, b.x, b.y, b.z, c.r, c.g, c.b, c.a});
    };
    constexpr int segments = 24;
    constexpr float step = 2.0f * 3.14159265f / segments;
    for (const engine::GizmoDraw::Record& r : gizmos.records()) {
        switch (r.kind) {
            case engine::GizmoDraw::Kind::line:
                line(r.a, r.b, r.color);
                break;
            case engine::GizmoDraw::Kind::wire_sphere:
                for (int i = 0; i < segments; ++i) {
                    float a0 = step * float(i), a1 = step * float(i + 1);
                    float c0 = std::cos(a0) * r.radius, s0 = std::sin(a0) * r.radius;
                    float c1 = std::cos(a1) * r.radius, s1 = std::sin(a1) * r.radius;
                    line(r.a + Vec3{c0, s0, 0}, r.a + Vec3{c1, s1, 0}, r.color);
                    line(r.a + Vec3{c0, 0, s0}, r.a + Vec3{c1, 0, s1}, r.color);
                    line(r.a + Vec3{0, c0, s0}, r.a + Vec3{0, c1, s1}, r.color);
                }
                break;
            case engine::GizmoDraw::Kind::wire_cube: {
                Vec3 h = r.b * 0.5f;
                for (int axis = 0; axis < 3; ++axis) {
                    for (int k = 0; k < 4; ++k) {
                        float o[3];
                        o[(axis + 1) % 3] = (k & 1) ? 1.0f : -1.0f;
                        o[(axis + 2) % 3] = (k & 2) ? 1.0f : -1.0f;
                        o[axis] = -1;
                        Vec3 a{o[0] * h.x, o[1] * h.y, o[2] * h.z};
                        o[axis] = 1;
                        Vec3 b{o[0] * h.x, o[1] * h.y, o[2] * h.z};
                        line(r.a + a, r.a + b, r.color);
                    }
                }
                break;
            }
            case engine::GizmoDraw::Kind::icon: {
                float s = 0.25f;
                line(r.a - Vec3{s, 0, 0}, r.a + Vec3{s, 0, 0}, r.color);
                line(r.a - Vec3{0, s, 0}, r.a + Vec3{0, s, 0}, r.color);
                line(r.a - Vec3{0, 0, s}, r.a + Vec3{0, 0, s}, r.color);
                break;
            }
        }
    }
    if (lines_.empty()) return;
    Mat4 vp = camera.projection_matrix() * camera.view_matrix();
    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(line_program_);
    gl::UniformMatrix4fv(u_line_view_projection_, 1, GL_FALSE, vp.m);
    gl::BindVertexArray(line_vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, line_vbo_);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(lines_.size() * sizeof(float)), lines_.data(),
                   GL_STREAM_DRAW);
    gl::DrawArrays(GL_LINES, 0, GLsizei(lines_.size() / 7));
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_DEPTH_TEST);
}

}  // namespace app::window
