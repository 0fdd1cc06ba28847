#pragma once
// Small helpers over the loaded GL functions: shader programs and textures.
#include <cstdint>
#include <string>

#include "app/window/gl_api.h"

namespace app::window {

// Compiles and links a program from GLSL 3.30 sources; attribute locations are
// bound in order from `attributes` (comma-separated names). On failure logs the
// compiler's message and returns 0.
GLuint build_program(const char* label, const char* vertex_source, const char* fragment_source,
                     const char* attributes);

// An RGBA8 texture from pixels whose first row is the bottom of the image.
GLuint make_texture(int width, int height, const uint8_t* rgba, bool smooth);
// A one-channel texture (glyph coverage).
GLuint make_alpha_texture(int width, int height, const uint8_t* pixels);

}  // namespace app::window
