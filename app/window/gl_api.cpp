/*
 * Defines the function pointers, null until load() looks each one up by its "gl" name, and reports
 * the names that were not found.
 */
#include "app/window/gl_api.h"

#include <SDL.h>

namespace app::gl {

#define FIRETEAM_GL_DEFINE(type, name) type name = nullptr;
FIRETEAM_GL_FUNCTIONS(FIRETEAM_GL_DEFINE)
#undef FIRETEAM_GL_DEFINE

bool load(std::string& missing) {
    missing.clear();
// Misses are collected rather than stopping at the first, giving a list such as "glClear,
// glViewport".
#define FIRETEAM_GL_LOAD(type, name)                                  \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    if (!name) missing += (missing.empty() ? "gl" : ", gl") + std::string(#name);
    FIRETEAM_GL_FUNCTIONS(FIRETEAM_GL_LOAD)
#undef FIRETEAM_GL_LOAD
    return missing.empty();
}

}  // namespace app::gl
