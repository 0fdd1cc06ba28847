/*
 * Opens an SDL window with an OpenGL context and keeps an offscreen target of the same pixel size
 * for drawing, showing and reading back frames. Every size change runs through update_size, which
 * drops the old target and makes a cleared one, so the has-frame flag falls back to false until
 * mark_drawn. A frame goes bind_target, drawing, present; read_pixels then reads the target rather
 * than the window, and write_png turns such bottom-up pixels into a file.
 */
#include "app/window/window.h"

#include <SDL.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"

namespace app::window {

// Each step relies on the one before: video, window, context, GL functions, then the target. A
// failure fills `error` and returns null, and the destructor releases whatever had been made by
// then.
std::unique_ptr<Window> Window::open(int width, int height, std::string& error) {
    // On X without Wayland, go straight to X: probing Wayland first only prints
    // complaints about the session's runtime folder.
    auto set = [](const char* name) {
        // A variable that is set but empty counts as not set.
        const char* v = std::getenv(name);
        return v && *v;
    };
    // An explicit SDL_VIDEODRIVER wins, since the hint is given only when that variable is unset.
    if (!set("SDL_VIDEODRIVER") && set("DISPLAY") && !set("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // depth lives in the offscreen target

    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Window> w(new Window());
    w->window_ =
        SDL_CreateWindow("fireteam", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (!w->window_) {
        error = std::string("SDL window: ") + SDL_GetError();
        return nullptr;  // the destructor shuts video down again
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;  // the destructor closes the window
    }
    // The GL entry points can be looked up only with a context current, and the calls below go
    // through them.
    std::string missing;
    if (!gl::load(missing)) {
        error = "OpenGL functions missing: " + missing;
        return nullptr;
    }
    const auto* renderer = reinterpret_cast<const char*>(gl::GetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(gl::GetString(GL_VERSION));
    w->renderer_ = std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
    w->update_size();
    // update_size returns true even when making the target failed, so the framebuffer itself is
    // checked here.
    if (!w->target_.fbo()) {
        error = "cannot make the offscreen frame target";
        return nullptr;
    }
    return w;
}

Window::~Window() {
    // The target's GL objects go while their context still exists; without a context there is no
    // target to drop.
    if (context_) {
        drop_target();
        SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    // The window is the last of SDL to go: this also ends SDL's own connections
    // (the session bus, the video driver's).
    SDL_Quit();
}

bool Window::update_size() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    SDL_GetWindowSize(window_, &ww, &wh);
    // A drawable size of zero is raised to 1, so the target never has an empty side.
    w = std::max(w, 1);
    h = std::max(h, 1);
    // A 2560 pixel wide drawable in a 1280 point wide window gives 2.0; a zero window width falls
    // back to 1.
    scale_ = ww > 0 ? float(w) / float(ww) : 1.0f;
    // An unchanged size keeps the target and the frame in it, unless there is no framebuffer yet.
    if (w == width_ && h == height_ && target_.fbo()) return false;
    width_ = w;
    height_ = h;
    drop_target();
    if (!make_target()) engine::Log::error("Window: cannot make the frame target");
    return true;
}

void Window::set_size(int width, int height) {
    // Full screen is left first, so that the new size applies to an ordinary window.
    if (fullscreen()) SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, width, height);
    update_size();
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::toggle_fullscreen() {
    bool on = !fullscreen();
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        engine::Log::warning(std::string("Window: full screen refused: ") + SDL_GetError());
    update_size();
}

void Window::set_swap_interval(int interval) {
    // The first call gets through because the field starts at -2.
    if (interval == swap_interval_) return;
    swap_interval_ = interval;
    SDL_GL_SetSwapInterval(interval);
}

int Window::refresh_rate() const {
    SDL_DisplayMode mode{};
    // SDL reports a rate of 0 when it is unspecified, which also ends in the 60 below.
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

bool Window::make_target() {
    bool ok = target_.bind(width_, height_);
    if (ok) {
        gl::ClearColor(0, 0, 0, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    // A new target holds only the clear colour, so the earlier frame no longer counts as drawn.
    has_frame_ = false;
    return ok;
}

void Window::drop_target() {
    target_.destroy();
}

void Window::bind_target() {
    target_.bind(width_, height_);
}

void Window::present() {
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo());
    gl::BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and destination have the same size, so pixels are copied one to one without
    // filtering.
    gl::BlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                        GL_NEAREST);
    SDL_GL_SwapWindow(window_);
    // Later drawing and reading go to the target again, not to the window's own framebuffer.
    gl::BindFramebuffer(GL_FRAMEBUFFER, target_.fbo());
}

void Window::read_pixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba) {
    // Both edges are clamped, not the width: x = -10 with w = 30 gives columns 0 to 20, so `rgba`
    // holds 20 per row, fewer than asked for. A region wholly outside leaves it empty.
    int x0 = std::clamp(x, 0, width_), y0 = std::clamp(y, 0, height_);
    int x1 = std::clamp(x + w, 0, width_), y1 = std::clamp(y + h, 0, height_);
    rgba.assign(size_t(std::max(x1 - x0, 0)) * size_t(std::max(y1 - y0, 0)) * 4, 0);
    if (rgba.empty()) return;
    gl::BindFramebuffer(GL_READ_FRAMEBUFFER, target_.fbo());
    gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::ReadPixels(x0, y0, x1 - x0, y1 - y0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    gl::BindFramebuffer(GL_FRAMEBUFFER, target_.fbo());
}

bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // A buffer larger than needed is accepted and its tail ignored; a smaller one is refused
    // before any row is read.
    if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) return false;
    // PNG rows run top to bottom; ours run bottom to top.
    std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y) {
        // With height 3, output row 0 takes source row 2 and output row 2 takes source row 0.
        // Alpha is dropped on the way.
        const uint8_t* src = rgba.data() + size_t(height - 1 - y) * size_t(width) * 4;
        uint8_t* dst = rgb.data() + size_t(y) * size_t(width) * 3;
        for (int x = 0; x < width; ++x) {
            dst[x * 3] = src[x * 4];
            dst[x * 3 + 1] = src[x * 4 + 1];
            dst[x * 3 + 2] = src[x * 4 + 2];
        }
    }
    return stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3) != 0;
}

}  // namespace app::window
