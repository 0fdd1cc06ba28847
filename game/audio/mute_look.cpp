/*
 * Polls the sound manager each frame and repaints the toggle only when the mute state differs from
 * the one last shown, cached in shown_.
 */
#include "game/audio/mute_look.h"

#include "engine/data/registry.h"
#include "platform/sound/sound_manager.h"

namespace game {
ENGINE_TYPE(game::MuteLook, "MuteLook") {
    using C = game::MuteLook;
    t.field("music", &C::music);
    t.field("face", &C::face);
    t.field("icon", &C::icon);
    t.field("strike", &C::strike);
    t.field("on_color", &C::on_color);
    t.field("off_color", &C::off_color);
    t.field("icon_on", &C::icon_on);
    t.field("icon_off", &C::icon_off);
}
}  // namespace game

namespace game {

void MuteLook::on_enabled() {
    // Matches neither state, so the next show() repaints even if the mute state has not changed
    // since the last time.
    shown_ = -1;
    show();
}

void MuteLook::show() {
    auto& sm = platform::sound::SoundManager::instance();
    bool muted = music ? sm.music_muted() : sm.sound_muted();
    if (shown_ == int(muted)) return;
    shown_ = int(muted);
    // Each reference is optional; an empty one is skipped.
    if (engine::Image* f = face.get()) f->color = muted ? off_color : on_color;
    if (engine::Image* i = icon.get()) i->color = muted ? icon_off : icon_on;
    if (engine::SceneObject* s = strike.get()) s->set_active(muted);
}

}  // namespace game
