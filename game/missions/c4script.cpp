/*
 * Runs one timed chain of object switches that starts on the first frame and ends in the failed
 * panel. Nothing in the class cancels it once started.
 */
#include "game/missions/c4script.h"

#include "engine/core/fault.h"
#include "engine/data/registry.h"
#include "game/ui/ui_custom.h"

namespace game {

// The sequence is registered under the name that start_sequence uses below.
ENGINE_TYPE(c4script, "c4script") {
    t.field("activec4", &c4script::activec4);
    t.field("teetee", &c4script::teetee);
    t.field("blastc4", &c4script::blastc4);
    t.field("delay1", &c4script::delay1);
    t.field("delay2", &c4script::delay2);
    t.field("delay3", &c4script::delay3);
    t.field("delay4", &c4script::delay4);
    t.sequence("delayforcamera", &c4script::delayforcamera);
}

void c4script::on_before_first_frame() {
    start_sequence("delayforcamera");
}

// The delays add up: with 1, 2, 3 and 4 seconds the steps fall at 1, 3, 6 and 10 seconds. Each
// reference is checked when its step comes, so a missing one faults there and the earlier steps
// have already happened.
engine::Sequence c4script::delayforcamera() {
    co_await engine::wait_seconds(delay1);
    engine::require(activec4.get(), "c4script.activec4").set_active(true);
    co_await engine::wait_seconds(delay2);
    engine::require(teetee.get(), "c4script.teetee").set_active(true);
    co_await engine::wait_seconds(delay3);
    engine::require(teetee.get(), "c4script.teetee").set_active(false);
    engine::require(blastc4.get(), "c4script.blastc4").set_active(true);
    co_await engine::wait_seconds(delay4);
    UI_Custom& ui = engine::require(UI_Custom::_instance.get(), "UI_Custom._instance");
    ui.bomb_went_off();
    ui.show_levelFailed();
}

}  // namespace game
