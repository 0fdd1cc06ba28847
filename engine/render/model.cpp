/*
 * Turns glTF text into engine geometry and keeps each loaded model for the life of the process.
 * load_model looks in a shared library first; on a miss the text is parsed, the node tree is
 * walked from its roots, and each primitive met becomes a part with its node transforms already
 * applied. Bounds are taken last, over the finished parts. Data from the file is checked before it
 * is used as an index or an offset, and a failed check throws, so a half-built model never reaches
 * the library.
 */
#include "engine/render/model.h"

#include <tiny_gltf.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/core/math/mat4.h"
#include "engine/core/math/quat.h"
#include "engine/data/data_file.h"
#include "engine/render/texture_name.h"

namespace engine {

namespace {

// Being noreturn, it lets each check stand as a single line: the code after it may rely on the
// condition having held.
[[noreturn]] void bad(const std::string& label, const std::string& why) {
    throw DataError(label + ": " + why);
}

// Buffers come only from the file itself: any other file a glTF names is refused.
bool refuse_file(std::vector<unsigned char>*, std::string* err, const std::string& name, void*) {
    if (err) *err = "refers to the file \"" + name + "\" (buffers must be embedded)";
    return false;
}
bool no_file(const std::string&, void*) { return false; }
std::string keep_path(const std::string& path, void*) { return path; }
bool refuse_write(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "writing is not allowed";
    return false;
}
// Images are not read: models draw in plain colours.
bool skip_image(tinygltf::Image*, const int, std::string*, std::string*, int, int,
                const unsigned char*, int, void*) {
    // True tells the loader the image was dealt with, so a file that carries textures still loads;
    // false would fail it.
    return true;
}

// The bytes of an accessor's elements, checked against its buffer view and buffer.
struct View {
    const unsigned char* data = nullptr;
    size_t stride = 0, count = 0;
};

// Checks the chain from accessor to buffer view to buffer, one link at a time, before any address
// is formed. The result points into the buffers of `m` and is good only while `m` lives unchanged.
// The component type is not checked here; callers do that themselves.
View view_of(const tinygltf::Model& m, int index, int type, const std::string& label,
             const char* what) {
    if (index < 0 || size_t(index) >= m.accessors.size()) bad(label, std::string("no ") + what);
    const tinygltf::Accessor& a = m.accessors[size_t(index)];
    if (a.type != type) bad(label, std::string(what) + " has the wrong element type");
    if (a.sparse.isSparse) bad(label, std::string(what) + " is sparse");
    int component = a.componentType;
    size_t size = size_t(tinygltf::GetComponentSizeInBytes(uint32_t(component))) *
                  size_t(tinygltf::GetNumComponentsInType(uint32_t(type)));
    if (a.bufferView < 0 || size_t(a.bufferView) >= m.bufferViews.size())
        bad(label, std::string(what) + " has no buffer view");
    const tinygltf::BufferView& bv = m.bufferViews[size_t(a.bufferView)];
    if (bv.buffer < 0 || size_t(bv.buffer) >= m.buffers.size())
        bad(label, std::string(what) + " has no buffer");
    const std::vector<unsigned char>& buffer = m.buffers[size_t(bv.buffer)].data;
    // A stride of 0 is glTF's way to say tightly packed, so the element size is used: 12 bytes for
    // a float VEC3.
    size_t stride = bv.byteStride ? bv.byteStride : size;
    // Refusing a count of 0 matters for the next step, where `count - 1` would wrap around. A
    // stride below the element size would make elements overlap.
    if (a.count == 0 || a.count > model_vertex_limit * 3 || stride < size)
        bad(label, std::string(what) + " has a bad count or stride");
    size_t start = bv.byteOffset + a.byteOffset;
    // The last element needs only its own size, not a full stride: 3 elements of 12 bytes at
    // stride 16 end at start + 44, not 48.
    size_t end = start + stride * (a.count - 1) + size;
    // The order of the tests counts: the first one keeps the subtraction in the second from going
    // below zero, and subtracting instead of adding keeps a huge byteLength from wrapping.
    if (bv.byteOffset > buffer.size() || bv.byteLength > buffer.size() - bv.byteOffset ||
        a.byteOffset > bv.byteLength || end > bv.byteOffset + bv.byteLength)
        bad(label, std::string(what) + " runs past its buffer");
    return {buffer.data() + start, stride, a.count};
}

// Copies the bytes out because the file's offsets need not be aligned for float. The accessor must
// hold floats and `i` must be below the view's count; neither is checked here.
Vec3 vec3_at(const View& v, size_t i) {
    float f[3];
    std::memcpy(f, v.data + v.stride * i, sizeof f);
    return {f[0], f[1], f[2]};
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The node's local transform. A full 16-number matrix wins; otherwise translation, rotation and
// scale are combined, and any of them that is absent keeps its identity value.
Mat4 node_matrix(const tinygltf::Node& n) {
    Mat4 r = Mat4::identity();
    if (n.matrix.size() == 16) {
        // glTF lists matrices column by column; copying straight across relies on Mat4::m having
        // the same order.
        for (int i = 0; i < 16; ++i) r.m[i] = float(n.matrix[size_t(i)]);
        return r;
    }
    Vec3 t{}, s{1, 1, 1};
    Quat q = Quat::identity();
    if (n.translation.size() == 3)
        t = {float(n.translation[0]), float(n.translation[1]), float(n.translation[2])};
    if (n.scale.size() == 3) s = {float(n.scale[0]), float(n.scale[1]), float(n.scale[2])};
    if (n.rotation.size() == 4)
        q = {float(n.rotation[0]), float(n.rotation[1]), float(n.rotation[2]),
             float(n.rotation[3])};
    return Mat4::trs(t, q, s);
}

// Appends one part to `out`, with positions and normals already moved by `place`. A mesh used by
// several nodes is therefore copied once per node, each copy with its own placement.
void add_primitive(const tinygltf::Model& m, const tinygltf::Primitive& p, const Mat4& place,
                   Model& out, const std::string& label) {
    if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != -1) bad(label, "a primitive is not triangles");
    auto position = p.attributes.find("POSITION");
    auto normal = p.attributes.find("NORMAL");
    if (position == p.attributes.end() || normal == p.attributes.end())
        bad(label, "a primitive lacks POSITION or NORMAL");
    // vec3_at reads raw floats, so the component type has to be settled before any view is read.
    // The index range is tested here too, since the accessor is opened ahead of view_of's own
    // check.
    for (int at : {position->second, normal->second})
        if (at < 0 || size_t(at) >= m.accessors.size() ||
            m.accessors[size_t(at)].componentType != TINYGLTF_COMPONENT_TYPE_FLOAT)
            bad(label, "POSITION and NORMAL must be float");
    View pv = view_of(m, position->second, TINYGLTF_TYPE_VEC3, label, "POSITION");
    View nv = view_of(m, normal->second, TINYGLTF_TYPE_VEC3, label, "NORMAL");
    if (pv.count != nv.count) bad(label, "POSITION and NORMAL differ in count");
    // view_of allows three times this many elements to leave room for indices, so vertices need
    // their own, tighter limit.
    if (pv.count > model_vertex_limit) bad(label, "too many vertices");

    ModelPart part;
    part.vertices.reserve(pv.count);
    const Mat4 normal_place = transpose(inverse(place));  // keeps normals square to the surface
    for (size_t i = 0; i < pv.count; ++i) {
        Vec3 pos = place.transform_point(vec3_at(pv, i));
        Vec3 nor = normalized(normal_place.transform_vector(vec3_at(nv, i)));
        // Catches NaN and infinity whether they stood in the file or came out of the node
        // transform.
        if (!finite(pos) || !finite(nor)) bad(label, "a vertex is not a finite number");
        // Mirrored across x: the winding turns with it, so faces stay outward.
        part.vertices.push_back({{-pos.x, pos.y, pos.z}, {-nor.x, nor.y, nor.z}});
    }
    if (p.indices >= 0) {
        const tinygltf::Accessor& a = m.accessors.at(size_t(p.indices));
        int type = a.componentType;
        // The width of one index in bytes; 0 marks a component type that cannot be an index.
        size_t size = type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT     ? 4
                      : type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                      : type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE  ? 1
                                                                       : 0;
        if (!size) bad(label, "indices must be unsigned integers");
        View iv = view_of(m, p.indices, TINYGLTF_TYPE_SCALAR, label, "indices");
        part.indices.reserve(iv.count);
        for (size_t i = 0; i < iv.count; ++i) {
            uint32_t v = 0;
            const unsigned char* at = iv.data + iv.stride * i;
            // All three widths are widened to 32 bits, so a part has one index format whatever the
            // file used.
            if (size == 4) std::memcpy(&v, at, 4);
            else if (size == 2) {
                uint16_t s;
                std::memcpy(&s, at, 2);
                v = s;
            } else v = *at;
            // With 4 vertices the highest index accepted is 3. Code that uses the part can then
            // index its vertices directly.
            if (v >= pv.count) bad(label, "an index is past the vertices");
            part.indices.push_back(v);
        }
    } else {
        // Without indices the vertices are taken in file order, three to a triangle: 0, 1, 2, then
        // 3, 4, 5.
        for (size_t i = 0; i < pv.count; ++i) part.indices.push_back(uint32_t(i));
    }
    if (part.indices.size() % 3 != 0) bad(label, "the indices do not make whole triangles");
    if (p.material >= 0) {
        if (size_t(p.material) >= m.materials.size()) bad(label, "a primitive names no material");
        const tinygltf::Material& mat = m.materials[size_t(p.material)];
        const std::vector<double>& c = mat.pbrMetallicRoughness.baseColorFactor;
        if (c.size() == 4) part.color = {float(c[0]), float(c[1]), float(c[2]), float(c[3])};
        part.tinted = mat.name == "tint";
    }
    out.triangles += part.indices.size() / 3;
    out.parts.push_back(std::move(part));
}

// Depth first: a node's own mesh is added before its children, and each child starts from the
// product of all transforms above it. The index test at the top covers both scene roots and
// children.
void add_node(const tinygltf::Model& m, int index, const Mat4& parent, Model& out,
              const std::string& label, int depth) {
    if (index < 0 || size_t(index) >= m.nodes.size()) bad(label, "a scene names no node");
    // Also ends the recursion when a file's nodes form a loop. Roots are at depth 0, so 33 levels
    // pass.
    if (depth > 32) bad(label, "its nodes nest too deep");
    const tinygltf::Node& n = m.nodes[size_t(index)];
    Mat4 place = parent * node_matrix(n);
    if (n.mesh >= 0) {
        if (size_t(n.mesh) >= m.meshes.size()) bad(label, "a node names no mesh");
        for (const tinygltf::Primitive& p : m.meshes[size_t(n.mesh)].primitives)
            add_primitive(m, p, place, out, label);
    }
    for (int child : n.children) add_node(m, child, place, out, label, depth + 1);
}

}  // namespace

// Parses with file access and image decoding switched off, walks the nodes into `out`, then
// measures the result. Any failure throws a DataError that starts with `label`.
Model parse_model(const std::string& text, const std::string& label) {
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks({no_file, keep_path, refuse_file, refuse_write, nullptr});
    loader.SetImageLoader(skip_image, nullptr);
    tinygltf::Model m;
    std::string err, warn;
    if (!loader.LoadASCIIFromString(&m, &err, &warn, text.data(), unsigned(text.size()), ""))
        bad(label, "not a readable glTF file: " + (err.empty() ? std::string("unknown error") : err));
    Model out;
    if (m.scenes.empty()) {
        for (size_t i = 0; i < m.nodes.size(); ++i) add_node(m, int(i), Mat4::identity(), out, label, 0);
    } else {
        // A file that names no default scene gets its first one.
        size_t scene = m.defaultScene >= 0 ? size_t(m.defaultScene) : 0;
        if (scene >= m.scenes.size()) bad(label, "its default scene is missing");
        for (int n : m.scenes[scene].nodes) add_node(m, n, Mat4::identity(), out, label, 0);
    }
    // Must come before the bounds: a part always has at least one vertex, so passing this test
    // makes parts[0].vertices[0] exist.
    if (out.triangles == 0) bad(label, "it has no triangles");
    Vec3 lo = out.parts[0].vertices[0].position, hi = lo;
    size_t vertices = 0;
    for (const ModelPart& p : out.parts) {
        vertices += p.vertices.size();
        for (const ModelVertex& v : p.vertices) {
            lo = {std::fmin(lo.x, v.position.x), std::fmin(lo.y, v.position.y), std::fmin(lo.z, v.position.z)};
            hi = {std::fmax(hi.x, v.position.x), std::fmax(hi.y, v.position.y), std::fmax(hi.z, v.position.z)};
        }
    }
    // add_primitive limits each primitive alone; this limits their sum, as many small parts could
    // pass one by one.
    if (vertices > model_vertex_limit) bad(label, "too many vertices");
    out.bounds = Bounds::from_min_max(lo, hi);
    return out;
}

Model read_model(const std::string& path, const std::string& label) {
    return parse_model(read_data_file(path, label, model_file_limit), label);
}

namespace {

// The mutex guards both containers. `by_path` points into `models`, so entries may be appended but
// not erased or moved.
struct Library {
    std::mutex mutex;
    std::deque<Model> models;  // a deque keeps references
    std::unordered_map<std::string, const Model*> by_path;
};

Library& library() {
    static Library l;
    return l;
}

}  // namespace

// The lock is held through the read, so two threads asking for the same model cannot load it
// twice. The key is the full path, so the same name under another assets directory is a separate
// model.
const Model& load_model(const std::string& assets_dir, const std::string& name) {
    if (!TextureName::valid(name)) throw DataError("\"" + name + "\" is not a plain model name");
    std::string root = assets_dir + "/models";
    std::string path = root + "/" + name + ".gltf";
    Library& l = library();
    std::lock_guard lock(l.mutex);
    if (auto it = l.by_path.find(path); it != l.by_path.end()) return *it->second;
    require_inside(path, root, path);
    // If this throws, nothing has been stored yet, and the next call for the name tries the file
    // again.
    Model m = read_model(path, path);
    m.name = name;
    // Taken before the push, so the first model gets 0 and each id equals its place in the deque.
    m.id = uint32_t(l.models.size());
    l.models.push_back(std::move(m));
    l.by_path.emplace(path, &l.models.back());
    return l.models.back();
}

uint32_t model_count() {
    Library& l = library();
    std::lock_guard lock(l.mutex);
    return uint32_t(l.models.size());
}

}  // namespace engine
