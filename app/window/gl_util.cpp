/*
 * Builds shader programs and plain 2D textures through the loaded GL pointers, so a context must
 * be current and gl::load() done first. build_program() compiles both stages with compile(), fixes
 * the attribute locations, links, and keeps only the program; a failure at either stage is logged
 * and comes back as 0. The texture makers return a new name that the caller has to delete, and
 * leave that texture bound to GL_TEXTURE_2D on the active unit.
 */
#include "app/window/gl_util.h"

#include <string_view>

#include "engine/core/log.h"

namespace app::window {

namespace {

// Returns 0 on failure with the shader object already deleted, so the caller has nothing to
// release; `label` only serves the log line.
GLuint compile(const char* label, GLenum kind, const char* source) {
    GLuint s = gl::CreateShader(kind);
    gl::ShaderSource(s, 1, &source, nullptr);
    gl::CompileShader(s);
    GLint ok = 0;
    gl::GetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetShaderInfoLog(s, sizeof log, nullptr, log);
        engine::Log::error(std::string("Window: the ") + label +
                           (kind == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                           " shader does not compile: " + log);
        gl::DeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint build_program(const char* label, const char* vertex_source, const char* fragment_source,
                     const char* attributes) {
    GLuint vs = compile(label, GL_VERTEX_SHADER, vertex_source);
    GLuint fs = compile(label, GL_FRAGMENT_SHADER, fragment_source);
    // Both stages are compiled before this test, so one run logs the errors of both; whichever
    // succeeded is deleted here.
    if (!vs || !fs) {
        if (vs) gl::DeleteShader(vs);
        if (fs) gl::DeleteShader(fs);
        return 0;
    }
    GLuint p = gl::CreateProgram();
    gl::AttachShader(p, vs);
    gl::AttachShader(p, fs);
    // "pos,uv" binds pos to 0 and uv to 1. Names are not trimmed, so a space after a comma would
    // become part of the name.
    std::string_view names = attributes;
    GLuint location = 0;
    while (!names.empty()) {
        size_t comma = names.find(',');
        std::string name(names.substr(0, comma));
        gl::BindAttribLocation(p, location++, name.c_str());
        names = comma == std::string_view::npos ? std::string_view{} : names.substr(comma + 1);
    }
    // Locations bound above take effect only at link time, so the binding loop has to come first.
    gl::LinkProgram(p);
    // An attached shader is only marked for deletion and goes away with the program, so this is
    // right whether or not the link succeeded.
    gl::DeleteShader(vs);
    gl::DeleteShader(fs);
    GLint ok = 0;
    gl::GetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        gl::GetProgramInfoLog(p, sizeof log, nullptr, log);
        engine::Log::error(std::string("Window: the ") + label + " shaders do not link: " + log);
        gl::DeleteProgram(p);
        return 0;
    }
    return p;
}

GLuint make_texture(int width, int height, const uint8_t* rgba, bool smooth) {
    GLuint t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D, t);
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // The default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete without this.
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

GLuint make_alpha_texture(int width, int height, const uint8_t* pixels) {
    GLuint t = 0;
    gl::GenTextures(1, &t);
    gl::BindTexture(GL_TEXTURE_2D, t);
    // Rows are tightly packed bytes. At the default alignment of 4, a 5-pixel row would be read as
    // 8 bytes and the image would skew.
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

}  // namespace app::window
