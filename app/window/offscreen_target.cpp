/*
 * Keeps an off-screen framebuffer of the size last asked for and can draw its colour, filtered,
 * over another framebuffer. The buffers are made on the first bind and remade when the size
 * changes, while the stretch's program is made on first use and outlives such changes. A zero GL
 * name means "not made" throughout, which lets the clean-up run at any point.
 */
#include "app/window/offscreen_target.h"

#include <algorithm>
#include <cmath>

#include "app/window/gl_util.h"

namespace app::window {

namespace {

// One triangle over the whole target, its corners from the vertex index.
const char* stretch_vertex_source = R"(#version 330 core
out vec2 v_uv;
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    v_uv = p * 0.5 + 0.5;
    gl_Position = vec4(p, 0.0, 1.0);
}
)";

const char* stretch_fragment_source = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_picture;
out vec4 o_color;
void main() { o_color = texture(u_picture, v_uv); }
)";

}  // namespace

// Rounds to the nearest pixel: 1080 at 0.5 gives 540, and 3 at 0.1 rounds to 0 and is raised to 1.
// The side must be at least 1 for the clamp's bounds to be in order.
int scaled_side(int side, float scale) {
    if (scale >= 1.0f) return side;
    return std::clamp(int(std::lround(float(side) * scale)), 1, side);
}

void OffscreenTarget::drop_buffers() {
    if (fbo_) gl::DeleteFramebuffers(1, &fbo_);
    if (color_) {
        // The name is a texture or a renderbuffer depending on sampled_, so it must be deleted by
        // the same choice that bind made it with.
        if (sampled_) gl::DeleteTextures(1, &color_);
        else gl::DeleteRenderbuffers(1, &color_);
    }
    if (depth_) gl::DeleteRenderbuffers(1, &depth_);
    fbo_ = color_ = depth_ = 0;
    width_ = height_ = 0;
}

void OffscreenTarget::destroy() {
    drop_buffers();
    if (program_) gl::DeleteProgram(program_);
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    program_ = vao_ = 0;
}

bool OffscreenTarget::bind(int width, int height) {
    if (!fbo_ || width != width_ || height != height_) {
        drop_buffers();
        gl::GenFramebuffers(1, &fbo_);
        gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
        if (sampled_) {
            gl::GenTextures(1, &color_);
            gl::BindTexture(GL_TEXTURE_2D, color_);
            gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           nullptr);
            // The default minifying filter expects mipmaps, and with just level 0 present the
            // texture would be incomplete.
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            gl::BindTexture(GL_TEXTURE_2D, 0);
            gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
        } else {
            gl::GenRenderbuffers(1, &color_);
            gl::BindRenderbuffer(GL_RENDERBUFFER, color_);
            gl::RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
            gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                        color_);
        }
        gl::GenRenderbuffers(1, &depth_);
        gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
        gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (gl::CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            // The recorded size goes back to 0 and fbo_ with it, so the next bind tries again from
            // the start.
            drop_buffers();
            return false;
        }
        width_ = width;
        height_ = height;
    }
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
    gl::Viewport(0, 0, width_, height_);
    return true;
}

void OffscreenTarget::stretch_to(GLuint fbo, int width, int height) {
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo);
    gl::Viewport(0, 0, width, height);
    if (!vao_) {  // made once: a program that does not build is not tried again
        gl::GenVertexArrays(1, &vao_);
        program_ = build_program("stretch", stretch_vertex_source, stretch_fragment_source, "");
    }
    if (!program_ || !color_ || !sampled_) return;
    gl::Disable(GL_DEPTH_TEST);
    gl::Disable(GL_BLEND);
    gl::Disable(GL_CULL_FACE);
    gl::UseProgram(program_);
    gl::Uniform1i(gl::GetUniformLocation(program_, "u_picture"), 0);
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, color_);
    gl::BindVertexArray(vao_);
    // The corners (-1, -1), (3, -1) and (-1, 3) come from the vertex index, so no buffer is
    // needed, but the core profile still wants a vertex array bound.
    gl::DrawArrays(GL_TRIANGLES, 0, 3);
    gl::BindVertexArray(0);
    gl::BindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace app::window
