// The timed sequences of tankTrigger. Every wait is in seconds of scaled time,
// so a paused game (time scale 0) holds them. A step that needs something that
// is not there raises a fault, which ends that sequence at that step.
#include "engine/core/fault.h"
#include "engine/scene/world.h"
#include "game/fx/shakecamera.h"
#include "game/missions/tank_trigger.h"
#include "game/ui/ui_custom.h"

namespace game {

namespace {

void show_level_complete() {
    engine::require(UI_Custom::_instance.get(), "UI_Custom._instance").show_levelComplete();
}

}  // namespace

engine::Sequence tankTrigger::blast(std::string_view holder, std::string_view off_object,
                                    int off_child) {
    co_await engine::wait_seconds(4.0f);
    world().require("camerashake").require_component<shakecamera>().shakecamerafor = true;
    child_of(holder, 1).set_active(true);
    child_of(off_object, off_child).set_active(false);
    engine::require(uploading.get(), "tankTrigger.uploading").set_active(false);
    start_sequence("gamewin");
}

engine::Sequence tankTrigger::blastlvl1() {
    return blast("Objective1", "Objective1", 0);
}
engine::Sequence tankTrigger::blastlvl3() {
    return blast("Objective3", "Objective3", 0);
}
engine::Sequence tankTrigger::blastlvl6() {
    return blast("Objective6", "Objective6", 0);
}
// Level 9 keeps its objective holder's child 0 and takes a separate object away.
engine::Sequence tankTrigger::blastlvl9() {
    return blast("Objective9", "extralvl9", 0);
}
// Level 18 keeps child 0 and takes child 2 away.
engine::Sequence tankTrigger::blastlvl18() {
    return blast("Objective18", "Objective18", 2);
}
engine::Sequence tankTrigger::blastlvl21() {
    return blast("Objective21", "Objective21", 0);
}
engine::Sequence tankTrigger::blastlvl30() {
    return blast("Objective30", "Objective30", 0);
}

engine::Sequence tankTrigger::startalarm24() {
    co_await engine::wait_seconds(4.0f);
    child_of("countdown", 0).set_active(false);
    child_of("alarm", 0).set_active(true);
    co_await engine::wait_seconds(4.0f);
    child_of("Enemieslvl24", 0).set_active(true);
}

engine::Sequence tankTrigger::computertype() {
    co_await engine::wait_seconds(5.0f);
    engine::require(uploading.get(), "tankTrigger.uploading").set_active(false);
    show_level_complete();
}

engine::Sequence tankTrigger::gamewin() {
    co_await engine::wait_seconds(2.0f);
    show_level_complete();
}

engine::Sequence tankTrigger::bombdefu() {
    co_await engine::wait_seconds(3.0f);
    show_level_complete();
    engine::require(c4pass.get(), "tankTrigger.c4pass").set_active(false);
}

}  // namespace game
