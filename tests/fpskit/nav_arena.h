#pragma once
// A small walled arena for the navigation tests, built from box colliders on a
// root object that carries a NavSurface:
//
//   a 20 × 20 m floor (x, z in -10..10) inside four 3 m walls;
//   an obstacle 6 m wide (x -3..3) and 1 m deep (z -0.5..0.5) in the middle;
//   a room walled off in the +x +z corner (x, z beyond about 5).
#include <string>
#include <vector>

#include "engine/core/math/vec.h"

namespace fpskit::testing {

struct ArenaBox {
    std::string name;
    engine::Vec3 position;
    engine::Vec3 size;
};

inline std::vector<ArenaBox> arena_boxes() {
    return {{"Floor", {0, -0.1f, 0}, {20, 0.2f, 20}},
            {"WallN", {0, 1.5f, 10.25f}, {21, 3, 0.5f}},
            {"WallS", {0, 1.5f, -10.25f}, {21, 3, 0.5f}},
            {"WallE", {10.25f, 1.5f, 0}, {0.5f, 3, 21}},
            {"WallW", {-10.25f, 1.5f, 0}, {0.5f, 3, 21}},
            {"Obstacle", {0, 1, 0}, {6, 2, 1}},
            {"RoomWallX", {5, 1.5f, 7.6f}, {0.4f, 3, 5.4f}},
            {"RoomWallZ", {7.6f, 1.5f, 5}, {5.4f, 3, 0.4f}}};
}

inline constexpr engine::Vec3 room_inside{7.5f, 0, 7.5f};

inline std::string vec_json(engine::Vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// A root object `name` with a NavSurface (`surface_fields` is its fields' JSON
// body) and one child per box.
inline std::string arena_object(const std::string& name, const std::vector<ArenaBox>& boxes,
                                bool active = true, const std::string& surface_fields = "") {
    std::string children;
    for (const ArenaBox& b : boxes) {
        if (!children.empty()) children += ",\n";
        children += R"({"name": ")" + b.name + R"(", "position": )" + vec_json(b.position) +
                    R"(, "components": [{"type": "BoxCollider", "fields": {"size": )" +
                    vec_json(b.size) + "}}]}";
    }
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "NavSurface", "fields": {)" + surface_fields +
           R"(}}], "children": [)" + children + "]}";
}

inline std::string scene_of(const std::string& objects) { return R"({"objects": [)" + objects + "]}"; }

}  // namespace fpskit::testing
