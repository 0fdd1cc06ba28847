#pragma once
// The map picture of a level: its map seen from above in the light of the
// map's first level (levels 1..4, one a map), through that level's fly-over
// camera held over a corner of the map (the README's map shots), shot by the
// game's window; and where a world point falls on that picture.
#include <string>

#include "engine/core/math/vec.h"
#include "engine/scene/world.h"

namespace engine {
class Camera;
}

namespace app::report {

struct MapView {
    const char* map;
    engine::Vec3 position;  // the camera's world position
    engine::Vec3 rotation;  // its Euler angles, degrees
};

// The view of a level's map (levels 1..8).
const MapView& map_view_of_level(int level);

// The console script that shoots the map picture of `level` (its map's first
// level's) into `png` (a path without spaces) in the window.
std::string map_script(int level, const std::string& png);

// World points onto the map picture of `level` (width x height pixels), through
// a camera of the level's view and field of view in a world of its own.
class MapProjection {
public:
    MapProjection(int level, int width, int height);
    // Pixels from the top-left corner; false behind the camera or off the picture.
    bool to_pixel(engine::Vec3 world, float& x, float& y) const;

private:
    engine::World world_;
    engine::Camera* camera_ = nullptr;
    int width_, height_;
};

}  // namespace app::report
