#pragma once
// GLSL sources of the scene pass: the lit surface shader in its variants, the
// shadow-map depth shader and the sky.
#include <string>

#include "app/window/render_quality.h"

namespace app::window {

// The surface shader for a quality: per-pixel or per-vertex light, and the
// shadow lookup with its number of filtered reads when `shadows`. The per-vertex
// path has a variant without the texture read (`textured` false).
std::string surface_vertex_source(bool per_pixel, bool shadows);
std::string surface_fragment_source(bool per_pixel, bool shadows, int taps, bool textured = true);

extern const char* const flat_vertex_source;
extern const char* const flat_fragment_source;
extern const char* const depth_vertex_source;
extern const char* const depth_fragment_source;
extern const char* const sky_vertex_source;
extern const char* const sky_fragment_source;
extern const char* const lean_sky_fragment_source;

}  // namespace app::window
