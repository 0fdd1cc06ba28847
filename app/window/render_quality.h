#pragma once
// What the scene pass does at each of the application's quality levels
// (engine::Application::quality_level, 0 fastest .. 5 best). Levels start at 0,
// which must look good and stay smooth on the software renderer.
//
//   level  lighting    sun shadows        texture filtering
//   0      per pixel   1024, 1 tap        nearest mipmap level
//   1      per pixel   1024, 4 taps       trilinear
//   2      per pixel   2048, 4 taps       trilinear
//   3-5    per pixel   2048, 8 taps       trilinear
// Below quality 0 nothing is cheaper; `vertex_lighting` (ambient and sun worked
// out per vertex, no highlight, no shadows) is the fallback used when the
// shadow pass cannot be made.
namespace app::window {

struct RenderQuality {
    bool per_pixel = true;   // per-pixel sun, ambient and highlight; else per vertex
    int shadow_size = 0;     // sun shadow map texels on a side; 0: no shadows
    int shadow_taps = 1;     // filtered shadow-map reads per pixel (1, 4 or 8)
    bool trilinear = true;   // blend mipmap levels

    static RenderQuality for_level(int level);
    static RenderQuality vertex_lighting() { return {false, 0, 1, false}; }
};

inline RenderQuality RenderQuality::for_level(int level) {
    if (level <= 0) return {true, 1024, 1, false};
    if (level == 1) return {true, 1024, 4, true};
    if (level == 2) return {true, 2048, 4, true};
    return {true, 2048, 8, true};
}

}  // namespace app::window
