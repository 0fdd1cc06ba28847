#include "app/report/map_view.h"

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "game/shell/progress.h"

namespace app::report {

namespace {

// One view a map, over the corner that shows the whole of it.
constexpr MapView views[] = {
    {"dust1map", {-52, 38, -62}, {32, 38, 0}},
    {"dust2map", {-62, 40, -64}, {32, 42, 0}},
    {"kvitalymap", {-20, 27, -52}, {33, 22, 0}},
    {"kvofficemap", {34, 22, -44}, {30, -40, 0}},
};
// The fly-over cameras' field of view (every level's).
constexpr float fly_camera_field_of_view = 60;

std::string vec(engine::Vec3 v) {
    auto n = [](float f) { return std::to_string(int(f)); };
    return n(v.x) + " " + n(v.y) + " " + n(v.z);
}

}  // namespace

const MapView& map_view_of_level(int level) { return views[game::map_of_level(level) - 1]; }

std::string map_script(int level, const std::string& png) {
    const MapView& v = map_view_of_level(level);
    // No banner over the map. The map as its first level shows it (the later levels on it add fog, dusk
    // or night, which would hide the ground under the heat).
    const std::string n = std::to_string(game::map_of_level(level));
    const std::string camera = "Levels/Level" + n + "/FlyOver/FlyCamera";
    return "ads-available false\n"
           "option quality highest\n"
           "setting Selected_Level " + n + "\n"
           "load GamePlay\n"
           "seconds 3\n"
           "enable " + camera + " Movement false\n"
           "set-transform " + camera + " position " + vec(v.position) + "\n"
           "set-transform " + camera + " rotation " + vec(v.rotation) + "\n"
           "deactivate Player/PlayerCamera\n"
           "deactivate Canvas\n"
           "frames 2\n"
           "screenshot " + png + "\n";
}

MapProjection::MapProjection(int level, int width, int height) : width_(width), height_(height) {
    engine::World::Scope scope(world_);
    engine::SceneObject& o = world_.create_object("MapCamera");
    camera_ = &o.add_component<engine::Camera>();
    camera_->field_of_view = fly_camera_field_of_view;
    const MapView& v = map_view_of_level(level);
    o.transform().set_position(v.position);
    o.transform().set_euler_angles(v.rotation);
}

bool MapProjection::to_pixel(engine::Vec3 world, float& x, float& y) const {
    engine::World::Scope scope(const_cast<engine::World&>(world_));
    // The camera projects onto the screen's size: the picture's, for this call.
    engine::Screen saved = engine::screen();
    engine::screen() = {width_, height_};
    engine::Vec3 s = camera_->world_to_screen_point(world);
    engine::screen() = saved;
    x = s.x;
    y = float(height_) - s.y;
    return s.z > 0 && x >= 0 && y >= 0 && x < float(width_) && y < float(height_);
}

}  // namespace app::report
