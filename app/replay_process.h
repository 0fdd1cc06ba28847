#pragma once
// What a replay of a level takes from the process. A world of its own holds
// the replay's objects, scheduler, physics and crowd; besides its world the
// game reads and writes process-wide things: the random source, the touch
// input, the stored settings, the advertising, sound and loading packages and
// the game's statics (the mission controller and interface instances, the
// autofire switch, the ammo text, the map modes), the tweens' dispatcher and
// the indicators' register.
//
// ProcessMoment is those things as a frame begins (taken at every live frame's
// latch, so the frame a level comes in can be started again). ReplayProcess is
// a replay's own copy of them, started from a moment: entered, it stands in
// for the process's (which it keeps), left, it gives them back. The replay
// runs on a scratch store (it never writes the player's settings), on
// advertising, sound and loading packages of its own (silent: sound goes to a
// recording backend) and on its own input with no backend (only the tape
// feeds it); its info lines are not logged (they were, live).
#include <memory>
#include <optional>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "engine/settings/stored_settings.h"
#include "indicators/direction_register.h"
#include "platform/input/input.h"
#include "tweens/behaviour_manager.h"

namespace platform::ads {
class Advertising;
}
namespace platform::loading {
class LoadingScreen;
}
namespace platform::sound {
class SoundManager;
}
namespace game {
class LevelHandler;
class UI_Custom;
}  // namespace game

namespace app {

// The game's process-wide statics.
struct GameStatics {
    engine::Ref<game::LevelHandler> level_handler;
    engine::Ref<game::UI_Custom> ui;
    int back_from_gameplay = 0;
    bool auto_fire = false;
    int32_t range_auto_fire = 0;
    std::optional<std::string> bullet_counter;
    int modes[4] = {};

    // Copies the process's statics in, or puts these in their place.
    void take();
    void put() const;
    void swap_with_process();
};

struct ProcessMoment {
    ProcessMoment() : input(platform::input::Input::instance()) {}
    engine::Time time;
    double fixed_accumulator = 0;
    engine::Random random;
    platform::input::Input input;
    GameStatics statics;
    bool tween_manager = false;  // the tweens' dispatcher was up (it outlives scenes)
    bool direction_register = false;  // so was the indicators' register (it outlives scenes too)

    // The process (and the world's clock) as `world`'s frame began, taken as its
    // input latches. Reuses what it holds, so a frame allocates nothing once the
    // input's lists are grown.
    void take(engine::World& world);
};

class ReplayProcess {
public:
    // Starts from `moment`, the stored settings as `settings` holds them.
    ReplayProcess(const ProcessMoment& moment, const engine::StoredSettings& settings);
    ~ReplayProcess();
    ReplayProcess(const ReplayProcess&) = delete;
    ReplayProcess& operator=(const ReplayProcess&) = delete;

    // While a Scope lives the replay's copy stands in for the process's.
    class Scope {
    public:
        explicit Scope(ReplayProcess& process);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReplayProcess& process_;
    };

    // The replay's input, for its tap.
    platform::input::Input& input() { return input_; }

private:
    void swap();
    engine::Random random_;
    platform::input::Input input_;
    engine::StoredSettings store_;
    std::optional<engine::UseStoredSettings> using_store_;
    std::optional<engine::QuietLog> quiet_;
    GameStatics statics_;
    Flen::BehaviourManager::ClassState tweens_;
    engine::Ref<Vektra::DirectionRegister> register_;
    std::unique_ptr<platform::ads::Advertising> ads_;
    std::unique_ptr<platform::sound::SoundManager> sound_;
    std::unique_ptr<platform::loading::LoadingScreen> loading_;
    bool entered_ = false;
};

}  // namespace app
