#pragma once
// Editor gizmos: behaviours describe markers (lines, wire spheres, wire cubes,
// icons) in their on_gizmo_draw(GizmoDraw&) call. The gizmo pass runs only when
// the window frontend turns gizmos on; a normal run never calls it. GizmoDraw
// only records what was asked for, in world space, for the frontend to draw.
#include <string>
#include <vector>

#include "engine/core/math/color.h"
#include "engine/core/math/vec.h"

namespace engine {

class World;

class GizmoDraw {
public:
    enum class Kind { line, wire_sphere, wire_cube, icon };
    struct Record {
        Kind kind;
        Color color;
        Vec3 a;  // line start, sphere or cube centre, icon position
        Vec3 b;  // line end, cube size; unused otherwise
        float radius = 0;
        std::string icon;
    };

    // The colour of the records that follow.
    Color color = Color::white();

    void line(Vec3 from, Vec3 to);
    void wire_sphere(Vec3 center, float radius);
    void wire_cube(Vec3 center, Vec3 size);
    void icon(Vec3 position, std::string name);

    const std::vector<Record>& records() const { return records_; }
    // Drops the records and sets the colour back to white.
    void clear();

private:
    std::vector<Record> records_;
};

struct Gizmos {
    // Calls on_gizmo_draw of every enabled behaviour on an active object, in
    // hierarchy order (each root, then its children depth first). A fault in one
    // call is logged and the pass goes on.
    static void draw_all(World& world, GizmoDraw& draw);
};

}  // namespace engine
