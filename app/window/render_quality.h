#pragma once
// What the scene pass does at each render quality level (0 fastest .. 5
// best): the renderer's own table. The player's Video option `quality` picks the
// level, or with "auto" the frontend does from the frame time (auto_quality.h);
// the game's quality level (engine::Application::quality_level) only marks a
// level's start. Level 0 must look good and draw at least as fast as a plain
// flat-lit pass on the software renderer.
//
//   level  lighting    sun shadows              texture filtering (all mipmapped)
//   0      per vertex  none                     bilinear in the nearest level
//   1      per pixel   none                     trilinear
//   2      per pixel   1024 texels, 1 read      trilinear
//   3      per pixel   2048 texels, 4 reads     trilinear
//   4, 5   per pixel   2048 texels, 8 reads     trilinear
// Per vertex: a shader of its own, made for the software renderer: ambient,
// sun and point lights worked out at the corners (exact on flat faces), fog
// from the view depth at the corners, no highlight, no branch; a pixel reads
// its texture once and blends in the fog. A shadow pass that cannot be made
// falls back to the same level without shadows.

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
    if (level <= 0) return {false, 0, 1, false};
    if (level == 1) return {true, 0, 1, true};
    if (level == 2) return {true, 1024, 1, true};
    if (level == 3) return {true, 2048, 4, true};
    return {true, 2048, 8, true};
}

}  // namespace app::window
