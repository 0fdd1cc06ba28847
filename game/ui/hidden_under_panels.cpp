/*
 * Polls the interface's panels each late frame and turns the answer into a canvas group alpha. The
 * object itself stays active, so it goes on polling while invisible and can bring itself back.
 */
#include "game/ui/hidden_under_panels.h"

#include "engine/data/registry.h"
#include "engine/scene/scene_object.h"
#include "game/ui/ui_custom.h"

namespace game {
ENGINE_TYPE(game::HiddenUnderPanels, "HiddenUnderPanels") {
    t.field("alpha", &game::HiddenUnderPanels::alpha);
}
}  // namespace game

namespace game {

namespace {
// An unassigned panel counts as not shown, and so does one that is inactive through a parent.
bool shown(const engine::Ref<engine::SceneObject>& panel) {
    const engine::SceneObject* o = panel.get();
    return o && o->active_in_hierarchy();
}
}  // namespace

bool HiddenUnderPanels::panel_open() {
    const UI_Custom* ui = UI_Custom::_instance.get();
    return ui && (shown(ui->LevelComplete) || shown(ui->LevelFailed) || shown(ui->PauseDailoug));
}

void HiddenUnderPanels::on_created() {
    engine::SceneObject& o = object();
    if (!o.get_component<engine::CanvasGroup>()) o.add_component<engine::CanvasGroup>();
    group_ = o.get_component<engine::CanvasGroup>();
}

void HiddenUnderPanels::on_late_frame() {
    engine::CanvasGroup& g = group_.require();
    float want = panel_open() ? 0.0f : alpha;
    // Written only on a change, so a steady state costs just the comparison.
    if (g.alpha != want) g.set_alpha(want);
}

}  // namespace game
