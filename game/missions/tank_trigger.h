#pragma once
// tankTrigger: the scripted objectives of a mission. It sits on the scene object
// that moves through the level; when a mission marker (a collider whose tag names
// the objective) starts to overlap that object, the marker's tag picks one entry of
// a fixed table. The entry switches scene objects, plays an interface sound,
// starts one of the timed sequences below by name and destroys the marker, so
// each marker fires once.
//
// The sequences turn a fired marker into its consequences after fixed delays:
// the blast of a charge with a camera shake, the alarm, the computer, the bomb,
// and "gamewin", which opens the level-complete panel. All of them are started
// by name and run on this behaviour; several can run at once.
#include <string_view>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/scene_object.h"

namespace game {

class tankTrigger : public engine::Behaviour {
public:
    // Progress display of a timed action: shown when a charge is set or a
    // computer is worked, hidden by the sequence that ends the action.
    engine::Ref<engine::SceneObject> uploading;
    // The player of the shooter kit; assigned in the scene, read by nothing here.
    engine::Ref<engine::SceneObject> player;
    engine::Ref<engine::SceneObject> GameplayButtons;  // assigned, not read
    // Shown on defusal ("c4off"), hidden by "bombdefu".
    engine::Ref<engine::SceneObject> c4pass;
    engine::Ref<engine::SceneObject> Crosshair;  // assigned, not read
    // Assigned, not read: the sequences find the shaking camera by its name.
    engine::Ref<engine::SceneObject> camerashake;

    void on_trigger_enter(engine::Collider& other) override;

    // Charge on a target: wait 4 s, shake the camera, swap the objective
    // holder's children, hide `uploading`, start "gamewin".
    engine::Sequence blastlvl1();
    engine::Sequence blastlvl3();
    engine::Sequence blastlvl6();
    engine::Sequence blastlvl9();
    engine::Sequence blastlvl18();
    engine::Sequence blastlvl21();
    engine::Sequence blastlvl30();
    // The alarm: countdown off and alarm on after 4 s, the enemies after 4 more.
    engine::Sequence startalarm24();
    // The computer: after 5 s hide `uploading` and complete the level.
    engine::Sequence computertype();
    // After 2 s complete the level.
    engine::Sequence gamewin();
    // Bomb planted or defused: after 3 s complete the level, then hide `c4pass`.
    engine::Sequence bombdefu();

    // What the steps of the marker table do; the table itself is in the .cpp.
    enum class Op : unsigned char {
        activate_child,    // activate child `child` of the active object `name`
        deactivate_child,  // deactivate child `child` of the active object `name`
        show_uploading,    // activate `uploading`
        show_c4pass,       // activate `c4pass`
        play,              // play the interface sound `name`
        start,             // start the sequence `name` on this behaviour
        destroy_marker,    // destroy the marker's scene object
    };
    struct Step {
        Op op;
        std::string_view name{};
        int child = 0;
    };

private:
    // Child `child` of the active object named `name`; a fault when either is missing.
    engine::SceneObject& child_of(std::string_view name, int child) const;
    void run(const Step& step, engine::SceneObject& marker);
    engine::Sequence blast(std::string_view holder, std::string_view off_object, int off_child);
};

}  // namespace game
