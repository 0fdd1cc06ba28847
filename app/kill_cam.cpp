#include "app/kill_cam.h"

#include <algorithm>
#include <cmath>

#include "app/window_frontend.h"
#include "engine/core/log.h"
#include "engine/data/scenes.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/settings/stored_settings.h"
#include "engine/types/data_error.h"
#include "game/shell/progress.h"
#include "game/ui/watch_replay.h"
#include "platform/fpskit/core/combat.h"

namespace app {

namespace {

const engine::Color tracer_colour{1.0f, 0.8f, 0.35f, 1.0f};
// Skipping listens only after this many real seconds, so that the press that
// started the show does not end it.
constexpr double skip_after = 0.25;

fpskit::Damageable* fighter_on(engine::World& world, const engine::SceneObject* o) {
    if (!o) return nullptr;
    for (fpskit::Damageable* d : world.service<fpskit::Combatants>().all())
        if (&d->object() == o) return d;
    return nullptr;
}

KillCam* g_attached = nullptr;

engine::SceneObject& add_part(engine::World& w, engine::SceneObject& parent, const char* name,
                              engine::PrimitiveShape shape, engine::Vec3 at, engine::Vec3 size, engine::Color colour) {
    engine::SceneObject& o = w.create_object(name, &parent.transform());
    o.set_layer(engine::ignore_raycast_layer);
    auto& mesh = o.add_component<engine::MeshRenderer>();
    mesh.shape = shape;
    mesh.color = colour;
    o.transform().set_local_position(at);
    o.transform().set_local_scale(size);
    return o;
}

// The first-person player has no body of its own: the killer's view shows a
// figure where he stands, renderers only (no collider, nothing the replay plays
// can meet), its feet at the player's.
engine::SceneObject& make_player_figure(engine::World& w) {
    const engine::Color uniform{0.3f, 0.38f, 0.26f, 1}, skin{0.85f, 0.68f, 0.55f, 1}, dark{0.2f, 0.22f, 0.2f, 1};
    engine::SceneObject& root = w.create_object("KillCamPlayer");
    engine::SceneObject& body = w.create_object("Figure", &root.transform());
    using S = engine::PrimitiveShape;
    add_part(w, body, "LegL", S::Box, {-0.12f, 0.45f, 0}, {0.17f, 0.9f, 0.22f}, dark);
    add_part(w, body, "LegR", S::Box, {0.12f, 0.45f, 0}, {0.17f, 0.9f, 0.22f}, dark);
    add_part(w, body, "Torso", S::Box, {0, 1.2f, 0}, {0.46f, 0.62f, 0.26f}, uniform);
    add_part(w, body, "ArmL", S::Box, {-0.3f, 1.2f, 0.12f}, {0.12f, 0.12f, 0.5f}, uniform);
    add_part(w, body, "ArmR", S::Box, {0.3f, 1.2f, 0.12f}, {0.12f, 0.12f, 0.5f}, uniform);
    add_part(w, body, "Head", S::Sphere, {0, 1.63f, 0}, {0.25f, 0.27f, 0.25f}, skin);
    return root;
}

bool hook_available(engine::World& world) {
    KillCam* k = KillCam::of(world);
    return k && k->verify().matches;
}

void hook_watch(engine::World& world) {
    KillCam* k = KillCam::of(world);
    if (!k) return;
    std::string why;
    if (!k->start_watching(why)) {
        engine::Log::warning("Kill cam: " + why);
        return;
    }
    // Without the window's own loop to pace it (headless, or a script in the
    // window), it plays through at once.
    if (!k->paced()) k->play_through(0, world.time.unscaled_delta > 0 ? world.time.unscaled_delta : 1.0f / 60.0f);
}

}  // namespace

// What is shown: the replay, the camera it is seen from, the pace.
struct KillCam::Show {
    std::unique_ptr<LevelReplay> replay;
    Death death;                          // the live one
    engine::Ref<engine::SceneObject> killer;  // in the replay's world
    engine::Ref<engine::SceneObject> view;    // the over-the-shoulder camera
    engine::Ref<engine::SceneObject> tracer;
    engine::Ref<engine::SceneObject> figure;  // the player as the killer saw him
    double dead_for = 0;                      // replay seconds since the death
    double real = 0;      // real seconds shown
    double budget = 0;    // replay seconds due
    double held = 0;      // real seconds since the death was shown
    int frames = 0;
    bool shown_in_window = false;
    bool over = false;

    double level_seconds() { return replay->watch().level_seconds(); }
    bool dead() const { return replay->watch().died(); }
};

KillCam::KillCam(engine::World& world) : world_(world), watch_(world) {
    line_.reserve(4096);
    scene_hook_ = world.scene_hooks.subscribe([this] { scene_stage(); });
    end_hook_ = world.end_hooks.subscribe([this] { end_stage(); });
    auto& in = platform::input::Input::instance();
    if (!in.tap()) in.set_tap(this);
}

KillCam::~KillCam() {
    if (show_) end_show();
    world_.scene_hooks.unsubscribe(scene_hook_);
    world_.end_hooks.unsubscribe(end_hook_);
    auto& in = platform::input::Input::instance();
    if (in.tap() == this) in.set_tap(nullptr);
    if (g_attached == this) {
        g_attached = nullptr;
        game::replay_hooks() = {};
    }
}

KillCam& KillCam::attach(engine::World& world, bool paced) {
    KillCam& k = world.service<KillCam>();
    k.paced_ = paced;
    g_attached = &k;
    game::replay_hooks() = {hook_available, hook_watch};
    return k;
}

bool KillCam::watching() const { return show_ && !show_->over; }

KillCam* KillCam::of(engine::World& world) {
    return g_attached && &g_attached->world_ == &world ? g_attached : nullptr;
}

// --- the tape ----------------------------------------------------------------

void KillCam::before_latch(platform::input::Input&) { moment_.take(world_); }

void KillCam::latched(const std::vector<platform::input::Input::Event>& applied) {
    encode_frame(world_, applied, line_);
    latched_ = true;
    if (watch_.in_level() && start_) tape_.append(line_);
}

// After the DeathWatch's own scene stage: a level that came in this frame
// starts the tape with this frame's line, and keeps the process as the frame began.
void KillCam::scene_stage() {
    if (!watch_.in_level() || watch_.first_frame() != world_.time.frame_count) {
        if (!watch_.in_level()) start_.reset();
        return;
    }
    start_.reset();
    const int level = std::clamp(watch_.level(), 1, game::level_count);
    // The header's frame time is informative (every frame carries its own).
    const float frame_time = world_.time.unscaled_delta > 0 ? world_.time.unscaled_delta : 1.0f / 60.0f;
    tape_.begin(moment_.random.seed_value(), frame_time, level);
    if (!latched_ || platform::input::Input::instance().tap() != this) {
        tape_.break_off();
        return;
    }
    start_ = std::make_unique<LevelStart>();
    start_->moment = moment_;
    start_->settings.open_scratch(engine::stored_settings());
    start_->scene = engine::scenes(world_).scene_name();
    start_->assets_dir = world_.assets_dir;
    tape_.append(line_);
}

void KillCam::end_stage() {
    auto& in = platform::input::Input::instance();
    // A frame whose input went past the tape breaks it off.
    if (watch_.in_level() && (!latched_ || in.tap() != this)) tape_.break_off();
    if (!in.tap()) in.set_tap(this);
    latched_ = false;
    if (show_ && show_->over) show_.reset();
}

// --- the verdict ---------------------------------------------------------------

const KillCam::Verdict& KillCam::verify() {
    if (!watch_.died()) {
        verdict_ = {false, "the player has not died in this level", std::nullopt};
        verified_load_ = 0;
        return verdict_;
    }
    const Death& live = watch_.death();
    if (verified_load_ == watch_.level_load() && verified_frame_ == live.frame) return verdict_;
    verified_load_ = watch_.level_load();
    verified_frame_ = live.frame;
    verdict_ = {};
    if (!start_ || !tape_.held()) {
        verdict_.why = "the level's input was not kept whole";
        return verdict_;
    }
    try {
        LevelReplay replay(*start_, tape_.text());
        if (!replay.play_to_death()) {
            verdict_.why = "the replay ended without the death";
            return verdict_;
        }
        verdict_.replayed = replay.watch().death();
    } catch (const engine::DataError& e) {
        verdict_.why = e.what();
        return verdict_;
    }
    verdict_.matches = verdict_.replayed->same_as(live);
    if (!verdict_.matches) verdict_.why = "the replay went another way (" + verdict_.replayed->text() + ")";
    return verdict_;
}

// --- the show ----------------------------------------------------------------

bool KillCam::start_watching(std::string& why) {
    if (show_) {
        why = "already showing";
        return false;
    }
    const Verdict& v = verify();
    if (!v.matches) {
        why = v.why;
        return false;
    }
    auto show = std::make_unique<Show>();
    show->death = watch_.death();
    show->replay = std::make_unique<LevelReplay>(*start_, tape_.text());
    LevelReplay& r = *show->replay;
    // Played at once up to the seconds that are shown.
    const double from = std::max(0.0, show->death.seconds - lead_seconds);
    r.step();  // the frame the level comes in
    while (!show->dead()) {
        float dt = 0;
        if (!r.next_delta(dt) || show->level_seconds() + double(dt) > from) break;
        r.step();
    }
    engine::World& w = r.world();
    {
        ReplayProcess::Scope in(r.process());
        engine::World::Scope current(w);
        if (!show->death.killer.empty()) {
            show->killer = w.find_path(show->death.killer);
            // Not in play, so it changes nothing the replay plays: its camera is
            // drawn by the window, never enabled in the world.
            engine::SceneObject& view = w.create_object("KillCamView");
            view.set_active(false);
            auto& camera = view.add_component<engine::Camera>();
            camera.field_of_view = 42;
            camera.near = 0.1f;
            show->view = &view;
            show->figure = &make_player_figure(w);
        }
    }
    show_ = std::move(show);
    place_view();
    ShownWorld& shown = shown_world();
    if (shown.show) {
        shown.show(&w, view_camera(), caption());
        show_->shown_in_window = true;
    }
    engine::Log::info("Kill cam: the last " + std::to_string(int(lead_seconds)) + " seconds before the death (" +
                      show_->death.text() + ")");
    if (paced_ && shown.show) shown.step = [this](float dt) { return show_frame(dt, true); };
    return true;
}

const engine::Camera* KillCam::view_camera() const {
    engine::SceneObject* v = show_ ? show_->view.get() : nullptr;
    return v ? v->get_component<engine::Camera>() : nullptr;
}

std::string KillCam::caption() const {
    engine::SceneObject* k = show_ ? show_->killer.get() : nullptr;
    return std::string("KILL CAM  ") + (k ? "killed by " + k->name() : "your last seconds") +
           "   (any key skips)";
}

// The figure where the player stands, facing his way; once he is down it
// falls away from the shot.
void KillCam::place_figure() {
    engine::SceneObject* figure = show_->figure.get();
    fpskit::FpsPlayer* player = show_->replay->watch().player();
    if (!figure || !player) return;
    engine::Transform& t = figure->transform();
    t.set_position(player->transform().position());
    if (!show_->dead()) {
        t.set_rotation(engine::Quat::euler(0, player->transform().euler_angles().y, 0));
        return;
    }
    engine::Vec3 push = show_->death.shot_to - show_->death.shot_from;
    push.y = 0;
    if (engine::length(push) < 1e-3f) return;
    const float fall = float(std::min(1.0, show_->dead_for / 0.6));
    t.set_rotation(engine::Quat::look_rotation(engine::normalized(push)) *
                   engine::Quat::euler(88.0f * fall * fall, 0, 0));
}

// Behind the killer and beside him, so that he is in the picture and the
// player beyond, looking at the player's head.
void KillCam::place_view() {
    if (!show_) return;
    place_figure();
    engine::SceneObject* view = show_->view.get();
    engine::SceneObject* killer = show_->killer.get();
    fpskit::FpsPlayer* player = show_->replay->watch().player();
    if (!view || !killer || !player) return;
    engine::World& w = show_->replay->world();
    fpskit::Damageable* fighter = fighter_on(w, killer);
    const engine::Vec3 head = fighter ? fighter->head_point() : killer->transform().position() + engine::Vec3{0, 1.6f, 0};
    const engine::Vec3 target = player->head_point();
    engine::Vec3 to = target - head;
    to.y = 0;
    if (engine::length(to) < 1e-3f) return;
    const engine::Vec3 ahead = engine::normalized(to);
    const engine::Vec3 right = engine::normalized(engine::cross(engine::Vec3::up(), ahead));
    const engine::Vec3 eye = head - ahead * 2.4f + right * 0.85f + engine::Vec3{0, 0.45f, 0};
    engine::Vec3 look = target - eye;
    if (engine::length(look) < 1e-3f) return;
    view->transform().set_position(eye);
    view->transform().set_rotation(engine::Quat::look_rotation(engine::normalized(look)));
}

// The killing shot, from the killer's muzzle to where it struck, once the death is shown.
void KillCam::place_tracer() {
    Show& s = *show_;
    if (s.tracer.get()) return;
    engine::World& w = s.replay->world();
    ReplayProcess::Scope in(s.replay->process());
    engine::World::Scope current(w);
    const engine::Vec3 from = s.death.shot_from, to = s.death.shot_to;
    const engine::Vec3 d = to - from;
    const float len = engine::length(d);
    if (len < 1e-3f) return;
    engine::SceneObject& o = w.create_object("KillCamTracer");
    o.set_layer(engine::ignore_raycast_layer);
    auto& mesh = o.add_component<engine::MeshRenderer>();
    mesh.shape = engine::PrimitiveShape::Box;
    mesh.color = tracer_colour;
    o.transform().set_position(from + d * 0.5f);
    o.transform().set_rotation(engine::Quat::look_rotation(d / len));
    o.transform().set_local_scale({0.03f, 0.03f, len});
    s.tracer = &o;
}

// One real frame of the show: false once it is over.
bool KillCam::show_frame(float real_dt, bool live_input) {
    if (!show_ || show_->over) return false;
    Show& s = *show_;
    if (live_input) {
        // The live world stands still meanwhile: its latch goes on (the window's
        // events, a key to skip) but not onto the level's tape.
        auto& in = platform::input::Input::instance();
        platform::input::Input::Tap* tap = in.tap();
        in.set_tap(nullptr);
        in.latch();
        in.set_tap(tap);
        if (s.real >= skip_after && (in.any_key_down() || in.pointer_down())) {
            end_show();
            return false;
        }
    }
    real_dt = std::min(real_dt, 0.1f);  // a stalled frame (the replay's start) does not rush it
    s.real += double(real_dt);
    if (s.dead()) {
        place_tracer();
        s.held += double(real_dt);
        if (s.held >= hold_seconds) {
            end_show();
            return false;
        }
    }
    const bool slow = s.dead() || s.level_seconds() >= s.death.seconds - slow_seconds;
    s.budget += double(real_dt) * (slow ? slow_speed : 1.0);
    for (int n = 0; n < 4; ++n) {
        float dt = 0;
        if (!s.replay->next_delta(dt) || s.budget < double(dt)) break;
        place_view();
        s.replay->step();
        if (s.dead()) s.dead_for += double(dt);
        s.budget -= double(dt);
        ++s.frames;
    }
    if (!s.dead() && !s.replay->next_delta(real_dt)) {  // the tape ended first
        end_show();
        return false;
    }
    return true;
}

int KillCam::play_through(double seconds, float frame_time) {
    if (!show_) return 0;
    for (double t = 0; (seconds <= 0 || t < seconds) && show_frame(frame_time, false); t += double(frame_time)) {
    }
    const int frames = show_ ? show_->frames : 0;
    if (seconds <= 0 && show_) end_show();
    return frames;
}

void KillCam::end_show() {
    if (!show_ || show_->over) return;
    ShownWorld& shown = shown_world();
    if (show_->shown_in_window && shown.show) shown.show(nullptr, nullptr, "");
    show_->shown_in_window = false;
    show_->over = true;  // the world goes at the next live frame's end (the window may still be in `step`)
    engine::Log::info("Kill cam: over after " + std::to_string(show_->frames) + " frames of the replay");
}

}  // namespace app
