/*
 * Loads every level in turn and checks that its places can be walked to from the player's spawn
 * point. check_nav calls check_level per level, which builds a world, finds the level's root, map
 * and spawn, and then feeds markers, patrol points and large mesh pieces through a LevelCheck.
 * LevelCheck prints each problem and counts it, and that count decides the level's result. The
 * spawn must be set in it before any other point is checked, since paths are measured from there.
 */
#include "app/check_nav.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "app/level_marks.h"
#include "engine/data/scenes.h"
#include "engine/types/data_error.h"
#include "engine/scene/world.h"
#include "game/shell/progress.h"
#include "platform/fpskit/ai/sight.h"
#include "platform/fpskit/ai/soldier.h"
#include "platform/fpskit/nav/nav_mesh.h"
#include "platform/fpskit/nav/nav_surface.h"
#include "platform/fpskit/nav/navigation.h"

namespace app {
namespace {

// nearest_point may snap farther than this; these two limits then decide whether the snapped point
// is close enough to count as on the mesh.
constexpr float on_mesh_distance = 0.75f;  // metres on the ground plane
constexpr float on_mesh_height = 1.0f;
constexpr engine::Vec3 snap_box{2, 2, 2};  // the box a checked point is snapped to the mesh in
constexpr float room_area = 6.0f;          // square metres: a piece this big is a place
constexpr float sky_height = 12.0f;        // metres looked up for a ceiling

std::string where(engine::Vec3 p) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", double(p.x), double(p.y), double(p.z));
    return buf;
}

struct LevelCheck {
    engine::World& world;
    std::string label;  // "level N (map)"
    engine::Vec3 spawn{};
    int problems = 0, points = 0;

    // Both prints and counts: check_level fails the level when the count is not zero, so a problem
    // has to be reported through here.
    void problem(const std::string& what) {
        std::cout << label << ": " << what << "\n";
        ++problems;
    }
    // On the mesh, and (but the spawn) reachable from the spawn point.
    void point(const std::string& path, engine::Vec3 p, bool from_spawn = true) {
        ++points;
        fpskit::Navigation& nav = world.service<fpskit::Navigation>();
        engine::Vec3 on{};
        // The distance is taken on the ground plane and the height apart from it. A snap of 0.6 in
        // x and 0.6 in z is about 0.85 away and fails, though each part alone would pass. The
        // output point is read only when nearest_point succeeded.
        if (!nav.nearest_point(p, on, snap_box) || std::hypot(on.x - p.x, on.z - p.z) > on_mesh_distance ||
            std::fabs(on.y - p.y) > on_mesh_height) {
            problem("\"" + path + "\" at " + where(p) + " is off the navigation mesh");
            return;
        }
        // Reached only by points on the mesh, so a point gives one problem at most.
        if (from_spawn && nav.path_length(spawn, p) == fpskit::Navigation::unreachable)
            problem("\"" + path + "\" at " + where(p) + " cannot be reached from the spawn point " +
                    where(spawn));
    }
};

int check_level(const std::string& assets, int level) {
    // A world of its own for each level, so objects of one level cannot answer the lookups of the
    // next.
    engine::World world;
    world.assets_dir = assets;
    // The same gameplay scene is loaded for every level, so the choice has to be stored before the
    // load.
    game::write_int(game::keys::selected_level, level);
    engine::scenes(world).load_scene_now(game::scenes::gameplay);
    world.step_frames(3, 1.0f / 60.0f);
    std::string root_path = "Levels/Level" + std::to_string(level);
    engine::SceneObject* root = world.find_path(root_path);
    fpskit::NavSurface* surface = nullptr;
    // Looks at the direct children of "Maps" and takes the active one that has a surface; if
    // several do, the last one wins.
    if (engine::SceneObject* maps = world.find_path("Maps"))
        for (engine::Transform* m : maps->transform().children())
            if (m->object().active_in_hierarchy())
                if (auto* s = m->object().get_component<fpskit::NavSurface>()) surface = s;
    LevelCheck check{world, "level " + std::to_string(level) + " (" +
                                (surface ? surface->surface_name() : std::string("no map")) + ")"};
    // The three early returns stop at the first missing basis, as the later checks would have
    // nothing to measure against.
    if (!root) {
        check.problem("there is no \"" + root_path + "\"");
        return 1;
    }
    if (!surface || !surface->mesh() || !world.service<fpskit::Navigation>().ready()) {
        check.problem("the map's navigation mesh is not there");
        return 1;
    }
    engine::SceneObject* spawn = world.find_path(root_path + "/PlayerSpawn");
    if (!spawn) {
        check.problem("there is no \"" + root_path + "/PlayerSpawn\"");
        return 1;
    }
    check.spawn = spawn->transform().position();
    // The spawn is tested for lying on the mesh but not for a path, which would lead from it to
    // itself.
    check.point(spawn->path(), check.spawn, false);
    int markers = 0, patrol = 0;
    // One object may be both a marker and a soldier, so the two tests are independent.
    each_below(*root, [&](engine::SceneObject& o) {
        if (is_marker(o)) {
            ++markers;
            check.point(o.path(), o.transform().position());
        }
        if (auto* soldier = o.get_component<fpskit::Soldier>())
            for (size_t i = 0; i < soldier->patrol.size(); ++i) {
                ++patrol;
                // An empty slot is reported with its index and skipped, since it has no position
                // to check.
                if (!soldier->patrol[i]) {
                    check.problem("\"" + o.path() + "\" patrol point " + std::to_string(i) + " is unassigned");
                    continue;
                }
                check.point(o.path() + " patrol point " + std::to_string(i) + " \"" +
                                soldier->patrol[i]->object().path() + "\"",
                            soldier->patrol[i]->position());
            }
    });
    int places = 0;
    // The main piece is looked at whatever its size or ceiling. Another piece needs at least
    // room_area and some geometry between 0.2 and 12 m above its point: 8 square metres under a 3
    // m ceiling count as a place, the same area under open sky does not.
    for (const fpskit::NavPiece& piece : fpskit::nav_pieces(*surface->mesh())) {
        // Open sky above: a roof or the top of a crate, not a place to get to.
        if (!piece.main && (piece.area < room_area ||
            !fpskit::geometry_blocks(world, piece.point + engine::Vec3{0, 0.2f, 0},
                                     piece.point + engine::Vec3{0, sky_height, 0})))
            continue;
        ++places;
        if (world.service<fpskit::Navigation>().path_length(check.spawn, piece.point) ==
            fpskit::Navigation::unreachable) {
            char area[32];
            std::snprintf(area, sizeof area, "%.1f", double(piece.area));
            check.problem("a walkable place of " + std::string(area) + " m² around " + where(piece.point) +
                          " cannot be reached from the spawn point " + where(check.spawn));
        }
    }
    std::cout << check.label << ": " << (check.problems ? "FAILED" : "ok") << ", the spawn point, "
              << markers << " markers and " << patrol << " patrol points on the mesh, " << places
              << " walkable places\n";
    return check.problems ? 1 : 0;
}

}  // namespace

int check_nav(const std::string& assets) {
    int status = 0;
    for (int level = 1; level <= game::level_count; ++level) {
        // Caught per level, so data that fails to load in one level does not keep the rest from
        // being checked. The status is nonzero from the first failure on.
        try {
            status |= check_level(assets, level);
        } catch (const engine::DataError& e) {
            std::cout << "level " << level << ": " << e.what() << "\n";
            status = 2;
        }
    }
    return status;
}

}  // namespace app
