#pragma once
// AmmoBullets: an interface label that mirrors the shooter kit's ammo text. The
// kit's ammo label publishes its text into BulletCounter; every frame this label
// shows the last text published (its scene text until the first one).
#include <optional>
#include <string>

#include "engine/scene/behaviour.h"
#include "engine/scene/ref.h"
#include "engine/ui/label.h"

namespace game {

class AmmoBullets : public engine::Behaviour {
public:
    static std::optional<std::string> BulletCounter;

    engine::Ref<engine::Label> txt;

    void on_frame() override;
};

}  // namespace game
