/*
 * Captures the process-wide state the game uses and lets a replay put its own copy in that state's
 * place. A ProcessMoment is filled from the live process, and a ReplayProcess starts from its
 * random source, input and statics. Each Scope then calls swap on entry and again on exit, so the
 * same exchange serves both directions. Between scopes the members hold the replay's state; inside
 * one they hold the process's.
 */
#include "app/replay_process.h"

#include <utility>

#include "engine/scene/world.h"
#include "game/kit/ammo_bullets.h"
#include "game/kit/player_pref.h"
#include "game/missions/level_handler.h"
#include "game/shell/main_menu.h"
#include "game/ui/ui_custom.h"
#include "platform/ads/advertising.h"
#include "platform/loading/loading_screen.h"
#include "platform/sound/sound_manager.h"

namespace app {

namespace {
// take and put both walk this table, so modes[i] goes back to the flag it was read from.
int* mode_flags[4] = {&game::Main_Menu::dust1, &game::Main_Menu::dust2, &game::Main_Menu::kvitaly,
                      &game::Main_Menu::kvoffice};
}  // namespace

void GameStatics::take() {
    level_handler = game::LevelHandler::_instance;
    ui = game::UI_Custom::_instance;
    back_from_gameplay = game::UI_Custom::BackFromGameplay;
    auto_fire = game::PlayerPref::AutoFire;
    range_auto_fire = game::PlayerPref::Range_AutoFire;
    bullet_counter = game::AmmoBullets::BulletCounter;
    for (int i = 0; i < 4; ++i) modes[i] = *mode_flags[i];
}

void GameStatics::put() const {
    game::LevelHandler::_instance = level_handler;
    game::UI_Custom::_instance = ui;
    game::UI_Custom::BackFromGameplay = back_from_gameplay;
    game::PlayerPref::AutoFire = auto_fire;
    game::PlayerPref::Range_AutoFire = range_auto_fire;
    game::AmmoBullets::BulletCounter = bullet_counter;
    for (int i = 0; i < 4; ++i) *mode_flags[i] = modes[i];
}

// The process's values are read into a local before put overwrites them; the other order would
// lose them. Calling this twice restores both sides.
void GameStatics::swap_with_process() {
    GameStatics process;
    process.take();
    put();
    *this = std::move(process);
}

void ProcessMoment::take(engine::World& world) {
    time = world.time_at_frame_start();
    fixed_accumulator = world.fixed_accumulator();
    random = engine::random();
    input = platform::input::Input::instance();
    // Runs after the copy above, so the queued events are dropped from this moment's input and not
    // from the live one.
    input.drop_queued();  // the frame's line on the tape brings them
    statics.take();
    tween_manager = Flen::BehaviourManager::instance.get() != nullptr;
    direction_register = Vektra::DirectionRegister::Instance() != nullptr;
}

ReplayProcess::ReplayProcess(const ProcessMoment& moment, const engine::StoredSettings& settings)
    : random_(moment.random), input_(moment.input), statics_(moment.statics) {
    // The copied input carries the live one's backend and tap, so both are cleared before the
    // replay can use it.
    input_.set_backend(nullptr);
    input_.set_tap(nullptr);
    store_.open_scratch(settings);
}

// Destroyed while still entered, the replay swaps once more, so the process gets its own state
// back before these members go.
ReplayProcess::~ReplayProcess() {
    if (entered_) swap();
}

// Exchanges the replay's copy with the process's: in, then back out.
void ReplayProcess::swap() {
    // Flipped first, so the branch below sees the new direction: true on the way in, false on the
    // way out.
    entered_ = !entered_;
    std::swap(random_, engine::random());
    std::swap(input_, platform::input::Input::instance());
    if (entered_) {
        using_store_.emplace(store_);
        quiet_.emplace();
    } else {
        using_store_.reset();
        quiet_.reset();
    }
    statics_.swap_with_process();
    Flen::BehaviourManager::swap_class_state(tweens_);
    register_ = Vektra::DirectionRegister::exchange_instance(register_);
    ads_ = platform::ads::Advertising::exchange(std::move(ads_));
    sound_ = platform::sound::SoundManager::exchange(std::move(sound_));
    loading_ = platform::loading::LoadingScreen::exchange(std::move(loading_));
}

// Scopes on one ReplayProcess must not nest: swap toggles, so an inner scope would bring the
// process's state back while the outer one still lives.
ReplayProcess::Scope::Scope(ReplayProcess& process) : process_(process) { process_.swap(); }
ReplayProcess::Scope::~Scope() { process_.swap(); }

}  // namespace app
