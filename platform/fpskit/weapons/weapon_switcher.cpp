/*
 * Keeps one of the rifle, the pistol and the knife active and moves between them on the player's
 * input. What is in hand is not stored but read from which objects are active, so a change made
 * elsewhere is seen at once. Cycling and toggling only choose a slot; take() does the switch
 * itself. It also starts the delay during which on_frame() ignores input, and remembers the last
 * gun for the knife toggle.
 */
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
    t.field("pistol", &S::pistol);
    t.field("switch_delay", &S::switch_delay);
    t.operation("next_weapon", &S::next_weapon);
    t.operation("previous_weapon", &S::previous_weapon);
    t.operation("toggle_knife", &S::toggle_knife);
    t.operation("toggle_sidearm", &S::toggle_sidearm);
    t.operation("take_rifle", &S::take_rifle);
    t.operation("take_knife", &S::take_knife);
    t.operation("take_pistol", &S::take_pistol);
}
}  // namespace fpskit

namespace fpskit {

// Needs both the rifle and the knife set. An active rifle outranks the knife.
bool WeaponSwitcher::knife_out() const { return knife->active_self() && !rifle->active_self(); }

bool WeaponSwitcher::pistol_out() const {
    const engine::SceneObject* p = pistol.get();
    return p && p->active_self() && !rifle->active_self() && !knife->active_self();
}

// Rifle is also the answer when nothing is active, so it alone does not prove the rifle is out.
WeaponSlot WeaponSwitcher::in_hand() const {
    if (pistol_out()) return WeaponSlot::Pistol;
    return knife_out() ? WeaponSlot::Knife : WeaponSlot::Rifle;
}

bool WeaponSwitcher::switching() const { return world().time.time < busy_until_; }

// Null for the knife, for a scene without a pistol and for an object that carries no Weapon.
Weapon* WeaponSwitcher::gun(WeaponSlot slot) const {
    engine::SceneObject* o = slot == WeaponSlot::Rifle    ? rifle.get()
                             : slot == WeaponSlot::Pistol ? pistol.get()
                                                          : nullptr;
    return o ? o->get_component<Weapon>() : nullptr;
}

Weapon* WeaponSwitcher::gun_in_hand() const { return gun(in_hand()); }

void WeaponSwitcher::on_frame() {
    const InputState& in = input->current();
    // Presses during the delay are dropped, not queued.
    if (switching()) return;
    if (in.switch_weapon) next_weapon();
    else if (in.previous_weapon) previous_weapon();
    else if (in.knife) toggle_knife();
    else if (in.sidearm) toggle_sidearm();
}

// Rifle, pistol, knife and round again; without a pistol, the other one.
void WeaponSwitcher::cycle(int direction) {
    // Must keep the order of the WeaponSlot values, as the slot in hand is used as an index here.
    constexpr WeaponSlot order[] = {WeaponSlot::Rifle, WeaponSlot::Pistol, WeaponSlot::Knife};
    int k = int(in_hand());
    do {
        // Adding 3 keeps the index from going negative: back from the rifle is (0 + 3 - 1) % 3 =
        // 2, the knife. Only the pistol can be skipped, so the loop ends.
        k = (k + 3 + direction) % 3;
    } while (order[k] == WeaponSlot::Pistol && !pistol);
    take(order[k]);
}

void WeaponSwitcher::next_weapon() { cycle(1); }

void WeaponSwitcher::previous_weapon() { cycle(-1); }

void WeaponSwitcher::toggle_knife() { take(knife_out() ? last_gun_ : WeaponSlot::Knife); }

void WeaponSwitcher::toggle_sidearm() {
    take(pistol_out() ? WeaponSlot::Rifle : WeaponSlot::Pistol);
}

void WeaponSwitcher::take(WeaponSlot slot) {
    engine::SceneObject& r = *rifle;
    engine::SceneObject& k = *knife;
    engine::SceneObject* p = pistol.get();
    if (slot == WeaponSlot::Pistol && !p) return;
    int shown = int(r.active_self()) + int(k.active_self()) + int(p && p->active_self());
    // The count matters when the active objects are out of step: with none active in_hand() says
    // Rifle, yet taking the rifle must still go on and show it.
    if (slot == in_hand() && shown == 1) return;
    const bool melee = slot == WeaponSlot::Knife;
    // Both guns are told, also the one put away, so neither keeps a stale flag when it comes out
    // later.
    for (WeaponSlot s : {WeaponSlot::Rifle, WeaponSlot::Pistol})
        if (Weapon* w = gun(s)) w->melee = melee;
    // Away first, so the gun put down lets go of the sights before the next comes up.
    if (slot != WeaponSlot::Rifle) r.set_active(false);
    if (slot != WeaponSlot::Knife) k.set_active(false);
    if (p && slot != WeaponSlot::Pistol) p->set_active(false);
    engine::SceneObject& taken = slot == WeaponSlot::Rifle ? r : slot == WeaponSlot::Knife ? k : *p;
    taken.set_active(true);
    busy_until_ = world().time.time + double(switch_delay);
    if (melee) {
        if (auto* m = k.get_component<MeleeWeapon>()) m->hold_fire(switch_delay);
    } else {
        // The knife is never stored here, so toggle_knife() always has a gun to go back to.
        last_gun_ = slot;
        if (Weapon* w = gun(slot)) w->hold_fire(switch_delay);
    }
    play_kit_sound_2d("weapon_switch");
}

}  // namespace fpskit
