#pragma once
// Small arenas for the soldier tests: a 60 x 60 m floor with walls on a
// navigation surface, soldiers in the shipped layout (a "Hitbox" capsule and a
// "Head" sphere, both tagged "Flesh") and stationary practice targets.
#include <string>

#include "engine/physics/physics.h"
#include "platform/fpskit/core/combat.h"
#include "support/fixture.h"

namespace fpskit::testing {

// A fighter that stands still and counts the hits it takes (registered as
// "AiTestTarget" by ai_soldier_test.cpp).
class ArenaTarget : public Damageable {
public:
    float hit_points = 1000;
    int hits = 0;
    void take_hit(const Hit& hit) override {
        if (hit_points <= 0) return;
        ++hits;
        hit_points -= hit.damage;
    }
    bool alive() const override { return hit_points > 0; }
};

struct Box {
    float x, y, z;     // centre
    float sx, sy, sz;  // size
};

inline std::string box_json(const std::string& name, Box b) {
    auto f = [](float v) { return std::to_string(v); };
    return R"({"name": ")" + name + R"(", "position": [)" + f(b.x) + "," + f(b.y) + "," + f(b.z) +
           R"(], "components": [{"type": "BoxCollider", "fields": {"size": [)" + f(b.sx) + "," +
           f(b.sy) + "," + f(b.sz) + "]}}]}";
}

// The map: a floor and the given walls under a NavSurface (or none: no mesh).
inline std::string arena_json(const std::string& walls = "", bool nav = true) {
    std::string children = box_json("Floor", {0, -0.5f, 0, 60, 1, 60});
    if (!walls.empty()) children += "," + walls;
    std::string comps = nav ? R"([{"type": "NavSurface", "fields": {"name": "ai_arena"}}])" : "[]";
    return R"({"name": "Map", "components": )" + comps + R"(, "children": [)" + children + "]}";
}

// A soldier at (x, 0, z) facing `yaw` degrees (0: +z).
inline std::string soldier_json(const std::string& name, const std::string& side, float x, float z,
                                float yaw, const std::string& soldier_fields = "",
                                const std::string& children = "") {
    auto f = [](float v) { return std::to_string(v); };
    std::string fields = soldier_fields.empty() ? "{}" : "{" + soldier_fields + "}";
    std::string kids =
        R"({"name": "Hitbox", "tag": "Flesh", "components": [{"type": "CapsuleCollider", "fields": {"centre": [0, 0.9, 0], "radius": 0.35, "height": 1.8}}]},
           {"name": "Head", "tag": "Flesh", "position": [0, 1.7, 0], "components": [{"type": "SphereCollider", "fields": {"radius": 0.15}}]})";
    if (!children.empty()) kids += "," + children;
    return R"({"name": ")" + name + R"(", "tag": ")" + (side == "Enemy" ? "Enemy" : "Friend") +
           R"(", "position": [)" + f(x) + ",0," + f(z) + R"(], "rotation": [0,)" + f(yaw) +
           R"(,0], "components": [{"type": "CharacterDamage", "fields": {"side": ")" + side +
           R"(", "hit_points": 100}}, {"type": "Soldier", "fields": )" + fields +
           R"(}], "children": [)" + kids + "]}";
}

inline std::string target_json(const std::string& name, const std::string& side, float x, float z) {
    auto f = [](float v) { return std::to_string(v); };
    return R"({"name": ")" + name + R"(", "position": [)" + f(x) + ",0," + f(z) +
           R"(], "components": [{"type": "AiTestTarget", "fields": {"side": ")" + side +
           R"("}}, {"type": "CapsuleCollider", "fields": {"centre": [0, 0.9, 0], "radius": 0.35, "height": 1.8}}]})";
}

ENGINE_TYPE_DECLARE(ArenaTarget);  // described in ai_soldier_test.cpp

}  // namespace fpskit::testing
