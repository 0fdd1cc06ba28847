#pragma once
// AmmoLabel: the rounds of the gun out on the HUD, on an object with a Label:
// the rifle's (`weapon`), or the pistol's (`sidearm`) while that is out. The
// text is rewritten when the label is enabled, when the other gun comes out and
// whenever the magazine or the spare count changes: "Ammo : 30 / 90", or
// "Ammo : 90" (the spare rounds only) when `show_magazines` is off. Right after each rewrite the text is published to
// the mission layer's ammo mirror. Nothing is allocated while the counts stay.
//
// Scene data: {"type": "AmmoLabel", "fields": {"weapon": "Player/PlayerCamera/M4NEW",
//              "sidearm": "Player/PlayerCamera/Pistol", "show_magazines": true}}
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "platform/fpskit/weapons/weapon.h"

namespace fpskit {

class AmmoLabel : public engine::Behaviour {
public:
    engine::Ref<Weapon> weapon;
    engine::Ref<Weapon> sidearm;  // none: the rifle only
    bool show_magazines = true;

    const std::string& text() const { return text_; }

    void on_enabled() override;
    void on_frame() override;

private:
    void rewrite(int magazine, int spare);
    std::string text_;
    int shown_magazine_ = 0;
    int shown_spare_ = 0;
    const Weapon* shown_gun_ = nullptr;
    bool shown_ = false;
};

}  // namespace fpskit
