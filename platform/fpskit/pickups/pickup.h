#pragma once
// Pickup: something on the ground the player takes by walking over it (within
// `reach` metres across and 2 m up or down): a health pack gives up to
// `amount` hit points (a player at full health leaves it where it lies), an
// ammunition box `amount` spare rounds to the player's weapon that takes
// `ammo` rounds (none such: it stays). Taking it plays its sound, shows a line
// on the HUD ("+30 rounds", "+50 health"; pickup_notice.h) and switches its
// object off: each is taken once.
//
// The pickups lying in the world (active and enabled) are listed in its
// PickupList.
//
// Scene data: {"type": "Pickup", "fields": {"kind": "Health", "amount": 50}}
//             {"type": "Pickup", "fields": {"kind": "Ammo", "amount": 30, "ammo": "rifle"}}
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/scene/world.h"
#include "engine/types/field_codec.h"

namespace fpskit {

class FpsPlayer;

enum class PickupKind : uint8_t { Health = 0, Ammo = 1 };

class Pickup : public engine::Behaviour {
public:
    PickupKind kind = PickupKind::Health;
    int amount = 50;
    std::string ammo = "rifle";
    float reach = 1.2f;
    float spin = 90.0f;  // degrees per second it turns, to catch the eye

    int taken() const { return taken_; }
    // Gives itself to the player when it can; true when taken.
    bool offer(FpsPlayer& player);

    void on_enabled() override;
    void on_disabled() override;
    void on_frame() override;

private:
    engine::Ref<FpsPlayer> player_;
    double next_search_ = 0;
    int taken_ = 0;
};

class PickupList final : public engine::WorldService {
public:
    explicit PickupList(engine::World&) { all_.reserve(64); }
    const std::vector<Pickup*>& all() const { return all_; }
    void add(Pickup& p);
    void remove(Pickup& p);

private:
    std::vector<Pickup*> all_;
};

}  // namespace fpskit

ENGINE_ENUM_NAMES(fpskit::PickupKind, {"Health", 0}, {"Ammo", 1})
