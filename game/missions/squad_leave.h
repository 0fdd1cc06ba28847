#pragma once
// How the starting squad's removal looks. The mission controller deactivates
// the squad at its set moment, and that stays the moment the game sees: from
// then on the squad neither fights nor blocks. Then squad_left() leaves behind,
// for each member in the player's view, a lifeless copy of what was drawn of it
// (meshes only: no colliders, no behaviours) that fades out over `fade_time`,
// and tells the HUD's SquadNotice to show its line.
//
//   SquadNotice  on a HUD label: shows `message` for `time` seconds when asked,
//                an empty text otherwise.
//   SquadFade    made at run time under the copies: fades and then removes them.
//
// Scene data: {"type": "SquadNotice", "fields": {"message": "The squad holds back",
//   "time": 4}} on "Canvas/UIconvas/SquadNotice".
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/label.h"

namespace game {

class SquadNotice : public engine::Behaviour {
public:
    std::string message = "The squad holds back";
    float time = 4.0f;

    void show();
    bool showing() const { return hide_at_ >= 0; }

    void on_enabled() override;
    void on_frame() override;

private:
    double hide_at_ = -1;
};

class SquadFade : public engine::Behaviour {
public:
    float fade_time = 0.8f;
    void on_frame() override;

private:
    float age_ = 0;
};

// The squad `squad` was just deactivated: its visible members fade out and
// the notice shows.
void squad_left(engine::SceneObject& squad, float fade_time = 0.8f);

}  // namespace game
