/*
 * Plays a timed camera fly-over that input can cut short. A sequence begins and ends it, while the
 * frame hook watches for a press and takes over the ending. Both routes finish in end_flyover, and
 * flying_ tells the frame hook whether there is anything to end.
 */
#include "game/missions/flycamera.h"

#include "engine/core/fault.h"
#include "engine/data/registry.h"
#include "platform/input/input.h"

namespace game {

ENGINE_TYPE(flycamera, "flycamera") {
    t.field("camera1", &flycamera::camera1);
    t.field("convasbutton", &flycamera::convasbutton);
    t.field("Crosshair", &flycamera::Crosshair);
    t.field("extraobj", &flycamera::extraobj);
    t.field("delay", &flycamera::delay);
    t.field("delay2", &flycamera::delay2);
    t.sequence("delayforcamera", &flycamera::delayforcamera);
}

void flycamera::on_before_first_frame() {
    start_sequence("delayforcamera");
}

void flycamera::on_frame() {
    // Presses during the first delay are ignored because flying_ is still false.
    if (!flying_ || !platform::input::Input::instance().any_key_down()) return;
    // The sequence is still waiting out delay2; left running, it would end the fly-over a second
    // time and switch extraobj on again.
    stop_sequence("delayforcamera");
    end_flyover();
}

engine::Sequence flycamera::delayforcamera() {
    co_await engine::wait_seconds(delay);
    begin_flyover();
    co_await engine::wait_seconds(delay2);
    end_flyover();
}

void flycamera::begin_flyover() {
    engine::require(camera1.get(), "flycamera.camera1").set_active(true);
    // Set after the camera check, so a missing camera faults with flying_ still false.
    flying_ = true;
    engine::require(convasbutton.get(), "flycamera.convasbutton").set_active(false);
    engine::require(Crosshair.get(), "flycamera.Crosshair").set_active(false);
}

void flycamera::end_flyover() {
    flying_ = false;
    engine::require(camera1.get(), "flycamera.camera1").set_active(false);
    engine::require(convasbutton.get(), "flycamera.convasbutton").set_active(true);
    engine::require(Crosshair.get(), "flycamera.Crosshair").set_active(true);
    engine::require(extraobj.get(), "flycamera.extraobj").set_active(true);
}

}  // namespace game
