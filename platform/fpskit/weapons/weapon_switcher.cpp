#include "platform/fpskit/weapons/weapon_switcher.h"

#include "engine/data/registry.h"
#include "engine/scene/world.h"
#include "platform/fpskit/core/kit_sound.h"
#include "platform/fpskit/weapons/melee_weapon.h"
#include "platform/fpskit/weapons/weapon.h"

namespace fpskit {
ENGINE_TYPE(fpskit::WeaponSwitcher, "WeaponSwitcher") {
    using S = fpskit::WeaponSwitcher;
    t.field("input", &S::input);
    t.field("rifle", &S::rifle);
    t.field("knife", &S::knife);
    t.field("switch_delay", &S::switch_delay);
    t.operation("next_weapon", &S::next_weapon);
    t.operation("toggle_knife", &S::toggle_knife);
    t.operation("take_rifle", &S::take_rifle);
    t.operation("take_knife", &S::take_knife);
}
}  // namespace fpskit

namespace fpskit {

bool WeaponSwitcher::knife_out() const { return knife->active_self() && !rifle->active_self(); }

bool WeaponSwitcher::switching() const { return world().time.time < busy_until_; }

void WeaponSwitcher::on_frame() {
    const InputState& in = input->current();
    if (switching()) return;
    if (in.switch_weapon) next_weapon();
    else if (in.knife) toggle_knife();
}

// Two weapons: the next one is the other one.
void WeaponSwitcher::next_weapon() { take(!knife_out()); }

void WeaponSwitcher::toggle_knife() { take(!knife_out()); }

void WeaponSwitcher::take(bool knife_in_hand) {
    engine::SceneObject& r = *rifle;
    engine::SceneObject& k = *knife;
    if (knife_in_hand == knife_out() && r.active_self() != k.active_self()) return;
    if (Weapon* w = r.get_component<Weapon>()) w->melee = knife_in_hand;
    r.set_active(!knife_in_hand);
    k.set_active(knife_in_hand);
    busy_until_ = world().time.time + double(switch_delay);
    if (knife_in_hand) {
        if (auto* m = k.get_component<MeleeWeapon>()) m->hold_fire(switch_delay);
    } else if (Weapon* w = r.get_component<Weapon>()) {
        w->hold_fire(switch_delay);
    }
    play_kit_sound_2d("weapon_switch");
}

}  // namespace fpskit
