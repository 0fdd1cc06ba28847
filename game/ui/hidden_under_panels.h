#pragma once
// HiddenUnderPanels: an interface element of the level (the briefing line)
// that steps aside while the gameplay interface shows a panel: every late
// frame its canvas group's alpha is 0 while the level-complete panel, the
// level-failed panel or the pause dialog of `UI_Custom._instance` is active,
// and `alpha` otherwise. A CanvasGroup is a required companion, added when
// missing. Without an interface instance the element stays shown.
//
// Scene data: {"type": "HiddenUnderPanels"}
#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/canvas_group.h"

namespace game {

class HiddenUnderPanels : public engine::Behaviour {
public:
    float alpha = 1;  // the group's alpha while no panel shows

    // Whether the gameplay interface shows one of its panels now.
    static bool panel_open();

    void on_created() override;
    void on_late_frame() override;

private:
    engine::Ref<engine::CanvasGroup> group_;
};

}  // namespace game
