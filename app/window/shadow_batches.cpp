/*
 * Sorts meshes that stand still into square ground cells and builds one world-space triangle list
 * per cell for the shadow pass. A frame runs begin_frame(), add() for its casters, end_frame() and
 * then upload(), the one step of these that talks to OpenGL. The casters_ map keeps each mesh's
 * last pose and the index of its cell. add() and end_frame() change the membership and mark the
 * cell dirty, merge() rebuilds a dirty cell in memory and marks it merged, and upload() sends
 * merged cells to their buffers.
 */
#include "app/window/shadow_batches.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "app/window/primitives.h"
#include "engine/render/model.h"

namespace app::window {

using engine::Vec3;

// upload() hands the Vec3 array to GL as raw floats, three to a position, so a Vec3 must hold
// nothing else.
static_assert(sizeof(Vec3) == 3 * sizeof(float));

void ShadowBatches::destroy() {
    for (Cell& c : cells_) {
        if (c.ibo) gl::DeleteBuffers(1, &c.ibo);
        if (c.vbo) gl::DeleteBuffers(1, &c.vbo);
        if (c.vao) gl::DeleteVertexArrays(1, &c.vao);
    }
    // The casters hold indices into cells_, so both are emptied together.
    cells_.clear();
    cell_index_.clear();
    casters_.clear();
    batched_ = 0;
}

void ShadowBatches::begin_frame() {
    ++frame_;
}

int ShadowBatches::cell_for(Vec3 p) {
    auto x = int64_t(std::floor(p.x / cell_size)), z = int64_t(std::floor(p.z / cell_size));
    // x fills the upper 32 bits and z the lower; the mask stops a negative z from flipping the x
    // half. Position (-30, 50) divides to -1.25 and 2.08, so floor gives cell (-2, 2).
    int64_t key = (x << 32) ^ (z & 0xffffffff);
    auto [it, added] = cell_index_.try_emplace(key, int(cells_.size()));
    if (added) cells_.emplace_back();
    return it->second;
}

void ShadowBatches::leave(const engine::MeshRenderer* mesh, Caster& c) {
    if (c.cell < 0) return;
    Cell& cell = cells_[size_t(c.cell)];
    for (size_t i = 0; i < cell.members.size(); ++i)
        if (cell.members[i] == mesh) {
            // The order within a cell does not matter, so the last member fills the gap.
            cell.members[i] = cell.members.back();
            cell.members.pop_back();
            break;
        }
    cell.dirty = true;
    c.cell = -1;
    --batched_;
}

bool ShadowBatches::add(const engine::MeshRenderer& mesh, const engine::Mat4& world) {
    auto [it, added] = casters_.try_emplace(&mesh);
    Caster& c = it->second;
    // The matrix is compared bit for bit, so the smallest movement starts the count again.
    bool same = !added && c.model == mesh.drawn_model() && c.shape == mesh.shape &&
                std::memcmp(c.world.m, world.m, sizeof world.m) == 0;
    c.seen = frame_;
    if (!same) {
        leave(&mesh, c);
        c.world = world;
        c.model = mesh.drawn_model();
        c.shape = mesh.shape;
        c.still = 1;  // this frame is the first in the pose
        return false;
    }
    if (c.cell >= 0) return true;
    // A caster longer than a cell (a boundary wall, the ground) stays on its
    // own: in a cell it would stretch the cell's bounds over the whole map.
    engine::Bounds b = mesh.world_bounds();
    if (std::max({b.extents.x, b.extents.z}) > 0.5f * cell_size) return false;
    // The first frame of a pose set the count to 1, so with still_frames at 8 the eighth frame
    // joins the cell. Call add() once per mesh and frame, as a second call would count as another
    // frame.
    if (++c.still < still_frames) return false;
    c.cell = cell_for(b.center);
    Cell& cell = cells_[size_t(c.cell)];
    cell.members.push_back(&mesh);
    cell.dirty = true;
    ++batched_;
    return true;
}

void ShadowBatches::end_frame() {
    for (Cell& cell : cells_) {
        // A removal moves the last member into slot i, so i advances only past a member that
        // stays.
        for (size_t i = 0; i < cell.members.size();) {
            auto it = casters_.find(cell.members[i]);
            if (it->second.seen == frame_) {
                ++i;
                continue;
            }
            // Gone, hidden or no longer casting: out of the cell, and forgotten
            // (a renderer made later at the same address starts afresh).
            it->second.cell = -1;
            --batched_;
            casters_.erase(it);
            cell.members[i] = cell.members.back();
            cell.members.pop_back();
            cell.dirty = true;
        }
        // Merged after the removals, so merge() finds a casters_ entry for each member left.
        if (cell.dirty) merge(cell);
    }
    // The casters not seen this frame and in no cell are forgotten too.
    for (auto it = casters_.begin(); it != casters_.end();)
        it = it->second.seen == frame_ ? std::next(it) : casters_.erase(it);
}

void ShadowBatches::load_primitives() {
    if (!primitive_positions_.empty()) return;
    for (int s = 0; s < 5; ++s) {
        // Entry s belongs to PrimitiveShape(s), which is how merge() looks it up.
        MeshData data = make_primitive(engine::PrimitiveShape(s));
        std::vector<Vec3> p;
        p.reserve(data.vertices.size());
        for (const MeshVertex& v : data.vertices) p.push_back(v.position);
        primitive_positions_.push_back(std::move(p));
        primitive_indices_.push_back(std::move(data.indices));
    }
}

// The members' triangles in world space, in one list.
void ShadowBatches::merge(Cell& cell) {
    cell.dirty = false;
    cell.merged = true;
    load_primitives();
    cell.positions.clear();
    cell.indices.clear();
    // The limits start inverted, so the first point replaces both.
    Vec3 lo{1e30f, 1e30f, 1e30f}, hi{-1e30f, -1e30f, -1e30f};
    auto append = [&](const engine::Mat4& world, const auto& vertices, auto position,
                      const std::vector<uint32_t>& indices) {
        // Taken before this mesh's vertices go in: after 24 earlier vertices, its index 0 becomes
        // 24.
        auto base = uint32_t(cell.positions.size());
        for (const auto& v : vertices) {
            Vec3 p = world.transform_point(position(v));
            lo = engine::min(lo, p);
            hi = engine::max(hi, p);
            cell.positions.push_back(p);
        }
        for (uint32_t i : indices) cell.indices.push_back(base + i);
    };
    for (const engine::MeshRenderer* m : cell.members) {
        const Caster& c = casters_.find(m)->second;
        if (c.model) {
            for (const engine::ModelPart& part : c.model->parts)
                append(c.world, part.vertices, [](const engine::ModelVertex& v) { return v.position; },
                       part.indices);
        } else {
            auto s = size_t(c.shape);
            append(c.world, primitive_positions_[s], [](Vec3 v) { return v; },
                   primitive_indices_[s]);
        }
    }
    cell.bounds = cell.indices.empty() ? engine::Bounds{} : engine::Bounds::from_min_max(lo, hi);
}

void ShadowBatches::upload() {
    for (Cell& cell : cells_) {
        if (!cell.merged) continue;
        cell.merged = false;
        // An emptied cell gets count 0 and keeps its buffers for later members.
        cell.count = GLsizei(cell.indices.size());
        if (cell.count == 0) continue;
        if (!cell.vao) {  // made on the first upload
            gl::GenVertexArrays(1, &cell.vao);
            gl::GenBuffers(1, &cell.vbo);
            gl::GenBuffers(1, &cell.ibo);
            gl::BindVertexArray(cell.vao);
            gl::BindBuffer(GL_ARRAY_BUFFER, cell.vbo);
            gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, cell.ibo);
            gl::EnableVertexAttribArray(0);
            gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(sizeof(Vec3)), nullptr);
        } else {
            gl::BindVertexArray(cell.vao);
            // The vertex array remembers its index buffer but not the GL_ARRAY_BUFFER binding, so
            // this one is bound again.
            gl::BindBuffer(GL_ARRAY_BUFFER, cell.vbo);
        }
        gl::BufferData(GL_ARRAY_BUFFER, GLsizeiptr(cell.positions.size() * sizeof(Vec3)),
                       cell.positions.data(), GL_STATIC_DRAW);
        gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(cell.indices.size() * sizeof(uint32_t)),
                       cell.indices.data(), GL_STATIC_DRAW);
        gl::BindVertexArray(0);
    }
}

}  // namespace app::window
