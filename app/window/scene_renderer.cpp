/*
 * Draws a camera's view of the world with OpenGL, and the gizmo lines over it. create builds the
 * programs and fixed meshes and has to succeed before drawing. draw_camera then settles the
 * quality and light, fills the shadow map, clears, and draws opaque things, view models, sky,
 * translucent things and particles in that order. Surface programs are cached in surfaces_, and
 * current_ records which of them is bound, so that per-object uniforms reach the right one. Model
 * meshes are uploaded when first drawn, and destroy releases it all.
 */
#include "app/window/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

#include "app/window/gl_util.h"
#include "app/window/primitives.h"
#include "app/window/scene_shaders.h"
#include "app/window/sky_clip.h"
#include "engine/render/frustum.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/transform.h"

namespace app::window {

using engine::Color;
using engine::Mat4;
using engine::Vec3;

namespace {

// Gizmo lines arrive in world space, so the camera's matrix alone places them; the colour is
// blended between a line's two ends.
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


void uniform3(GLint at, Vec3 v) {
    gl::Uniform3f(at, v.x, v.y, v.z);
}

}  // namespace

// Attributes: position, normal, tangent, uv (uv and span); `floats` per vertex.
void SceneRenderer::upload(Mesh& mesh, const void* vertices, size_t vertex_bytes, int floats,
                           const std::vector<uint32_t>& indices) {
    gl::GenVertexArrays(1, &mesh.vao);
    gl::GenBuffers(1, &mesh.vbo);
    gl::GenBuffers(1, &mesh.ibo);
    gl::BindVertexArray(mesh.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertex_bytes), vertices, GL_STATIC_DRAW);
    // The index buffer binding belongs to the vertex array's state, so it is made while mesh.vao
    // is bound. Drawing later needs just the vertex array.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
    auto stride = GLsizei(size_t(floats) * sizeof(float));
    // The last attribute carries uv and span together as four floats. The offsets come to 0, 3, 6
    // and 9 floats, 13 in all, which is what callers pass as the vertex size.
    const int sizes[4] = {3, 3, 3, 4};
    size_t offset = 0;
    for (GLuint a = 0; a < 4; ++a) {
        gl::EnableVertexAttribArray(a);
        gl::VertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<void*>(offset * sizeof(float)));
        offset += size_t(sizes[a]);
    }
    gl::BindVertexArray(0);
    mesh.count = GLsizei(indices.size());
}

// A model's parts, uploaded on first use (the tangent is any one across the
// normal: models draw untextured).
const std::vector<SceneRenderer::Mesh>& SceneRenderer::model_meshes(const engine::Model& model) {
    // The lists are indexed by model id. Growing them may move them, so a returned reference
    // should not be held across a call for another model.
    if (model.id >= models_.size()) models_.resize(model.id + 1);
    std::vector<Mesh>& meshes = models_[model.id];
    // An empty list means the model has not been uploaded yet. A model without parts stays empty
    // and passes through the loop below again without uploading anything.
    if (!meshes.empty()) return meshes;
    for (const engine::ModelPart& part : model.parts) {
        std::vector<MeshVertex> vertices;
        vertices.reserve(part.vertices.size());
        for (const engine::ModelVertex& v : part.vertices) {
            // Crossing the normal with a nearly parallel axis would give a vector close to zero,
            // so the y axis gives way to x once the normal is within about 26 degrees of vertical.
            Vec3 across = std::fabs(v.normal.y) < 0.9f ? Vec3{0, 1, 0} : Vec3{1, 0, 0};
            Vec3 tangent = engine::normalized(engine::cross(across, v.normal));
            vertices.push_back({v.position, v.normal, tangent, {0, 0}, {1, 1}});
        }
        meshes.emplace_back();
        upload(meshes.back(), vertices.data(), vertices.size() * sizeof(MeshVertex), 13,
               part.indices);
    }
    return meshes;
}

// Builds what does not depend on the frame. On false the pieces already made stay until destroy,
// which skips whatever has no name yet.
bool SceneRenderer::create() {
    line_program_ =
        build_program("gizmo", line_vertex_source, line_fragment_source, "a_position,a_color");
    depth_program_ = build_program("shadow", depth_vertex_source, depth_fragment_source, "a_position");
    full_sky_ = build_sky(sky_fragment_source);
    lean_sky_ = build_sky(lean_sky_fragment_source);
    // surface_ and plain_ point into this vector, so it must not reallocate as variants are added.
    // The combinations use_quality can ask for come to seven: two lit per vertex, four per pixel
    // and the flat one. Raise the reserve if new ones could pass 12.
    surfaces_.reserve(12);
    use_quality(wanted_level_);
    if (!surface_ || !line_program_ || !depth_program_ || !full_sky_.program || !lean_sky_.program ||
        !particles_.create())
        return false;
    u_line_view_projection_ = gl::GetUniformLocation(line_program_, "u_view_projection");
    u_depth_light_model_ = gl::GetUniformLocation(depth_program_, "u_light_model");

    // Vertices are handed to upload as raw bytes with a count of 13 floats, so padding or a new
    // field in MeshVertex would shift the attributes.
    static_assert(sizeof(MeshVertex) == 13 * sizeof(float));
    // Shape numbers 0 to 4 index meshes_ here and again when drawing and casting shadows, so a new
    // shape needs a slot in the array and a larger bound.
    for (int s = 0; s < 5; ++s) {
        MeshData data = make_primitive(engine::PrimitiveShape(s));
        upload(meshes_[s], data.vertices.data(), data.vertices.size() * sizeof(MeshVertex), 13,
               data.indices);
    }
    // The sprite quad faces -z (toward a camera looking along +z); both sides draw.
    // Per vertex: position, normal, tangent, uv, span.
    const float quad[] = {-0.5f, -0.5f, 0, 0, 0, -1, 1, 0, 0, 0, 0, 1, 1,
                          -0.5f, 0.5f,  0, 0, 0, -1, 1, 0, 0, 0, 1, 1, 1,
                          0.5f,  0.5f,  0, 0, 0, -1, 1, 0, 0, 1, 1, 1, 1,
                          0.5f,  -0.5f, 0, 0, 0, -1, 1, 0, 0, 1, 0, 1, 1};
    const std::vector<uint32_t> quad_indices = {0, 1, 2, 0, 2, 3};
    upload(quad_, quad, sizeof quad, 13, quad_indices);

    gl::GenVertexArrays(1, &sky_.vao);
    gl::GenBuffers(1, &sky_.vbo);
    gl::BindVertexArray(sky_.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, sky_.vbo);
    // Each frame's sky: the whole screen, or the part above the horizon (sky_clip.h).
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof sky_corners_), nullptr, GL_DYNAMIC_DRAW);
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, GLsizei(2 * sizeof(float)), nullptr);
    sky_.count = 3;

    gl::GenVertexArrays(1, &line_vao_);
    gl::GenBuffers(1, &line_vbo_);
    gl::BindVertexArray(line_vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, line_vbo_);
    // Each line end takes seven floats, 28 bytes: position at byte 0 and colour at byte 12, in the
    // order draw_gizmos writes them.
    auto stride = GLsizei(7 * sizeof(float));
    gl::EnableVertexAttribArray(0);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
    gl::EnableVertexAttribArray(1);
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(3 * sizeof(float)));
    gl::BindVertexArray(0);
    // draw_camera clears these lists but keeps their storage, so the room set aside here saves
    // growing them in the first frames.
    opaque_.reserve(1024);
    translucent_.reserve(256);
    view_models_.reserve(16);
    return true;
}

void SceneRenderer::destroy() {
    auto drop = [](Mesh& m) {
        if (m.ibo) gl::DeleteBuffers(1, &m.ibo);
        if (m.vbo) gl::DeleteBuffers(1, &m.vbo);
        if (m.vao) gl::DeleteVertexArrays(1, &m.vao);
        // Zeroes the names, so a second destroy finds nothing to delete.
        m = {};
    };
    for (Mesh& m : meshes_) drop(m);
    for (std::vector<Mesh>& model : models_)
        for (Mesh& m : model) drop(m);
    models_.clear();
    particles_.destroy();
    drop(quad_);
    drop(sky_);
    for (Surface& s : surfaces_)
        if (s.program) gl::DeleteProgram(s.program);
    surfaces_.clear();
    // Both pointers led into the vector just cleared. With surface_ null, use_quality cannot take
    // its early return, so a later create builds its surfaces afresh.
    surface_ = plain_ = nullptr;
    current_ = nullptr;
    quality_level_ = -1;
    shadow_map_.destroy();
    shadow_batches_.destroy();
    for (GLuint* p : {&line_program_, &depth_program_, &full_sky_.program, &lean_sky_.program}) {
        if (*p) gl::DeleteProgram(*p);
        *p = 0;
    }
    if (line_vbo_) gl::DeleteBuffers(1, &line_vbo_);
    if (line_vao_) gl::DeleteVertexArrays(1, &line_vao_);
    line_vbo_ = line_vao_ = 0;
}

// Builds one sky variant and looks up its uniforms. A failed build comes back with program 0,
// which create reports as failure. A uniform that a variant does not use is located at -1, where
// GL ignores writes, so draw_sky can set the same list on either variant.
SceneRenderer::Sky SceneRenderer::build_sky(const char* fragment_source) {
    Sky k;
    k.program = build_program("sky", sky_vertex_source, fragment_source, "a_position");
    if (!k.program) return k;
    auto at = [&](const char* name) { return gl::GetUniformLocation(k.program, name); };
    k.forward = at("u_forward");
    k.right = at("u_right");
    k.up = at("u_up");
    k.top = at("u_sky_top");
    k.horizon = at("u_sky_horizon");
    k.fog = at("u_fog_color");
    k.sun = at("u_sun");
    k.sun_tint = at("u_sun_tint");
    k.disc = at("u_sun_disc");
    return k;
}

// Finds the program for a combination of features, or builds it and adds it to the cache. The
// request is reduced to what matters first, so that equal programs are not built twice. Null means
// the program did not build, and use_quality then picks something cheaper.
SceneRenderer::Surface* SceneRenderer::surface_for(const RenderQuality& q, bool textured,
                                                   bool flat) {
    bool shadows = q.shadow_size > 0 && !flat;
    // The read count means nothing without shadows; holding it at 1 lets such requests share one
    // entry.
    int taps = shadows ? q.shadow_taps : 1;
    // Only vertex lighting has a separate variant without a texture read. A per-pixel surface
    // counts as reading one whatever was asked for, and the flat one as not reading.
    textured = (textured || q.per_pixel) && !flat;
    for (Surface& s : surfaces_)
        if (s.per_pixel == q.per_pixel && s.shadows == shadows && s.taps == taps &&
            s.reads_texture == textured && s.flat == flat)
            return &s;
    std::string vs = flat ? flat_vertex_source : surface_vertex_source(q.per_pixel, shadows);
    std::string fs = flat ? flat_fragment_source
                          : surface_fragment_source(q.per_pixel, shadows, taps, textured);
    GLuint program =
        build_program("scene", vs.c_str(), fs.c_str(), "a_position,a_normal,a_tangent,a_uv");
    if (!program) return nullptr;
    Surface s;
    s.program = program;
    s.per_pixel = q.per_pixel;
    s.shadows = shadows;
    s.taps = taps;
    s.reads_texture = textured;
    s.flat = flat;
    auto at = [&](const char* name) { return gl::GetUniformLocation(program, name); };
    s.model = at("u_model");
    s.view = at("u_view");
    s.projection = at("u_projection");
    s.normal = at("u_normal");
    s.tiling = at("u_tiling");
    s.color = at("u_color");
    s.lit = at("u_lit");
    s.textured = at("u_textured");
    s.texture = at("u_texture");
    s.gloss = at("u_gloss");
    s.eye = at("u_eye");
    s.sun = at("u_sun");
    s.sun_light = at("u_sun_light");
    s.sky_ambient = at("u_sky_ambient");
    s.ground_ambient = at("u_ground_ambient");
    s.fog_color = at("u_fog_color");
    s.fog = at("u_fog");
    s.shadow_matrix = at("u_shadow_matrix");
    s.shadow_offset = at("u_shadow_offset");
    s.shadow_map = at("u_shadow_map");
    s.shadow_params = at("u_shadow_params");
    s.point_count = at("u_point_count");
    s.point = at("u_point");
    s.point_light = at("u_point_light");
    surfaces_.push_back(s);
    // Stays valid as long as the vector keeps within the room reserved in create.
    return &surfaces_.back();
}

// Follows the level the frontend picked; a path that cannot be built falls
// back to the cheaper one (no shadows, then light per vertex).
void SceneRenderer::use_quality(int level) {
    // Called for each camera, so the usual case must be cheap. A null surface_ makes it try again
    // after a failure, and a change of flat_ counts like a change of level.
    if (level == quality_level_ && surface_ && flat_ == drew_flat_) return;
    quality_level_ = level;
    drew_flat_ = flat_;
    if (flat_) {
        shadow_map_.destroy();
        quality_ = RenderQuality::vertex_lighting();
        surface_ = surface_for(quality_, true, true);
        // With no plain variant set, draw_renderer sends every mesh and sprite through the flat
        // program. Should that one fail to build, control falls through to the normal levels
        // below.
        plain_ = nullptr;
        if (surface_) return;
    }
    RenderQuality q = RenderQuality::for_level(level);
    // The map is remade only for a new size: moving between levels 3, 4 and 5 keeps the 2048 one.
    // If it cannot be made, the level goes on without shadows.
    if (q.shadow_size > 0 && shadow_map_.size() != q.shadow_size &&
        !shadow_map_.create(q.shadow_size))
        q.shadow_size = 0;
    if (q.shadow_size == 0) shadow_map_.destroy();
    surface_ = surface_for(q);
    // The shadowed program did not build, so the same level is tried without shadows and the map,
    // now of no use, is released.
    if (!surface_ && q.shadow_size > 0) {
        shadow_map_.destroy();
        q.shadow_size = 0;
        surface_ = surface_for(q);
    }
    if (!surface_) {
        q = RenderQuality::vertex_lighting();
        surface_ = surface_for(q);
    }
    // Under vertex lighting, untextured meshes get a program that skips the texture read. If it
    // does not build, plain_ is null and draw_renderer uses surface_ for them too.
    plain_ = q.per_pixel ? nullptr : surface_for(q, false);
    quality_ = q;
}

// Skips the program switch when the surface is already bound. That holds only while current_
// matches what GL has bound, so code that binds another program must clear current_ or set the
// surfaces up again before the next mesh.
void SceneRenderer::use_surface(const Surface* s) {
    if (s == current_) return;
    current_ = s;
    gl::UseProgram(s->program);
}

void SceneRenderer::set_model(const Mat4& model) {
    gl::UniformMatrix4fv(current_->model, 1, GL_FALSE, model.m);
    // Normals go through the inverse transpose, so non-uniform scale keeps them square.
    Mat4 inv = engine::inverse(model);
    // The array is filled column by column, and reading the inverse with its indices swapped
    // transposes it on the way. A model stretched by 2 along x thus has the x part of its normals
    // halved.
    float n[9];
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row) n[col * 3 + row] = inv(col, row);
    gl::UniformMatrix3fv(current_->normal, 1, GL_FALSE, n);
}

// Fills the light arrays that begin_surface uploads: four floats a light in point_ (position, then
// one over its range) and three in point_light_ (colour times intensity).
void SceneRenderer::pick_lights(const engine::PointLights* lights, const Lighting& lighting,
                                Vec3 eye, double now) {
    // Must come before the call, which counts up from the present value and returns at once when
    // there are no lights.
    point_count_ = 0;
    pick_point_lights(lights, eye, now);
    // The environment's light at the eye comes first; the farthest picked one gives way.
    if (lighting.eye_light_range <= 0) return;
    constexpr int most = engine::PointLights::most_drawn;
    // Leaves room for the eye light: a full list loses its last entry, a shorter one loses
    // nothing. The copying runs from the back so that no entry is overwritten before it has moved.
    int keep = std::min(point_count_, most - 1);
    for (int k = keep; k > 0; --k) {
        for (int c = 0; c < 4; ++c) point_[k * 4 + c] = point_[(k - 1) * 4 + c];
        for (int c = 0; c < 3; ++c) point_light_[k * 3 + c] = point_light_[(k - 1) * 3 + c];
    }
    point_[0] = eye.x, point_[1] = eye.y, point_[2] = eye.z;
    point_[3] = 1.0f / lighting.eye_light_range;
    point_light_[0] = lighting.eye_light.x;
    point_light_[1] = lighting.eye_light.y;
    point_light_[2] = lighting.eye_light.z;
    point_count_ = keep + 1;
}

// Picks the lights that reach nearest to the eye by insertion into a short sorted array, then
// writes them out. Needs point_count_ to be 0 on entry.
void SceneRenderer::pick_point_lights(const engine::PointLights* lights, Vec3 eye, double now) {
    if (!lights) return;
    constexpr int most = engine::PointLights::most_drawn;
    const engine::PointLight* picked[most] = {};
    float far[most] = {};
    for (const engine::PointLight* l : lights->all()) {
        // Lights that give nothing now are dropped here, which also keeps the later division by
        // the range from meeting zero.
        if (l->range <= 0 || l->intensity_at(now) <= 0) continue;
        // Measures to the edge of the light's reach, negative when the eye is inside it. A light
        // 10 away with range 8 scores 2 and so comes before one 5 away with range 1, which scores
        // 4.
        float d = engine::length(l->transform().position() - eye) - l->range;
        // Kept nearest first; a nearer one pushes the farthest out.
        int at = point_count_;
        while (at > 0 && far[at - 1] > d) --at;
        // Reached when the list is full and nothing in it is farther than this light.
        if (at >= most) continue;
        // The last slot that may be written. In a full list the shift below overwrites the
        // farthest entry; otherwise it moves into the free slot after it.
        int last = std::min(point_count_, most - 1);
        for (int k = last; k > at; --k) picked[k] = picked[k - 1], far[k] = far[k - 1];
        picked[at] = l;
        far[at] = d;
        point_count_ = std::min(point_count_ + 1, most);
    }
    for (int k = 0; k < point_count_; ++k) {
        const engine::PointLight& l = *picked[k];
        Vec3 p = l.transform().position();
        float k_light = l.intensity_at(now);
        point_[k * 4 + 0] = p.x, point_[k * 4 + 1] = p.y, point_[k * 4 + 2] = p.z;
        point_[k * 4 + 3] = 1.0f / l.range;
        point_light_[k * 3 + 0] = l.color.r * k_light;
        point_light_[k * 3 + 1] = l.color.g * k_light;
        point_light_[k * 3 + 2] = l.color.b * k_light;
    }
}

// Draws one mesh or sprite; a renderer of another kind is passed over. The camera's uniforms must
// already be set on both surface programs, since which one is used depends on the material.
void SceneRenderer::draw_renderer(const engine::Renderer& r, Textures& textures) {
    Mat4 model = r.transform().local_to_world();
    if (auto* mesh = dynamic_cast<const engine::MeshRenderer*>(&r)) {
        engine::Material m = mesh->drawn_material();
        // The choice has to come before set_model and the uniforms below, which go to the program
        // that is bound.
        use_surface(m.texture.empty() && plain_ ? plain_ : surface_);
        const Surface& s = *current_;
        set_model(model);
        gl::Uniform1f(s.lit, 1);
        // The highlight: sharper and stronger the smoother the surface.
        float gloss = 1.0f - std::clamp(m.roughness, 0.0f, 1.0f);
        // The exponent runs from 4 at full roughness to 1024 at none, and the strength from 0 to
        // 0.6. A roughness of 0.5 gives 64 and 0.15.
        gl::Uniform2f(s.gloss, std::exp2(2.0f + 8.0f * gloss), gloss * gloss * 0.6f);
        if (const engine::Model* drawn = mesh->drawn_model()) {
            // Plain colours: the part's own, or the renderer's for a "tint" part.
            gl::Uniform1f(s.textured, 0);
            gl::BindTexture(GL_TEXTURE_2D, textures.white().id);
            const std::vector<Mesh>& parts = model_meshes(*drawn);
            for (size_t i = 0; i < parts.size(); ++i) {
                // model_meshes uploads one mesh per part in the same order, so one index serves
                // both lists.
                const engine::ModelPart& part = drawn->parts[i];
                Color c = part.tinted ? m.color : part.color;
                // Opacity comes from the renderer's colour even for parts with a colour of their
                // own, so a model fades as a whole.
                gl::Uniform4f(s.color, c.r, c.g, c.b, m.color.a);
                gl::BindVertexArray(parts[i].vao);
                gl::DrawElements(GL_TRIANGLES, parts[i].count, GL_UNSIGNED_INT, nullptr);
                ++draw_calls_;
                triangles_ += size_t(parts[i].count / 3);
            }
            return;
        }
        // The shape's number is the slot that create filled for it.
        const Mesh& shape = meshes_[int(mesh->shape)];
        gl::Uniform4f(s.color, m.color.r, m.color.g, m.color.b, m.color.a);
        if (m.texture.empty()) {
            // The light-per-vertex path always reads its texture: a white texel here.
            gl::Uniform1f(s.textured, 0);
            gl::BindTexture(GL_TEXTURE_2D, textures.white().id);
        } else {
            gl::Uniform1f(s.textured, 1);
            gl::Uniform3f(s.tiling, m.tiling.x, m.tiling.y, m.tiling_per_face ? 1.0f : 0.0f);
            gl::BindTexture(GL_TEXTURE_2D, textures.surface(m.texture).id);
        }
        gl::BindVertexArray(shape.vao);
        gl::DrawElements(GL_TRIANGLES, shape.count, GL_UNSIGNED_INT, nullptr);
        ++draw_calls_;
        triangles_ += size_t(shape.count / 3);
    } else if (auto* sprite = dynamic_cast<const engine::SpriteRenderer*>(&r)) {
        Color c = sprite->color * sprite->drawn_material().color;
        const Texture& t =
            sprite->sprite.empty() ? textures.white() : textures.sprite(sprite->sprite);
        // A sprite always reads a texture, a white one if it names none, so the plain variant is
        // no use here.
        use_surface(surface_);
        const Surface& s = *current_;
        set_model(model);
        gl::Uniform4f(s.color, c.r, c.g, c.b, c.a);
        // Sprites take no light.
        gl::Uniform1f(s.lit, 0);
        gl::Uniform1f(s.textured, 1);
        gl::Uniform3f(s.tiling, 1, 1, 1);
        gl::BindTexture(GL_TEXTURE_2D, t.id);
        gl::Disable(GL_CULL_FACE);
        gl::BindVertexArray(quad_.vao);
        gl::DrawElements(GL_TRIANGLES, quad_.count, GL_UNSIGNED_INT, nullptr);
        // Meshes drawn after this rely on back faces being culled.
        gl::Enable(GL_CULL_FACE);
        ++draw_calls_;
        triangles_ += size_t(quad_.count / 3);
    }
}

// The sun's depth map of the opaque meshes near the view. Restores the bound
// target and viewport.
void SceneRenderer::draw_shadows(const engine::Camera& camera, const engine::Renderers& renderers,
                                 const Lighting& lighting) {
    const engine::Transform& eye = camera.transform();
    // Kept in a member because begin_surface later sends the same fit to the surface shaders; the
    // map and its lookup have to agree.
    shadow_fit_ = fit_shadow(eye.position(), eye.forward(), camera.effective_field_of_view(),
                             engine::Camera::aspect(), camera.effective_near(),
                             lighting.shadow_distance, lighting.sun, shadow_map_.size());
    // begin switches to the map's own framebuffer, while the caller's may be an off-screen one, so
    // the binding is read back here instead of assuming 0.
    GLint target = 0, viewport[4] = {};
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    gl::GetIntegerv(GL_VIEWPORT, viewport);
    shadow_map_.begin();
    gl::Enable(GL_DEPTH_TEST);
    gl::DepthFunc(GL_LESS);
    gl::DepthMask(GL_TRUE);
    // Both sides cast, so a one-sided shape such as the plane leaves a shadow even when its back
    // is toward the sun.
    gl::Disable(GL_CULL_FACE);
    gl::Enable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the sun, more on slanted faces, so that lit
    // surfaces do not shadow themselves. It is turned off after the pass, or the scene's own
    // depths would shift too.
    gl::PolygonOffset(1.5f, 2.0f);
    gl::UseProgram(depth_program_);
    // Casters: what lies within the covered sphere, or beyond it toward the sun,
    // and whose shadow can reach the view: its box stretched away from the sun
    // (as far as a shadow of its height falls, within the covered reach) meets
    // the view volume. What stands behind the eye casts nothing it can see.
    const Vec3 centre = shadow_fit_.centre;
    const float reach = shadow_fit_.radius;
    const engine::Frustum view = engine::Frustum::from_view_projection(
        camera.projection_matrix() * camera.view_matrix());
    // The floor keeps a low sun from stretching the swept boxes without end: a box 2 high is swept
    // by at most (2 + 1) / 0.25 = 12. With the sun at 0.6 it is 5, which drops the box by 3, its
    // height and the margin of 1.
    const float sun_height = std::max(lighting.sun.y, 0.25f);
    auto may_cast = [&](const engine::Bounds& b) {
        Vec3 d = b.center - centre;
        float along = engine::dot(d, lighting.sun);
        Vec3 across = d - lighting.sun * along;
        // extent is the box's half diagonal, so the tests below hold whatever way the box lies.
        // There is no limit toward the sun, since a caster far up there can still shade the
        // covered sphere.
        float extent = engine::length(b.extents);
        if (engine::length(across) > reach + extent || along < -(reach + extent)) return false;
        Vec3 fall = lighting.sun * -std::min(reach, (b.size().y + 1.0f) / sun_height);
        // The box around both the start and the end of the fall; it may take in too much, never
        // too little of that sweep.
        engine::Bounds swept = engine::Bounds::from_min_max(
            engine::min(b.min(), b.min() + fall), engine::max(b.max(), b.max() + fall));
        return view.may_see(swept);
    };
    auto cast = [&](const Mesh& m) {
        gl::BindVertexArray(m.vao);
        gl::DrawElements(GL_TRIANGLES, m.count, GL_UNSIGNED_INT, nullptr);
        ++draw_calls_;
        triangles_ += size_t(m.count / 3);
    };
    // Every caster goes past the still ones' cells, seen or not; the ones that
    // move draw on their own, the cells after them.
    shadow_batches_.begin_frame();
    for (const engine::Renderer* r : renderers.all()) {
        if (!r->active_and_enabled()) continue;
        auto* mesh = dynamic_cast<const engine::MeshRenderer*>(r);
        // View models cast nothing, and neither do things that draw_camera treats as see-through,
        // by the same 0.999 limit.
        if (!mesh || mesh->view_model || mesh->drawn_material().color.a < 0.999f) continue;
        const Mat4 world = mesh->transform().local_to_world();
        // The order of the two tests matters: add must see every caster, even one that may_cast
        // would reject. When it returns true, the drawing is left to the cells below.
        if (shadow_batches_.add(*mesh, world) || !may_cast(mesh->world_bounds())) continue;
        Mat4 lm = shadow_fit_.projection * world;
        gl::UniformMatrix4fv(u_depth_light_model_, 1, GL_FALSE, lm.m);
        if (const engine::Model* model = mesh->drawn_model())
            for (const Mesh& m : model_meshes(*model)) cast(m);
        else
            cast(meshes_[int(mesh->shape)]);
    }
    shadow_batches_.end_frame();
    shadow_batches_.upload();
    // Batched vertices are drawn without a model matrix of their own, so the sun's projection
    // alone applies.
    gl::UniformMatrix4fv(u_depth_light_model_, 1, GL_FALSE, shadow_fit_.projection.m);
    // cast reads just the vertex array and the count, so the temporary mesh leaves the buffer
    // names at 0; the buffers remain with shadow_batches_.
    for (const ShadowBatches::Cell& cell : shadow_batches_.cells())
        if (cell.count > 0 && may_cast(cell.bounds))
            cast(Mesh{cell.vao, 0, 0, cell.count});
    gl::Disable(GL_POLYGON_OFFSET_FILL);
    // draw_camera goes on to clear and draw at once, and would do so into the shadow map without
    // this.
    gl::BindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
    gl::Viewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void SceneRenderer::draw_sky(const engine::Camera& camera, const Lighting& l) {
    const engine::Transform& eye = camera.transform();
    // Half the view's height and, below, its width at distance 1. A 60 degree view gives 0.577,
    // and 1.026 across at 16:9. With right and up scaled by these, forward plus x times right plus
    // y times up is the view ray at screen position x, y in -1 to 1.
    float ty = std::tan(camera.effective_field_of_view() * 0.5f * 3.14159265f / 180.0f);
    float tx = ty * engine::Camera::aspect();
    const Sky& k = quality_.per_pixel ? full_sky_ : lean_sky_;
    gl::UseProgram(k.program);
    // The sky's program is not a surface, so the record is cleared; draw_camera sets the surfaces
    // up again afterwards.
    current_ = nullptr;
    uniform3(k.forward, eye.forward());
    uniform3(k.right, eye.right() * tx);
    uniform3(k.up, eye.up() * ty);
    uniform3(k.top, l.sky_top);
    uniform3(k.horizon, l.sky_horizon);
    uniform3(k.fog, l.fog_color);
    uniform3(k.sun, l.sun);
    Vec3 s = l.sun_light;
    // Keeps the sun's hue and drops its strength: (2, 1, 0.5) becomes (1, 0.5, 0.25). The floor of
    // 0.001 avoids dividing by zero when the sun is dark.
    uniform3(k.sun_tint, s * (1.0f / std::max({s.x, s.y, s.z, 0.001f})));
    gl::Uniform1f(k.disc, l.sun_disc_cos);
    // The lean sky is one colour below the horizon, which the clear drew: only
    // the part above it is drawn. The full sky glows around the sun, below too.
    int count = 3;
    if (quality_.per_pixel) {
        // A single triangle reaching past the screen's edges covers all of it, with no seam across
        // the middle.
        const float whole[] = {-1, -1, 3, -1, -1, 3};
        std::copy(std::begin(whole), std::end(whole), sky_corners_);
    } else {
        // The y parts are enough, because a view ray's height changes linearly across the screen
        // and the horizon is therefore a straight line there.
        count = sky_above_horizon(eye.forward().y, eye.right().y * tx, eye.up().y * ty,
                                  sky_corners_);
        // Nothing of the sky is in view. This returns before the depth and culling state is
        // changed, so there is nothing to restore.
        if (count == 0) return;
    }
    // Less-or-equal accepts a depth equal to the cleared one, which GL_LESS would reject. With
    // writes off, the sky leaves the depths as they were for what is drawn later.
    gl::DepthFunc(GL_LEQUAL);
    gl::DepthMask(GL_FALSE);
    gl::Disable(GL_CULL_FACE);
    gl::BindVertexArray(sky_.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, sky_.vbo);
    gl::BufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(size_t(count) * 2 * sizeof(float)),
                      sky_corners_);
    gl::DrawArrays(GL_TRIANGLES, 0, count);
    ++draw_calls_;
    triangles_ += size_t(count / 3);
    // Back to the state draw_camera set up, which the translucent pass relies on.
    gl::Enable(GL_CULL_FACE);
    gl::DepthMask(GL_TRUE);
    gl::DepthFunc(GL_LESS);
}

// Renders one camera into the target and viewport that are bound on entry. The counters start over
// here, so they describe the latest camera alone. Depth testing, blending and culling are off on
// return.
void SceneRenderer::draw_camera(const engine::Camera& camera, const engine::Renderers& renderers,
                                const engine::ParticleEmitters* particles,
                                const engine::PointLights* lights,
                                const engine::Environment* environment, Textures& textures,
                                bool clear_color) {
    draw_calls_ = 0;
    triangles_ = 0;
    use_quality(wanted_level_);
    // No program could be built, so the target is left untouched, not even cleared.
    if (!surface_) return;
    textures.set_trilinear(quality_.trilinear);
    Lighting light = Lighting::resolve(environment, camera);
    drew_shadows_ = quality_.shadow_size > 0 && shadow_map_.ready();
    // Comes before the clear and the state set-up below because it changes depth and culling
    // state, and before begin_surfaces because that sends shadow_fit_.
    if (drew_shadows_) draw_shadows(camera, renderers, light);

    // The sky stands in for the clear colour of a camera that clears (the frame's
    // first, and every later one that is not an overlay): it covers every pixel
    // nothing else does. An overlay camera draws over the picture.
    bool sky = light.sky && clear_color && !flat_;
    Color bg = camera.background;
    if (clear_color && !sky) {
        gl::ClearColor(bg.r, bg.g, bg.b, 1);
        // A depth clear obeys the depth mask, so passes that turn writes off have to turn them on
        // again before the next camera.
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (sky && !quality_.per_pixel) {
        // The lean sky below the horizon: the horizon's colour in the fog.
        Vec3 below = light.sky_horizon * 0.2f + light.fog_color * 0.8f;
        gl::ClearColor(below.x, below.y, below.z, 1);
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
    Vec3 eye = camera.transform().position();
    // Has to precede begin_surfaces, which uploads the arrays filled here.
    pick_lights(lights, light, eye, camera.world().time.time);
    // Every program the surfaces may use gets the camera's uniforms.
    auto begin_surface = [&](const Surface& s) {
        gl::UseProgram(s.program);
        gl::UniformMatrix4fv(s.view, 1, GL_FALSE, view.m);
        gl::UniformMatrix4fv(s.projection, 1, GL_FALSE, projection.m);
        uniform3(s.eye, eye);
        uniform3(s.sun, light.sun);
        uniform3(s.sun_light, light.sun_light);
        uniform3(s.sky_ambient, light.sky_ambient);
        uniform3(s.ground_ambient, light.ground_ambient);
        uniform3(s.fog_color, light.fog_color);
        gl::Uniform2f(s.fog, light.fog_start, light.fog_end);
        gl::Uniform3f(s.tiling, 1, 1, 1);
        gl::Uniform1i(s.texture, 0);
        gl::Uniform1i(s.point_count, point_count_);
        if (point_count_ > 0) {
            gl::Uniform4fv(s.point, point_count_, point_);
            gl::Uniform3fv(s.point_light, point_count_, point_light_);
        }
        if (s.shadows) {
            gl::Uniform1i(s.shadow_map, 1);
            gl::UniformMatrix4fv(s.shadow_matrix, 1, GL_FALSE, shadow_fit_.texture.m);
            // One and a half shadow texels in world units, so the offset follows the resolution of
            // the fit.
            gl::Uniform1f(s.shadow_offset, drew_shadows_ ? shadow_fit_.texel_world * 1.5f : 0);
            // A shadow distance of 40 sends 32 and 40. With no map drawn the distance is 0, and
            // the last value is held at 0.001 so that it is never zero.
            float d = drew_shadows_ ? light.shadow_distance : 0;
            gl::Uniform3f(s.shadow_params, 1.0f / float(std::max(shadow_map_.size(), 1)),
                          d * 0.8f, std::max(d, 0.001f));
            gl::ActiveTexture(GL_TEXTURE1);
            gl::BindTexture(GL_TEXTURE_2D, shadow_map_.texture());
        }
        // draw_renderer binds its textures to whichever unit is active, so unit 0 must be the one
        // left active.
        gl::ActiveTexture(GL_TEXTURE0);
    };
    auto begin_surfaces = [&] {
        // surface_ goes last, so that the program left bound is the one recorded in current_.
        if (plain_) begin_surface(*plain_);
        begin_surface(*surface_);
        current_ = surface_;
    };
    begin_surfaces();

    // What lies wholly outside the view volume is not sent at all.
    const engine::Frustum frustum = engine::Frustum::from_view_projection(projection * view);
    opaque_.clear();
    translucent_.clear();
    view_models_.clear();
    for (const engine::Renderer* r : renderers.all()) {
        if (!r->active_and_enabled()) continue;
        const engine::Bounds bounds = r->world_bounds();
        if (!frustum.may_see(bounds)) continue;
        // Sprites count as see-through whatever their colour, since their picture may have
        // transparent parts.
        bool see_through = r->drawn_material().color.a < 0.999f ||
                           dynamic_cast<const engine::SpriteRenderer*>(r) != nullptr;
        float distance = engine::length(bounds.center - eye);
        auto* mesh = dynamic_cast<const engine::MeshRenderer*>(r);
        // A view model goes to its own list before its opacity is considered, so it is neither
        // sorted nor blended.
        if (mesh && mesh->view_model)
            view_models_.push_back({r, distance});
        else
            (see_through ? translucent_ : opaque_).push_back({r, distance});
    }
    // Nearest first, so that the depth test can reject hidden pixels before they are shaded. The
    // order affects speed, not the picture.
    std::sort(opaque_.begin(), opaque_.end(),
              [](const Placed& a, const Placed& b) { return a.distance < b.distance; });
    // The world keeps the depths behind view_model_depth; the view model, drawn
    // in front of that, covers whatever of the world is nearer than it.
    gl::DepthRange(view_model_depth, 1);
    for (const Placed& o : opaque_) draw_renderer(*o.renderer, textures);
    if (!view_models_.empty()) {
        gl::DepthRange(0, view_model_depth);
        for (const Placed& v : view_models_) draw_renderer(*v.renderer, textures);
        gl::DepthRange(view_model_depth, 1);
    }
    // After the opaque things, so the sky is shaded just where they left gaps, and before the
    // translucent ones, which have to blend over it.
    if (sky) {
        draw_sky(camera, light);
        begin_surfaces();
    }
    if (!translucent_.empty()) {
        // Farthest first, because blending needs what lies behind to be in the picture already.
        // The distance is to a box's centre, so large or crossing things are ordered only roughly.
        std::sort(
            translucent_.begin(), translucent_.end(),
            [](const Placed& a, const Placed& b) { return a.distance > b.distance; });
        gl::Enable(GL_BLEND);
        // Alpha has factors of its own to keep the target opaque: 0.5 over 1 gives 0.5 + 0.5 = 1,
        // where the colour factors would give 0.75.
        gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Translucent things are tested against the opaque depths but leave none, so they do not
        // cut each other out.
        gl::DepthMask(GL_FALSE);
        for (const Placed& t : translucent_) draw_renderer(*t.renderer, textures);
        gl::DepthMask(GL_TRUE);
        gl::Disable(GL_BLEND);
    }
    if (particles) {
        draw_calls_ += particles_.draw(camera, *particles, light, textures);
        // Each particle is a quad of two triangles.
        triangles_ += size_t(particles_.drawn()) * 2;
    }
    if (surface_->shadows) {  // the shadow map may become a draw target again next frame
        gl::ActiveTexture(GL_TEXTURE1);
        gl::BindTexture(GL_TEXTURE_2D, 0);
        gl::ActiveTexture(GL_TEXTURE0);
    }
    // The depth range is not reset by anything later in the frame here, so the full range is put
    // back for other drawing.
    gl::DepthRange(0, 1);
    gl::BindVertexArray(0);
    gl::Disable(GL_CULL_FACE);
    gl::Disable(GL_DEPTH_TEST);
}

// Expands the recorded shapes into one list of line ends, seven floats each, and draws them in a
// single call with depth testing and blending.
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
                // Three circles around the centre, one in each axis plane, in steps of 15 degrees.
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
                // The record holds the full size, so corners lie half of it from the centre.
                Vec3 h = r.b * 0.5f;
                // Four edges along each axis make the cube's 12. For axis 0 and k = 1 the edge
                // runs from (-h.x, h.y, -h.z) to (h.x, h.y, -h.z).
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
            // An icon is drawn as a cross of three lines, 0.5 world units long, so it shrinks with
            // distance.
            case engine::GizmoDraw::Kind::icon: {
                float s = 0.25f;
                line(r.a - Vec3{s, 0, 0}, r.a + Vec3{s, 0, 0}, r.color);
                line(r.a - Vec3{0, s, 0}, r.a + Vec3{0, s, 0}, r.color);
                line(r.a - Vec3{0, 0, s}, r.a + Vec3{0, 0, s}, r.color);
                break;
            }
        }
    }
    // Returns before any GL state is touched.
    if (lines_.empty()) return;
    Mat4 vp = camera.projection_matrix() * camera.view_matrix();
    gl::Enable(GL_DEPTH_TEST);
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::UseProgram(line_program_);
    gl::UniformMatrix4fv(u_line_view_projection_, 1, GL_FALSE, vp.m);
    gl::BindVertexArray(line_vao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, line_vbo_);
    // New storage on each call lets the list be any length, and the driver need not wait for an
    // earlier draw still reading the old data.
    gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(lines_.size() * sizeof(float)), lines_.data(),
                   GL_STREAM_DRAW);
    gl::DrawArrays(GL_LINES, 0, GLsizei(lines_.size() / 7));
    gl::BindVertexArray(0);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_DEPTH_TEST);
}

}  // namespace app::window
