/*
 * Ties scene behaviours to the one shared loading screen. The bar copies its progress into a
 * slider each frame, the prompt waits for its signal and then turns a key press into an activation
 * request, and the sample loaders start the loads. Keys pressed before the signal have no effect.
 */
#include "game/shell/loading_glue.h"

#include "engine/data/registry.h"
#include "game/shell/progress.h"
#include "platform/input/input.h"
#include "platform/loading/loading_screen.h"

namespace game {

using platform::loading::LoadingScreen;

ENGINE_TYPE(ProgressBar, "ProgressBar") { t.field("slider", &ProgressBar::slider); }

ENGINE_TYPE(PressAnyKeyToContinue, "PressAnyKeyToContinue") {
    t.field("text", &PressAnyKeyToContinue::text);
    t.field("sceneIsReady", &PressAnyKeyToContinue::sceneIsReady);
}

ENGINE_TYPE(Example, "Example") {
    t.operation("Loadlevel", &Example::Loadlevel);
    t.operation("Loadlevel2", &Example::Loadlevel2);
}

void ProgressBar::on_before_first_frame() { slider = &require_component<engine::Slider>(); }

void ProgressBar::on_frame() { slider->value = float(LoadingScreen::instance().progress()); }

void PressAnyKeyToContinue::on_before_first_frame() {
    text = &require_component<engine::Label>();
    text->set_enabled(false);
    engine::Ref<PressAnyKeyToContinue> self(this);
    // The callback holds a Ref and tests it on arrival, because nothing here unsubscribes and the
    // signal may come after this behaviour is gone.
    LoadingScreen::instance().start_waiting.subscribe([self] {
        if (PressAnyKeyToContinue* p = self.get()) {
            p->text->set_enabled(true);
            p->sceneIsReady = true;
        }
    });
}

void PressAnyKeyToContinue::on_frame() {
    if (sceneIsReady && platform::input::Input::instance().any_key_down())
        LoadingScreen::instance().set_activation_request(true);
}

void Example::Loadlevel() {
    LoadingScreen::instance().load(scenes::big_scene, false, scenes::loading);
}

// The flag and the loading scene change together: true goes with the press-to-continue scene.
void Example::Loadlevel2() {
    LoadingScreen::instance().load(scenes::big_scene, true, scenes::loading_press_to_continue);
}

}  // namespace game
