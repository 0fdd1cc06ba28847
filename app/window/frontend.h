#pragma once
// The window frontend: runs the world's frames in a desktop window. It hooks
// into the world and leaves the game alone: nothing in the game knows whether
// a window exists.
//
// One frame, on the world's own frame order:
//   1. input: the touch-input latch polls SDL (keys, mouse, touches, window
//      events; the console and the frontend's keys, as the player bound them:
//      ` console, F11 full screen, F12 screenshot; F3 gizmos);
//      The video options that changed are applied here (full screen, window
//      size) and the render quality picked (the quality option, or with
//      "auto" the level and render scale the frame time allows: auto_quality.h).
//   9. render: each enabled camera in depth order draws the
//      scene's renderers (the first one clears to its background; below the
//      full render scale into a smaller target, then stretched over the frame), then the
//      interface, the menus' focus outline, the advertising overlay, the frame
//      rate (the "show_fps" option, over a banner) and the console draw on top,
//      and the frame is presented.
// Between frames the console lines typed in are run, and the loop sleeps to the
// application's target frame rate, lowered to the player's frame-rate cap
// (without either, to the display's refresh rate); swaps wait for the display
// when the player's vsync option says so (or, without the option, when there
// is no target rate).
// Scripted runs (--exec, --frames, --seconds) step the fixed frame time with no
// sleeping and no waiting for the display, so a window run of a script matches
// its headless run.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/window_frontend.h"
#include "app/window/auto_quality.h"
#include "app/window/console_overlay.h"
#include "app/window/font.h"
#include "app/window/frame_work.h"
#include "app/window/offscreen_target.h"
#include "app/window/gpu_timer.h"
#include "app/window/scene_renderer.h"
#include "app/window/sdl_input.h"
#include "app/window/textures.h"
#include "app/window/ui_renderer.h"
#include "app/window/window.h"
#include "engine/console/console.h"
#include "engine/render/gizmo.h"
#include "engine/scene/world.h"

namespace app::window {

// Opens the window for a run that wants one (app/window_frontend.h decides,
// before this module is loaded). None (after a log line saying why) means run
// headless.
std::unique_ptr<Window> open_window(const Options& options);

// Adds the window's console commands (window_console.cpp); again changes nothing.
void install_window_commands();

// Runs the world in the window as the options say; the exit status of the run.
int run_window(Window& window, const Options& options, engine::World& world);
// The same, with the run ending as soon as `done` answers true after a frame
// (the autopilot watched in the window).
int run_window_until(Window& window, const Options& options, engine::World& world,
                     std::function<bool()> done);

class Frontend final : public InputListener {
public:
    Frontend(Window& window, engine::World& world);
    ~Frontend() override;
    Frontend(const Frontend&) = delete;
    Frontend& operator=(const Frontend&) = delete;

    // The frontend of the running window, or none (headless).
    static Frontend* active();

    int run(const Options& options);
    // Ends the run once it answers true after a frame.
    void set_done(std::function<bool()> done) { done_ = std::move(done); }

    Window& window() { return window_; }
    engine::World& world() { return world_; }
    ConsoleOverlay& console_overlay() { return overlay_; }
    Textures& textures() { return textures_; }
    SceneRenderer& scene_renderer() { return scene_; }
    // The share of the window's size the 3D pass draws at: "auto"'s choice at
    // that quality, 1 at a quality the player picked; `set_render_scale` fixes it
    // (0: back to that choice).
    void set_render_scale(float scale) { fixed_scale_ = scale; }
    float render_scale() const { return scale_; }
    const SceneRenderer& scene_renderer() const { return scene_; }
    const UiRenderer& ui_renderer() const { return ui_; }
    void set_gizmos(bool on) { gizmos_ = on; }
    bool gizmos() const { return gizmos_; }
    void resize(int width, int height);
    // Writes the last frame as PNG; false when it cannot be written.
    bool screenshot(const std::string& path);

    struct Stats {
        long frames = 0;
        double update_seconds = 0;  // engine work: the frame minus drawing
        double draw_seconds = 0;    // cameras, interface, overlays, presenting
        // The process's processor time over the frames, every thread's (the
        // software renderer's too): the work done, whatever else the machine runs.
        double cpu_seconds = 0;
        // The scene's draw calls and triangles over the frames, every camera's.
        double scene_draws = 0;
        double scene_triangles = 0;
        // The graphics driver's time for the frames it reported (gpu_timer.h).
        double gpu_seconds = 0;
        long gpu_frames = 0;
    };
    const Stats& stats() const { return stats_; }
    void reset_stats() { stats_ = {}; }
    std::string stats_text() const;

    // InputListener
    void window_resized() override;
    void quit_requested() override;
    bool frontend_key(int sdl_scancode, bool repeat) override;
    bool console_open() const override { return overlay_.is_open(); }
    void console_text(std::string_view utf8) override { overlay_.type(utf8); }
    void console_key(int sdl_scancode) override;
    bool overlay_press(engine::Vec2 screen) override;

private:
    using Clock = std::chrono::steady_clock;
    void draw_camera(engine::World& world, const engine::Camera& camera);
    void finish_frame();
    // A world shown in place of the running one (ShownWorld).
    void show_world(engine::World* world, const engine::Camera* view, const std::string& caption);
    void finish_shown_frame();
    void draw_caption(int width, int height);
    void run_typed_commands();
    void play();
    void set_console(bool open);
    void draw_focus();
    void draw_fps(int width, int height);
    void apply_video();
    int target_fps() const;
    void follow_quality(double frame_seconds);

    Window& window_;
    engine::World& world_;
    SceneRenderer scene_;
    UiRenderer ui_;
    Textures textures_;
    FontLibrary fonts_;
    SdlInput input_;
    ConsoleOverlay overlay_;
    engine::Console console_;
    engine::GizmoDraw gizmo_draw_;
    bool gizmos_ = false;
    bool frame_begun_ = false;
    bool audio_installed_ = false;
    bool quit_ = false;
    std::function<bool()> done_;
    std::vector<std::string> typed_;
    engine::CallbackList<>::Id input_hook_ = 0, render_hook_ = 0, end_hook_ = 0;
    engine::World* shown_ = nullptr;
    const engine::Camera* shown_view_ = nullptr;
    std::string shown_caption_;
    engine::CallbackList<>::Id shown_render_hook_ = 0;
    Clock::time_point frame_start_{};
    double frame_cpu_start_ = 0;
    double frame_draw_ = 0;
    Stats stats_;
    // The frame-rate display and the video options last applied.
    Clock::time_point fps_since_ = Clock::now();
    long fps_frames_ = 0;
    int fps_shown_ = 0;
    char fps_text_[16] = "";
    bool video_started_ = false;
    bool applied_fullscreen_ = false;
    int applied_resolution_ = -1;
    // The render quality: "auto" and the game's quality requests seen.
    Clock::time_point run_start_ = Clock::now();
    AutoQuality auto_quality_;
    FrameWork frame_work_;
    GpuTimer gpu_timer_;
    // The 3D pass's own target while it draws below the full size.
    OffscreenTarget scene_target_{true};
    float scale_ = 1, fixed_scale_ = 0;
    bool scaled_ = false;  // this frame's 3D pass draws into scene_target_
    unsigned quality_requests_ = 0;
    // Where F12 writes its screenshots (--screenshot-dir, or the user's data folder).
    std::string screenshot_dir_;
};

}  // namespace app::window
