#pragma once
// The sun's shadow casters that stand still, merged by ground cells: one vertex
// buffer of world positions per cell, so the shadow pass draws a cell's walls,
// crates and houses in one call instead of one call each. A caster joins its
// cell once it has kept its pose for a few frames; moving again, changing
// shape or model, or no longer casting (gone, hidden, see-through) takes it
// out, and the cell is merged again without it. Casters that move draw on
// their own.
//
// Merging happens only when a cell's members change; a steady frame allocates
// nothing.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/window/gl_api.h"
#include "engine/core/math/mat4.h"
#include "engine/render/bounds.h"
#include "engine/render/mesh_renderer.h"

namespace app::window {

class ShadowBatches {
public:
    static constexpr float cell_size = 24.0f;  // metres on a side, on the ground
    static constexpr int still_frames = 8;     // frames in one pose before joining

    struct Cell {
        engine::Bounds bounds;  // around its members, world space
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;      // indices uploaded; 0: empty
        bool dirty = false;     // the members changed: merge again
        bool merged = false;    // merged since the last upload
        std::vector<const engine::MeshRenderer*> members;
        std::vector<engine::Vec3> positions;  // the members' triangles, world space
        std::vector<uint32_t> indices;
    };

    void destroy();
    // A frame's shadow pass begins.
    void begin_frame();
    // A caster of this frame with its world matrix (every caster, seen or not):
    // true when its cell draws it, false when it draws on its own.
    bool add(const engine::MeshRenderer& mesh, const engine::Mat4& world);
    // The frame's casters are in: the ones not seen leave their cells, and the
    // cells that changed are merged again.
    void end_frame();
    // The cells merged since the last upload into their vertex buffers (needs
    // the graphics context).
    void upload();
    const std::vector<Cell>& cells() const { return cells_; }
    // How many casters the cells hold.
    size_t batched() const { return batched_; }

private:
    struct Caster {
        engine::Mat4 world;
        const engine::Model* model = nullptr;
        engine::PrimitiveShape shape = engine::PrimitiveShape::Box;
        uint32_t seen = 0;  // the frame it was last added
        int still = 0;      // frames in this pose
        int cell = -1;      // the cell it belongs to; -1: none
    };
    int cell_for(engine::Vec3 p);
    void leave(const engine::MeshRenderer* mesh, Caster& c);
    void merge(Cell& cell);
    void load_primitives();

    std::unordered_map<const engine::MeshRenderer*, Caster> casters_;
    std::unordered_map<int64_t, int> cell_index_;  // ground cell key -> cells_
    std::vector<Cell> cells_;
    uint32_t frame_ = 0;
    size_t batched_ = 0;
    // The primitives' positions and triangles, read when a cell is merged.
    std::vector<std::vector<engine::Vec3>> primitive_positions_;
    std::vector<std::vector<uint32_t>> primitive_indices_;
};

}  // namespace app::window
