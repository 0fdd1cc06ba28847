/*
 * Follows one background scene load at a time and reports its status, progress and end. load()
 * records the request and starts both scenes; from then on update(), run from the world's end
 * hooks, moves the status to waiting, idle or failed. The load itself belongs to the world and is
 * only borrowed through `load_`, which is cleared when the load ends or the world does.
 */
#include "platform/loading/loading_screen.h"

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/fault.h"
#include "engine/core/log.h"
#include "engine/data/scene_load.h"
#include "engine/data/scenes.h"
#include "engine/scene/world.h"

namespace platform::loading {
namespace {

// Empty until instance() fills it, so existing() can ask without creating.
std::unique_ptr<LoadingScreen>& slot() {
    static std::unique_ptr<LoadingScreen> l;
    return l;
}

// Runs the package's frame work from each world's end hooks, after the frame's
// scene change, so the event fires in the frame the target finished loading.
class LoadingService final : public engine::WorldService {
public:
    explicit LoadingService(engine::World& world) : world_(world) {
        // Looks the instance up on each call instead of capturing it, because reset() and
        // exchange() can replace it while the world lives.
        hook_ = world.end_hooks.subscribe([] {
            if (LoadingScreen* l = LoadingScreen::existing()) l->update();
        });
    }
    ~LoadingService() override {
        // The world's load goes with the world, so the instance is told to forget its pointer to
        // it.
        world_.end_hooks.unsubscribe(hook_);
        if (LoadingScreen* l = LoadingScreen::existing()) l->world_ended();
    }

private:
    engine::World& world_;
    engine::CallbackList<>::Id hook_;
};

}  // namespace

void install_loading_service() {
    engine::World::on_create([](engine::World& w) { w.service<LoadingService>(); });
}

LoadingScreen& LoadingScreen::instance() {
    auto& l = slot();
    // Plain new, since std::make_unique cannot reach the private constructor.
    if (!l) l.reset(new LoadingScreen());
    return *l;
}

LoadingScreen* LoadingScreen::existing() {
    return slot().get();
}

void LoadingScreen::reset() {
    slot().reset();
}

std::unique_ptr<LoadingScreen> LoadingScreen::exchange(std::unique_ptr<LoadingScreen> other) {
    // After the swap `other` holds the previous instance. Passing null empties the slot, and the
    // next instance() makes a fresh one.
    std::swap(slot(), other);
    return other;
}

const char* LoadingScreen::status_name(Status s) {
    switch (s) {
        case Status::idle:
            return "idle";
        case Status::loading:
            return "loading";
        case Status::waiting:
            return "waiting";
        case Status::failed:
            return "failed";
    }
    return "?";
}

void LoadingScreen::drop_registrations() {
    // A listener may call load() and so get here while the list is being called; clearing waits
    // until the event has finished.
    if (firing_) {
        drop_after_firing_ = true;
        return;
    }
    start_waiting.clear();
}

void LoadingScreen::load(std::string_view target, bool manual_activation,
                         std::string_view loading_scene) {
    // Tested before anything is changed, so a refused call leaves the previous load's state as it
    // was.
    if (!engine::World::exists()) {
        engine::Log::error("Loading screen: no world to load \"" + std::string(target) + "\" into");
        return;
    }
    engine::World& world = engine::World::current();
    drop_registrations();
    target_ = std::string(target);
    loading_scene_ = std::string(loading_scene);
    error_.clear();
    manual_ = manual_activation;
    // A request left from an earlier load would otherwise still read as set for this one.
    activation_request_ = false;
    event_fired_ = false;
    progress_ = 0;
    status_ = Status::loading;
    engine::scenes(world).load_scene(loading_scene);
    // Replaces (and so abandons) the world's load in progress.
    load_ = &engine::scenes(world).load_scene_background(target);
    load_->allow_activation = !manual_;
}

int LoadingScreen::progress() const {
    // Without a load this is the stored number: 0 at first, 100 after a completed load, the last
    // reading after a failed one.
    if (!load_) return progress_;
    if (load_->done()) return 100;
    float p = load_->progress();
    // A held load stops at held_progress although its target is ready, so it is shown as complete.
    // Otherwise 41.6 reads as 42.
    if (manual_ && !load_->allow_activation && p >= engine::SceneLoad::held_progress) return 100;
    return int(std::lround(p));
}

void LoadingScreen::set_activation_request(bool requested) {
    activation_request_ = requested;
    // Passing false holds a manual load again; an automatic load is not affected.
    if (load_ && manual_) load_->allow_activation = requested;
}

void LoadingScreen::update() {
    if (!load_) return;
    if (load_->failed()) {
        // Read before `load_` is cleared, as progress() takes its number from it.
        progress_ = progress();
        error_ = load_->error();
        status_ = Status::failed;
        load_ = nullptr;
        return;
    }
    if (load_->done()) {
        progress_ = 100;
        status_ = Status::idle;
        load_ = nullptr;
        drop_registrations();
        return;
    }
    // If the request was set before the load got this far, the event does not fire and the status
    // goes from loading straight to idle.
    if (manual_ && !event_fired_ && !load_->allow_activation &&
        load_->progress() >= engine::SceneLoad::held_progress) {
        // Set before the call: a listener may start a new load, which resets both, and writing
        // them afterwards would spoil its state.
        event_fired_ = true;
        status_ = Status::waiting;
        // The destructor ends the firing state and does the postponed drop even when a listener
        // throws; only engine faults are caught below.
        struct Firing {
            LoadingScreen& self;
            explicit Firing(LoadingScreen& s) : self(s) { self.firing_ = true; }
            ~Firing() {
                self.firing_ = false;
                if (std::exchange(self.drop_after_firing_, false)) self.drop_registrations();
            }
        } firing(*this);
        try {
            start_waiting();
        } catch (const engine::Fault& e) {
            engine::Log::fault(std::string("Fault in a loading-screen start-waiting call: ") +
                               e.what());
        }
    }
}

void LoadingScreen::world_ended() {
    load_ = nullptr;
    // A failed load keeps its status and error; only one still running turns idle.
    if (busy()) status_ = Status::idle;
    drop_registrations();
}

}  // namespace platform::loading
