/*
 * Polls a shared optional string each frame and copies it to the label when the two differ; an
 * empty optional leaves the label alone.
 */
#include "game/kit/ammo_bullets.h"

#include "engine/data/registry.h"

namespace game {

std::optional<std::string> AmmoBullets::BulletCounter;

ENGINE_TYPE(AmmoBullets, "AmmoBullets") { t.field("txt", &AmmoBullets::txt); }

void AmmoBullets::on_frame() {
    if (!BulletCounter) return;
    engine::Label& label = *txt;
    if (label.text != *BulletCounter) label.text = *BulletCounter;
}

}  // namespace game
