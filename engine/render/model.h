#pragma once
// A model: a triangle mesh read from a glTF file under assets/models/, drawn by a
// mesh renderer that names it (mesh_renderer.h). It is a list of parts, one per
// glTF primitive, each with its own plain colour (the material's base colour
// factor). A part whose material is named "tint" takes the renderer's colour
// instead: one soldier model serves both sides.
//
// Files: a .gltf (JSON) of at most model_file_limit bytes whose buffers are
// embedded as base64 data URIs (no other file is read); triangle primitives with
// float POSITION and NORMAL and, optionally, unsigned indices; node transforms
// apply. glTF's space (+y up, the asset facing +z, right-handed) is mirrored
// across x into the engine's left-handed one, so a model faces +z with its right
// side at +x as in any modelling package. Anything else raises a DataError
// naming the file.
//
// Models load once per process (load_model) and stay for its life; reading
// needs no graphics, so headless runs load them too.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/vec.h"
#include "engine/render/bounds.h"

namespace engine {

inline constexpr size_t model_file_limit = size_t(4) << 20;
inline constexpr size_t model_vertex_limit = size_t(1) << 20;

struct ModelVertex {
    Vec3 position;
    Vec3 normal;
};

struct ModelPart {
    std::vector<ModelVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
    Color color = Color::white();
    bool tinted = false;  // the material is named "tint"
};

struct Model {
    std::string name;
    uint32_t id = 0;  // 0.. in load order: an index for per-model tables
    std::vector<ModelPart> parts;
    Bounds bounds;  // around every vertex, in the model's space
    size_t triangles = 0;
};

// Reads a glTF file; `label` names it in a DataError.
Model read_model(const std::string& path, const std::string& label);
// Reads a glTF text (the file's contents).
Model parse_model(const std::string& text, const std::string& label);

// assets/models/<name>.gltf, read on first use. Raises a DataError when the
// name is not a plain relative name or the file is bad.
const Model& load_model(const std::string& assets_dir, const std::string& name);
// How many models have been loaded (ids are below it).
uint32_t model_count();

}  // namespace engine
