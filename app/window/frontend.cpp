/*
 * Joins a world to an SDL window for as long as a Frontend lives. The constructor hangs callbacks
 * on the world, the input, the sound and the application, and the destructor takes them off again.
 * In a live frame the input hook starts the clocks and applies the video options, the cameras draw
 * the 3D picture, the render hook lays the interface over it and presents, and the end hook adds
 * up the times and feeds the automatic quality. Another world can be put on screen instead, and
 * then the live world's drawing callbacks do nothing.
 */
#include "app/window/frontend.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ctime>
#include <thread>

#include "app/window/ad_overlay.h"
#include "app/window/screenshot_names.h"
#include "app/window/sdl_audio.h"
#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/render/application.h"
#include "engine/render/camera.h"
#include "engine/render/environment.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/point_light.h"
#include "engine/render/renderer.h"
#include "engine/types/data_error.h"
#include "engine/ui/interface.h"
#include "engine/ui/rect_transform.h"
#include "platform/input/input.h"
#include "platform/options/bindings.h"
#include "platform/options/menu_screen.h"
#include "platform/options/options.h"
#include "platform/sound/sound_manager.h"

extern char** environ;

namespace app::window {

namespace {

// Set by the constructor and cleared by the destructor without regard to an earlier value, so only
// one Frontend should exist at a time.
Frontend* g_active = nullptr;

// Children started by the opener, reaped as they end.
std::vector<pid_t>& children() {
    static std::vector<pid_t> pids;
    return pids;
}

void reap_children() {
    auto& pids = children();
    // With WNOHANG, waitpid gives 0 while the child still runs, its pid once it has ended and -1
    // on an error; the last two both drop the entry. Waiting on the listed pids alone leaves other
    // children of the process to whoever started them.
    std::erase_if(pids, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

// Starts the desktop's handler for a web address (the application has already
// checked it): xdg-open with the address as its one argument, no shell.
void open_with_desktop(const std::string& address) {
    std::string program = "xdg-open";
    // The argument list has to end in a null pointer. The spawn interface takes non-const
    // pointers, hence the cast.
    std::vector<char*> argv = {program.data(), const_cast<char*>(address.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number itself instead of setting errno, so the message is
    // made from rc.
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        engine::Log::warning("Window: cannot start xdg-open for " + address + ": " +
                             std::strerror(rc));
        return;
    }
    // The pid is kept because an ended child stays a zombie until it is waited for; finish_frame()
    // and the destructor do that.
    children().push_back(pid);
}

double seconds_between(std::chrono::steady_clock::time_point a,
                       std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Processor seconds the process has used, over all its threads.
double process_seconds() {
    timespec t{};
    // This clock adds up every thread's time, so over one frame the difference can be larger than
    // the wall time.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

}  // namespace

// Returns null when no window can be opened, after logging the reason; the caller has to be ready
// to go on without one.
std::unique_ptr<Window> open_window(const Options& opt) {
    std::string why;
    auto w = Window::open(opt.screen_width, opt.screen_height, why);
    if (!w) {
        engine::Log::warning("Cannot open a window (" + why + "); running headless");
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    engine::Log::info("Window " + std::to_string(w->width()) + "x" + std::to_string(w->height()) +
                      " (" + (driver ? driver : "?") + ", " + w->renderer_name() + ")");
    return w;
}

// The Frontend lives just for this call, so its hooks are off the world again by the time the
// status is returned. The window and the world are only borrowed and must outlive the call.
int run_window(Window& window, const Options& opt, engine::World& world) {
    Frontend frontend(window, world);
    return frontend.run(opt);
}

// As run_window(), but the interactive loop also ends when `done` returns true. It is asked after
// a frame, so at least one frame runs first.
int run_window_until(Window& window, const Options& opt, engine::World& world,
                     std::function<bool()> done) {
    Frontend frontend(window, world);
    frontend.set_done(std::move(done));
    return frontend.run(opt);
}

// --- Frontend ----------------------------------------------------------------

Frontend* Frontend::active() {
    return g_active;
}

// The callbacks installed here capture `this`, so each needs its counterpart in the destructor;
// one left behind would call into a destroyed object.
Frontend::Frontend(Window& window, engine::World& world)
    : window_(window), world_(world), input_(window, *this), console_(world) {
    g_active = this;
    engine::screen() = {window_.width(), window_.height()};
    textures_.set_assets_dir(world.assets_dir);
    fonts_.set_assets_dir(world.assets_dir);
    textures_.create();
    // A shader failure is logged and not thrown: the world keeps running without its picture.
    if (!scene_.create() || !ui_.create())
        engine::Log::error("Window: drawing is off (the shaders did not build)");
    if (!gpu_timer_.create())
        engine::Log::info("Window: the graphics driver keeps no time; \"auto\" quality times the processor");

    platform::input::Input::instance().set_backend(&input_);
    world.service<engine::Cameras>().draw = [this](engine::Camera& c) {
        if (!shown_) draw_camera(world_, c);
    };
    app::shown_world().show = [this](engine::World* w, const engine::Camera* view, const std::string& caption) {
        show_world(w, view, caption);
    };
    // Subscribed after the world's own services: these run after the latch,
    // after the cameras' pass and after the end-of-frame waits.
    input_hook_ = world.input_hooks.subscribe([this] {
        // Both clocks and the drawing total are reset before the frame's update, as the end hook
        // measures from here.
        frame_start_ = Clock::now();
        frame_cpu_start_ = process_seconds();
        frame_draw_ = 0;
        frame_work_.begin(seconds_between(run_start_, frame_start_));
        gpu_timer_.begin();
        apply_video();
    });
    render_hook_ = world.render_hooks.subscribe([this] { finish_frame(); });
    end_hook_ = world.end_hooks.subscribe([this] {
        // The frame's total covers update and drawing together, so the update is what remains: 10
        // ms in all with 4 ms of drawing leaves 6 ms. The floor of zero keeps a rounding
        // difference out of the sums.
        double total = seconds_between(frame_start_, Clock::now());
        ++stats_.frames;
        stats_.draw_seconds += frame_draw_;
        stats_.update_seconds += std::max(0.0, total - frame_draw_);
        stats_.cpu_seconds += std::max(0.0, process_seconds() - frame_cpu_start_);
        std::optional<double> gpu = gpu_timer_.latest();
        // The timer may have no figure for a frame, so frames with one are counted apart and the
        // average is taken over those alone.
        if (gpu) {
            stats_.gpu_seconds += *gpu;
            ++stats_.gpu_frames;
        }
        follow_quality(frame_work_.seconds(gpu, window_.swap_interval() != 0));
    });
    // Taking the present count means that only a request made from now on restarts the automatic
    // quality in apply_video().
    quality_requests_ = engine::Application::instance().quality_requests();
    // Time 0 is run_start_, the origin of the times passed to the later calls.
    auto_quality_.restart(0);

    std::string why;
    if (auto audio = SdlAudio::open(why)) {
        engine::Log::info("Sound output: " + audio->device_name() + " at " +
                          std::to_string(audio->rate()) + " Hz");
        platform::sound::SoundManager::instance().set_backend(std::move(audio));
        // Tells the destructor to put a recording backend in place again, which it does only if
        // this object installed the device.
        audio_installed_ = true;
    } else {
        // Said once a run, not again for every level that opens a window.
        static bool said = false;
        if (!said) engine::Log::warning("No audio device (" + why + "); sound is silent");
        said = true;
    }
    engine::Application::instance().set_opener(open_with_desktop);
}

Frontend::~Frontend() {
    // Comes first, to unhook from the shown world, which must therefore still be alive here.
    show_world(nullptr, nullptr, "");
    app::shown_world().show = nullptr;
    engine::Application::instance().set_opener(nullptr);
    engine::Application::instance().set_render_quality(-1);
    if (audio_installed_)
        platform::sound::SoundManager::instance().set_backend(
            std::make_unique<platform::sound::RecordingBackend>());
    platform::input::Input::instance().set_backend(nullptr);
    world_.service<engine::Cameras>().draw = nullptr;
    world_.input_hooks.unsubscribe(input_hook_);
    world_.render_hooks.unsubscribe(render_hook_);
    world_.end_hooks.unsubscribe(end_hook_);
    // Textures are deleted before the atlases are cleared, since the atlas holds the only copy of
    // the texture's name. Like the other graphics objects released below, they need the window's
    // context to exist still.
    fonts_.for_each_atlas([](FontAtlas& a) {
        if (a.texture) gl::DeleteTextures(1, &a.texture);
        a.texture = 0;
    });
    fonts_.clear();
    textures_.destroy();
    ui_.destroy();
    scene_.destroy();
    scene_target_.destroy();
    gpu_timer_.destroy();
    SDL_SetRelativeMouseMode(SDL_FALSE);
    // A last pass without waiting: a handler that is still running is left alone.
    reap_children();
    g_active = nullptr;
}

// Called once per camera. The first call of a frame chooses the target, and later cameras draw on
// top in the same one until finish_frame() or finish_shown_frame() clears frame_begun_.
void Frontend::draw_camera(engine::World& world, const engine::Camera& camera) {
    auto t0 = Clock::now();
    bool first = !frame_begun_;
    if (first) {
        int w = window_.width(), h = window_.height();
        // At a scale below 1 the picture goes to a smaller target that finish_frame() stretches.
        // If that target cannot be bound, scaled_ stays false and the cameras draw straight to the
        // window at full size.
        scaled_ = scale_ < 1 &&
                  scene_target_.bind(scaled_side(w, scale_), scaled_side(h, scale_));
        if (!scaled_) window_.bind_target();
        frame_begun_ = true;
    }
    scene_.draw_camera(camera, world.service<engine::Renderers>(),
                       &world.service<engine::ParticleEmitters>(),
                       &world.service<engine::PointLights>(),
                       world.service<engine::Environments>().current(), textures_,
                       first || !camera.overlay);
    stats_.scene_draws += double(scene_.draw_calls());
    stats_.scene_triangles += double(scene_.triangles());
    frame_draw_ += seconds_between(t0, Clock::now());
}

// Drawn from the shown world's frames instead: the running world's draw nothing.
void Frontend::show_world(engine::World* w, const engine::Camera* view, const std::string& caption) {
    // The previous world is unhooked before the pointer changes, so a shown world must not be
    // destroyed until another world, or null, has been passed here.
    if (shown_) {
        shown_->service<engine::Cameras>().draw = nullptr;
        shown_->render_hooks.unsubscribe(shown_render_hook_);
    }
    shown_ = w;
    shown_view_ = view;
    shown_caption_ = caption;
    // A frame half begun by the previous world must not count as begun, or the new one would skip
    // binding its target.
    frame_begun_ = false;
    if (!w) return;
    // With a view given, the shown world's own cameras draw nothing and finish_shown_frame() draws
    // through that view; without one they draw as usual.
    w->service<engine::Cameras>().draw = [this](engine::Camera& c) {
        if (!shown_view_) draw_camera(*shown_, c);
    };
    // After the world's own cameras' pass.
    shown_render_hook_ = w->render_hooks.subscribe([this] { finish_shown_frame(); });
}

// Runs as the shown world's render hook and does the work of finish_frame() for it, with a caption
// in place of the game's interface, focus outline, advertisements and frame rate.
void Frontend::finish_shown_frame() {
    auto t0 = Clock::now();
    if (shown_view_) draw_camera(*shown_, *shown_view_);
    // Nothing was drawn by a camera, so the target is bound and cleared here; otherwise the last
    // picture would show through.
    if (!frame_begun_) {
        window_.bind_target();
        gl::ClearColor(0, 0, 0, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    frame_begun_ = false;
    int w = window_.width(), h = window_.height();
    overlay_.collect_log();
    ui_.begin(w, h);
    draw_caption(w, h);
    overlay_.draw(ui_, fonts_, w, h);
    ui_.end();
    window_.present();
    window_.mark_drawn();
    ++stats_.frames;
    frame_draw_ = seconds_between(t0, Clock::now());
    stats_.draw_seconds += frame_draw_;
}

// The shown world's caption in a band at the foot of the screen, and a thin
// frame round the picture, so that it never reads as the live game.
void Frontend::draw_caption(int w, int h) {
    const engine::Color band{0, 0, 0, 0.6f}, edge{0.85f, 0.15f, 0.1f, 1};
    const float fw = float(w), fh = float(h), t = 4;
    ui_.rect(0, 0, fw, t, edge);
    ui_.rect(0, fh - t, fw, t, edge);
    ui_.rect(0, 0, t, fh, edge);
    ui_.rect(fw - t, 0, t, fh, edge);
    if (shown_caption_.empty()) return;
    // The band is 7% of the height but at least 40 pixels: 1080 gives 75.6 with text of size 37,
    // while 480 would give 33.6 and is raised to 40.
    const float bh = std::max(40.0f, fh * 0.07f);
    ui_.rect(t, t, fw - 2 * t, bh, band);
    ui_.text(fonts_.atlas("Bold", int(bh * 0.5f)), shown_caption_, t, t, fw - 2 * t, bh,
             engine::TextAlignment::MiddleCenter, {1, 0.92f, 0.85f, 1}, false);
}

// The live world's render hook. The order matters: the 3D picture is completed and stretched
// first, then the overlays are drawn at full window size, then the frame is presented.
void Frontend::finish_frame() {
    if (shown_) return;  // the shown world's frames are drawn instead
    auto t0 = Clock::now();
    if (!frame_begun_) {  // no camera: the interface draws over black
        window_.bind_target();
        gl::ClearColor(0, 0, 0, 1);
        gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    frame_begun_ = false;
    // Drawn before the stretch, so the gizmos land in the same target as the scene and stay under
    // the interface.
    if (gizmos_) {
        if (engine::Camera* main = engine::Camera::main()) {
            gizmo_draw_.clear();
            engine::Gizmos::draw_all(world_, gizmo_draw_);
            scene_.draw_gizmos(*main, gizmo_draw_);
        }
    }
    if (scaled_) scene_target_.stretch_to(window_.target(), window_.width(), window_.height());
    scaled_ = false;
    // The world's assets folder may change between frames, so both libraries are told the current
    // one before the interface asks them for anything.
    textures_.set_assets_dir(world_.assets_dir);
    fonts_.set_assets_dir(world_.assets_dir);
    int w = window_.width(), h = window_.height();
    overlay_.collect_log();
    ui_.begin(w, h);
    // Later layers cover earlier ones: interface, focus outline, advertisements, frame rate, and
    // the console on top of all.
    ui_.draw_interface(world_.service<engine::Interface>(), textures_, fonts_);
    draw_focus();
    draw_ads(ui_, fonts_, w, h);
    draw_fps(w, h);  // over a banner at the top
    overlay_.draw(ui_, fonts_, w, h);
    ui_.end();
    // The timer stops before the swap, so a wait for the display is not counted as graphics work.
    gpu_timer_.end();
    frame_work_.before_swap(seconds_between(run_start_, Clock::now()));
    window_.present();
    frame_work_.after_swap(seconds_between(run_start_, Clock::now()));
    window_.mark_drawn();
    reap_children();
    // This span includes the swap, so the drawing time in the statistics contains any wait for the
    // display; the automatic quality uses frame_work_ instead, which can leave it out.
    frame_draw_ += seconds_between(t0, Clock::now());
}

// The menus' focused item, outlined over the interface.
void Frontend::draw_focus() {
    engine::SceneObject* f = world_.service<platform::options::MenuStack>().focused();
    if (!f) return;
    engine::RectTransform* rt = f->get_component<engine::RectTransform>();
    if (!rt) return;
    engine::Rect r = rt->world_rect();
    // The outline stands 4 pixels clear on each side: a 100 x 40 item gets a 108 x 48 frame.
    ui_.outline(r.x - 4, r.y - 4, r.width + 8, r.height + 8, 3, {1.0f, 0.82f, 0.25f, 1});
}

// The frame rate of the last half second, top right, while the option is on.
void Frontend::draw_fps(int w, int h) {
    auto now = Clock::now();
    ++fps_frames_;
    double span = seconds_between(fps_since_, now);
    // The rate is the count over the real span, rounded to nearest: 31 frames in 0.51 s is 60.8
    // and shows as 61. Counting goes on while the option is off, so switching it on shows a recent
    // figure.
    if (span >= 0.5) {
        fps_shown_ = int(fps_frames_ / span + 0.5);
        fps_frames_ = 0;
        fps_since_ = now;
        std::snprintf(fps_text_, sizeof fps_text_, "%d FPS", fps_shown_);
    }
    if (!platform::options::flag(platform::options::Id::ShowFps)) return;
    FontAtlas& atlas = fonts_.atlas("Mono", 18);
    ui_.rect(float(w) - 118, float(h) - 34, 110, 28, {0, 0, 0, 0.5f});
    ui_.text(atlas, fps_text_, float(w) - 114, float(h) - 34, 102, 28,
             engine::TextAlignment::MiddleRight, {0.6f, 1, 0.6f, 1}, false);
}

// The video options, applied when they change (and at the start when the player
// chose them): full screen, the window's size, the quality level.
void Frontend::apply_video() {
    namespace opt = platform::options;
    bool full = opt::flag(opt::Id::Fullscreen);
    // On the first frame an option counts only if the player chose it, so a default does not
    // override how the window was opened. Comparing with the last applied value means a change is
    // tried once, not again every frame if the window does not follow.
    if (full != window_.fullscreen() && (video_started_ || opt::chosen(opt::Id::Fullscreen)) &&
        full != applied_fullscreen_) {
        window_.toggle_fullscreen();
        window_resized();
    }
    applied_fullscreen_ = full;
    int res = opt::choice(opt::Id::Resolution);
    if (res != applied_resolution_ && (video_started_ || opt::chosen(opt::Id::Resolution)) &&
        !window_.fullscreen()) {
        opt::Size size = opt::resolution_size(res);
        resize(size.width, size.height);
    }
    applied_resolution_ = res;
    // The render quality: the player's choice, or with "auto" the level the frame
    // time allows, begun afresh at the top whenever the game asks for a quality
    // level (a level's start).
    auto& app = engine::Application::instance();
    // The count is compared, not the level, so asking for the same quality again still restarts
    // the climb from the top.
    if (app.quality_requests() != quality_requests_) {
        quality_requests_ = app.quality_requests();
        auto_quality_.restart(seconds_between(run_start_, Clock::now()));
    }
    int q = opt::choice(opt::Id::Quality);
    bool automatic = q == opt::quality_auto;
    scene_.set_quality_level(automatic ? auto_quality_.level() : q);
    // A fixed scale wins over everything; next comes the automatic one, and a quality picked by
    // the player draws at full size.
    scale_ = fixed_scale_ > 0 ? fixed_scale_ : automatic ? auto_quality_.scale() : 1.0f;
    video_started_ = true;
}

// The frame rate the loop aims for: the game's target lowered to the player's
// cap; without either, the display's.
int Frontend::target_fps() const {
    namespace opt = platform::options;
    int fps = engine::Application::instance().target_frame_rate();
    int cap = int(opt::number(opt::Id::FrameRateCap));
    // A game target of 60 with a cap of 30 gives 30, and no target with a cap of 30 also gives 30.
    // With neither the result is not positive, which callers take as "use the display's rate".
    if (cap > 0) fps = fps > 0 ? std::min(fps, cap) : cap;
    return fps;
}

// After each frame: the render quality in use, and the frame's work for "auto".
void Frontend::follow_quality(double frame_seconds) {
    auto& app = engine::Application::instance();
    // Published whatever the option says, so the application knows the level in use even when the
    // automatic choice is off.
    app.set_render_quality(scene_.quality_level());
    namespace opt = platform::options;
    if (opt::choice(opt::Id::Quality) != opt::quality_auto || scene_.quality_level() < 0) return;
    int fps = target_fps();
    if (fps <= 0) fps = window_.refresh_rate();
    // At 60 frames a second the target is 16.7 ms, so work above about 18.3 ms counts as too slow
    // and below 10 ms as room to spare. The floor of 1 prevents a division by zero.
    auto_quality_.observe(seconds_between(run_start_, Clock::now()), frame_seconds,
                          1.0 / std::max(fps, 1));
}

// One mode runs, the first that is set: a script, a number of frames, a number of seconds, or
// interactive play. Only the script gives a status of its own; the screenshot comes after the run
// and its failure turns the status into 2.
int Frontend::run(const Options& opt) {
    int status = 0;
    screenshot_dir_ = opt.screenshot_dir.empty() ? default_screenshot_dir() : opt.screenshot_dir;
    // Frames stepped from the console use the same fixed time as the frame and second modes,
    // whereas play() measures real time.
    console_.frame_time = opt.frame_time;
    // Tab in the in-game console: the candidates go to the log when several remain.
    overlay_.completer = [this](std::string_view line) {
        std::vector<std::string> options = console_.complete(line);
        if (options.size() > 1) {
            std::string all;
            for (const std::string& o : options) all += (all.empty() ? "" : "  ") + o;
            engine::Log::info(all);
        }
        return console_.complete_line(line);
    };
    // Scripted runs draw as fast as they can: no frame waits for the display.
    if (!opt.exec.empty() || opt.frames || opt.seconds) window_.set_swap_interval(0);
    if (!opt.exec.empty()) {
        status = console_.run_file(opt.exec);
    } else if (opt.frames) {
        world_.step_frames(int(*opt.frames), opt.frame_time);
    } else if (opt.seconds) {
        world_.step_seconds(*opt.seconds, opt.frame_time);
    } else {
        play();
    }
    if (!opt.screenshot.empty() && !screenshot(opt.screenshot)) {
        engine::Log::error("Cannot write the screenshot " + opt.screenshot);
        status = 2;
    }
    engine::Log::info(stats_text());
    return status;
}

void Frontend::play() {
    namespace opt = platform::options;
    engine::Log::info(
        "Window: " + std::string(platform::input::key_name(opt::key_of(opt::Action::Console))) +
        " opens the console, " +
        std::string(platform::input::key_name(opt::key_of(opt::Action::FullScreen))) +
        " toggles full screen, " +
        std::string(platform::input::key_name(opt::key_of(opt::Action::Screenshot))) +
        " takes a screenshot, F3 gizmos");
    auto last = Clock::now();
    auto next = last;
    // The first frame has no earlier one to measure, so it is given a sixtieth of a second.
    float delta = 1.0f / 60.0f;
    while (!world_.quit_requested() && !quit_ && !console_.quit_requested()) {
        app::ShownWorld& shown = app::shown_world();
        // While a step function is set it runs in place of the live world, which stands still.
        // Returning false ends it, and the live world goes on with the next pass.
        if (shown.step) {
            if (!shown.step(delta)) shown.step = nullptr;
        } else {
            world_.step_frame(delta);
        }
        if (done_ && done_()) break;
        // Done between frames because a command may itself step the world, which must not happen
        // inside a step.
        run_typed_commands();
        // The game's target rate; without one, the display's (waiting for it
        // too, where the driver can: a virtual display would otherwise spin).
        // The player's options: vertical sync when chosen, and a cap on the rate.
        namespace opt = platform::options;
        int fps = target_fps();
        // The player's choice decides when there is one; otherwise the swap waits for the display
        // only if no target rate is set.
        bool vsync = opt::chosen(opt::Id::Vsync) ? opt::flag(opt::Id::Vsync) : fps <= 0;
        window_.set_swap_interval(vsync ? 1 : 0);
        if (fps <= 0) fps = window_.refresh_rate();
        auto now = Clock::now();
        auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(1.0 / fps));
        // Deadlines advance by whole periods instead of restarting from now, so a small overrun is
        // made up by a shorter sleep. At 60 a second, 5 ms late shortens the next wait by 5 ms;
        // more than 16.7 ms late starts the schedule again.
        next += period;
        if (next < now - period) next = now;  // fell behind: do not race to catch up
        std::this_thread::sleep_until(next);
        auto start = Clock::now();
        // The time between two wake-ups, sleep included, so the world advances at the pace of the
        // wall clock.
        delta = float(seconds_between(last, start));
        last = start;
    }
}

void Frontend::run_typed_commands() {
    overlay_.take_commands(typed_);
    for (const std::string& line : typed_) {
        // A failed expectation or bad data in a typed line is logged and play goes on with the
        // next line.
        try {
            console_.execute(line);
        } catch (const engine::ExpectationFailed& e) {
            engine::Log::error(std::string("expectation failed: ") + e.what());
        } catch (const engine::DataError& e) {
            engine::Log::error(e.what());
        }
        // Lines entered after one that quits are not run in this pass.
        if (world_.quit_requested() || console_.quit_requested()) break;
    }
}

void Frontend::resize(int width, int height) {
    window_.set_size(width, height);
    // The engine's screen size is taken from the window afterwards, not from the arguments, as the
    // desktop may grant another size.
    window_resized();
}

bool Frontend::screenshot(const std::string& path) {
    std::vector<uint8_t> rgba;
    window_.read_pixels(0, 0, window_.width(), window_.height(), rgba);
    bool ok = write_png(path, window_.width(), window_.height(), rgba);
    if (ok) engine::Log::info("Screenshot saved to " + path);
    return ok;
}

std::string Frontend::stats_text() const {
    char buf[300];
    // With no frames the sums are divided by 1, which avoids a division by zero.
    double n = stats_.frames > 0 ? double(stats_.frames) : 1.0;
    int used = std::snprintf(
        buf, sizeof buf,
        "Window frames: %ld at %dx%d, engine update %.2f ms, drawing %.2f ms per frame"
        " (processor time %.2f ms; scene %.0f draws, %.0f triangles",
        stats_.frames, window_.width(), window_.height(), stats_.update_seconds * 1000.0 / n,
        stats_.draw_seconds * 1000.0 / n, stats_.cpu_seconds * 1000.0 / n, stats_.scene_draws / n,
        stats_.scene_triangles / n);
    // snprintf returns the length the full text would have had, so this test also skips the
    // addition when the first part was cut short. The closing bracket is added last and ends the
    // text in either case.
    if (stats_.gpu_frames > 0 && used > 0 && size_t(used) < sizeof buf)
        std::snprintf(buf + used, sizeof buf - size_t(used), "; graphics timer %.2f ms",
                      stats_.gpu_seconds * 1000.0 / double(stats_.gpu_frames));
    return std::string(buf) + ")";
}

void Frontend::window_resized() {
    window_.update_size();
    engine::screen() = {window_.width(), window_.height()};
}

void Frontend::quit_requested() {
    // Ends this loop through quit_, and the application is told too, so that code outside the loop
    // learns of it.
    quit_ = true;
    engine::Application::instance().quit();
}

void Frontend::set_console(bool open) {
    // Returning when nothing changes keeps the start and stop of text input in pairs.
    if (open == overlay_.is_open()) return;
    overlay_.set_open(open);
    if (open) {
        // The open console takes the keyboard, so a key held at this moment would otherwise stay
        // held for the game.
        input_.release_all(platform::input::Input::instance());
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

// Returns true when the key is used up here. A repeat of a held key is used up as well but does
// nothing, so holding a key does not toggle back and forth. The bindings are read on every press,
// so a rebound key works at once.
bool Frontend::frontend_key(int sc, bool repeat) {
    namespace opt = platform::options;
    auto key = key_from_scancode(sc);
    auto bound = [&](opt::Action a) { return key && *key == opt::key_of(a); };
    if (bound(opt::Action::Console)) {
        if (!repeat) set_console(!overlay_.is_open());
        return true;
    }
    if (bound(opt::Action::FullScreen)) {
        // Kept as the player's full-screen option (applied with the next frame).
        if (!repeat) opt::set(opt::Id::Fullscreen, !window_.fullscreen());
        return true;
    }
    if (bound(opt::Action::Screenshot)) {
        if (!repeat) {
            std::error_code ec;
            // The error code only keeps this from throwing; if the folder cannot be made, writing
            // the picture fails and that is what gets logged.
            std::filesystem::create_directories(screenshot_dir_, ec);
            std::string path = unique_screenshot_path(screenshot_dir_, std::time(nullptr));
            if (!screenshot(path)) engine::Log::warning("Cannot write the screenshot " + path);
        }
        return true;
    }
    if (sc == SDL_SCANCODE_F3) {
        if (!repeat) gizmos_ = !gizmos_;
        return true;
    }
    return false;
}

void Frontend::console_key(int sc) {
    // Closing from inside key() does not pass through set_console(), so text input has to be
    // stopped separately.
    overlay_.key(sc);
    if (!overlay_.is_open()) SDL_StopTextInput();  // Escape closed it
}

bool Frontend::overlay_press(engine::Vec2 p) {
    return press_ads(p, window_.width(), window_.height());
}

}  // namespace app::window
