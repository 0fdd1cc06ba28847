#include "game/missions/tank_trigger.h"

#include <array>
#include <span>

#include "engine/core/fault.h"
#include "engine/data/registry.h"
#include "engine/physics/collider.h"
#include "engine/scene/world.h"
#include "game/audio/interface_sound.h"

namespace game {

ENGINE_TYPE(tankTrigger, "tankTrigger") {
    t.field("uploading", &tankTrigger::uploading);
    t.field("player", &tankTrigger::player);
    t.field("GameplayButtons", &tankTrigger::GameplayButtons);
    t.field("c4pass", &tankTrigger::c4pass);
    t.field("Crosshair", &tankTrigger::Crosshair);
    t.field("camerashake", &tankTrigger::camerashake);
    t.sequence("blastlvl1", &tankTrigger::blastlvl1);
    t.sequence("blastlvl3", &tankTrigger::blastlvl3);
    t.sequence("blastlvl6", &tankTrigger::blastlvl6);
    t.sequence("blastlvl9", &tankTrigger::blastlvl9);
    t.sequence("blastlvl18", &tankTrigger::blastlvl18);
    t.sequence("blastlvl21", &tankTrigger::blastlvl21);
    t.sequence("startalarm24", &tankTrigger::startalarm24);
    t.sequence("blastlvl30", &tankTrigger::blastlvl30);
    t.sequence("computertype", &tankTrigger::computertype);
    t.sequence("gamewin", &tankTrigger::gamewin);
    t.sequence("bombdefu", &tankTrigger::bombdefu);
}

namespace {

using Op = tankTrigger::Op;
using Step = tankTrigger::Step;

// Bomb planted on a map: the plant site's child 0 goes off and child 2 comes on.
constexpr std::array<Step, 5> plant_bomb(std::string_view site) {
    return {{{Op::play, "bombplanted"},
             {Op::start, "bombdefu"},
             {Op::deactivate_child, site, 0},
             {Op::activate_child, site, 2},
             {Op::destroy_marker}}};
}

// Charge on a target: child 1 of the charge object comes on, `uploading` shows
// and the level's blast sequence starts.
constexpr std::array<Step, 4> set_charge(std::string_view charge, std::string_view blast) {
    return {{{Op::activate_child, charge, 1},
             {Op::show_uploading},
             {Op::start, blast},
             {Op::destroy_marker}}};
}

// A computer worked: the typing sound and `uploading` until "computertype" ends.
constexpr std::array<Step, 4> work_computer() {
    return {{{Op::start, "computertype"},
             {Op::show_uploading},
             {Op::play, "typing"},
             {Op::destroy_marker}}};
}

constexpr Step defuse_bomb[] = {
    {Op::show_c4pass},
    {Op::start, "bombdefu"},
    {Op::deactivate_child, "bombactive", 0},
    {Op::deactivate_child, "bombactive", 1},
    {Op::deactivate_child, "bombactive", 2},
    {Op::deactivate_child, "dust1", 0},
    {Op::deactivate_child, "dust2", 0},
    {Op::deactivate_child, "kvitaly", 0},
    {Op::deactivate_child, "kvoffice", 0},
    {Op::destroy_marker},
};
constexpr auto c4ondust1 = plant_bomb("plantc4dust1");
constexpr auto c4ondust2 = plant_bomb("plantc4dust2");
constexpr auto c4kvitaly = plant_bomb("plantc4kvitaly");
constexpr auto c4kvoffic = plant_bomb("plantc4kvoffice");
constexpr auto lvl1task = set_charge("blantc4lvl1", "blastlvl1");
constexpr auto lvl3task = set_charge("blantc4lvl3", "blastlvl3");
constexpr auto lvl6task = set_charge("blantc4lvl6", "blastlvl6");
constexpr auto lvl9task1 = set_charge("blantc4lvl9", "blastlvl9");
constexpr auto lvl12task = work_computer();
constexpr Step lvl15task[] = {
    {Op::deactivate_child, "extralvl15", 0},
    {Op::start, "gamewin"},
    {Op::destroy_marker},
};
constexpr auto lvl18task = set_charge("blantc4lvl18", "blastlvl18");
constexpr auto lvl21task = set_charge("blantc4lvl21", "blastlvl21");
constexpr Step lvl24task[] = {
    {Op::activate_child, "countdown", 0},
    {Op::start, "startalarm24"},
    {Op::destroy_marker},
};
constexpr Step lvl24task2[] = {
    {Op::play, "Button1"},
    {Op::deactivate_child, "alarm", 0},
    {Op::start, "gamewin"},
    {Op::destroy_marker},
};
constexpr Step lvl27task[] = {
    {Op::activate_child, "Enemieslvl27", 0},
    {Op::destroy_marker},
};
constexpr auto lvl27task2 = work_computer();
constexpr auto lvl30task = set_charge("blantc4lvl30", "blastlvl30");

struct Entry {
    std::string_view tag;
    std::span<const Step> steps;
};

// The marker table, in the order the tags are tested.
constexpr Entry markers[] = {
    {"c4off", defuse_bomb},   {"c4ondust1", c4ondust1},   {"c4ondust2", c4ondust2},
    {"c4kvitaly", c4kvitaly}, {"c4kvoffic", c4kvoffic},   {"lvl1task", lvl1task},
    {"lvl3task", lvl3task},   {"lvl6task", lvl6task},     {"lvl9task1", lvl9task1},
    {"lvl12task", lvl12task}, {"lvl15task", lvl15task},   {"lvl18task", lvl18task},
    {"lvl21task", lvl21task}, {"lvl24task", lvl24task},   {"lvl24task2", lvl24task2},
    {"lvl27task", lvl27task}, {"lvl27task2", lvl27task2}, {"lvl30task", lvl30task},
};
static_assert(std::size(markers) == 18);

}  // namespace

engine::SceneObject& tankTrigger::child_of(std::string_view name, int child) const {
    // A fresh lookup every time: only active objects are found.
    return world().require(name).transform().child(child).object();
}

void tankTrigger::on_trigger_enter(engine::Collider& other) {
    // The marker's object outlives this call (destruction waits for the end of
    // the frame), so the reference stays good through every step.
    engine::SceneObject& marker = other.object();
    // Each tag is tested on its own; an object has one tag, so at most one
    // entry runs. A fault in a step ends the whole call there.
    for (const Entry& entry : markers) {
        if (!marker.compare_tag(entry.tag)) continue;
        for (const Step& step : entry.steps) run(step, marker);
    }
}

void tankTrigger::run(const Step& step, engine::SceneObject& marker) {
    switch (step.op) {
        case Op::activate_child:
            child_of(step.name, step.child).set_active(true);
            break;
        case Op::deactivate_child:
            child_of(step.name, step.child).set_active(false);
            break;
        case Op::show_uploading:
            engine::require(uploading.get(), "tankTrigger.uploading").set_active(true);
            break;
        case Op::show_c4pass:
            engine::require(c4pass.get(), "tankTrigger.c4pass").set_active(true);
            break;
        case Op::play:
            play_interface_sound(step.name);
            break;
        case Op::start:
            start_sequence(step.name);
            break;
        case Op::destroy_marker:
            marker.destroy();
            break;
    }
}

}  // namespace game
