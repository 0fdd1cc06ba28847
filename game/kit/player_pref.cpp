/*
 * Holds the process-wide autofire flag and keeps the two button faces in step with it. The scene's
 * creation sets the starting state from an option, and the button handlers then change flag and
 * faces together. The kit hooks read the flag and the range when they cast the autofire ray.
 */
#include "game/kit/player_pref.h"

#include "engine/data/registry.h"
#include "game/audio/interface_sound.h"
#include "platform/options/options.h"

namespace game {

engine::Ref<PlayerPref> PlayerPref::instance;
int32_t PlayerPref::Range_AutoFire = 500;
bool PlayerPref::Use_AutoFire = true;
bool PlayerPref::AutoFire = false;

ENGINE_TYPE(PlayerPref, "PlayerPref") {
    t.field("toggleon", &PlayerPref::toggleon);
    t.field("toggleoff", &PlayerPref::toggleoff);
    t.operation("autofiretrue", &PlayerPref::autofiretrue);
    t.operation("autofirefalse", &PlayerPref::autofirefalse);
    t.operation("autofireonbtn", &PlayerPref::autofireonbtn);
    t.operation("autofireoffbtn", &PlayerPref::autofireoffbtn);
    t.operation("autofiretoggle", &PlayerPref::autofiretoggle);
}

// Autofire starts on, unless the player's options say it starts off.
void PlayerPref::on_created() {
    // With the option on, the faces stay as the scene has them. The off branch swaps them itself,
    // without the button sound, and accepts a scene where either face is unset.
    if (platform::options::flag(platform::options::Id::AutofireDefault)) {
        autofiretrue();
        return;
    }
    autofirefalse();
    if (toggleon) toggleon->set_active(false);
    if (toggleoff) toggleoff->set_active(true);
}

void PlayerPref::autofiretrue() { AutoFire = true; }

void PlayerPref::autofirefalse() { AutoFire = false; }

void PlayerPref::autofireonbtn() {
    play_interface_sound("Button");
    toggleoff->set_active(false);
    toggleon->set_active(true);
    autofiretrue();
}

void PlayerPref::autofireoffbtn() {
    play_interface_sound("Button");
    toggleon->set_active(false);
    toggleoff->set_active(true);
    autofirefalse();
}

// Goes through the button handlers so that sound, faces and flag all change as they do on a click.
void PlayerPref::autofiretoggle() {
    if (AutoFire) autofireoffbtn();
    else autofireonbtn();
}

}  // namespace game
