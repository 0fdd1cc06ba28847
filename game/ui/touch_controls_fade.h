#pragma once
// TouchControlsFade: the on-screen touch controls (stick, Fire, Reload, Jump,
// Crouch, Switch, Knife, Menu) stay faint over the view until the first touch
// arrives, so on a desktop played with keyboard and mouse they do not stand
// out over the weapon in hand; from the first touch on they draw at full
// strength. Only the look changes: the controls take touches all along.
//
// Scene data: {"type": "TouchControlsFade", "fields": {"groups": ["Canvas/GP_Buttons/Fire", ...]}}
// (each a CanvasGroup on a control).
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/canvas_group.h"

namespace game {

class TouchControlsFade : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::CanvasGroup>> groups;
    float without_touch = 0.45f;  // the groups' alpha until a touch has been seen

    bool touch_seen() const { return touched_; }

    void on_enabled() override;
    void on_frame() override;

private:
    void show(float alpha);
    bool touched_ = false;
};

}  // namespace game
