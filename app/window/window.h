#pragma once
// The desktop window: an SDL2 window with an OpenGL 3.3 core context. Each
// frame draws into an offscreen colour and depth target the size of the
// window; presenting copies it to the window and swaps. The target keeps the
// last frame, so screenshots and pixel checks read exactly what was shown.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/window/gl_api.h"
#include "app/window/offscreen_target.h"

struct SDL_Window;

namespace app::window {

class Window {
public:
    // Opens a window of this size (pixels) with a GL 3.3 core context; none,
    // with the reason in `error`, when there is no display or no such context.
    static std::unique_ptr<Window> open(int width, int height, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    // The drawable size in pixels.
    int width() const { return width_; }
    int height() const { return height_; }
    // Window coordinates (SDL points) to drawable pixels.
    float pixel_scale() const { return scale_; }

    // Picks up a new drawable size (after a resize event); true when it changed.
    bool update_size();
    void set_size(int width, int height);
    void toggle_fullscreen();
    bool fullscreen() const;
    // 0: as fast as possible, 1: wait for the display.
    void set_swap_interval(int interval);
    // The interval last set; -2 until then (the driver's default).
    int swap_interval() const { return swap_interval_; }
    // The display's refresh rate in frames per second (60 when it does not say).
    int refresh_rate() const;

    // Binds the offscreen target with a viewport over all of it.
    void bind_target();
    GLuint target() const { return target_.fbo(); }
    // Copies the target to the window and swaps.
    void present();
    // Whether the target holds a drawn frame.
    bool has_frame() const { return has_frame_; }
    void mark_drawn() { has_frame_ = true; }

    // RGBA pixels of the last frame, the bottom row first; x, y from the
    // bottom-left corner. The region is clipped to the target.
    void read_pixels(int x, int y, int w, int h, std::vector<uint8_t>& rgba);

    const std::string& renderer_name() const { return renderer_; }

private:
    Window() = default;
    bool make_target();
    void drop_target();

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    int width_ = 0, height_ = 0;
    float scale_ = 1;
    OffscreenTarget target_;
    bool has_frame_ = false;
    int swap_interval_ = -2;
    std::string renderer_;
};

// Writes RGBA pixels (bottom row first) as an RGB PNG; false when the file
// cannot be written.
bool write_png(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace app::window
