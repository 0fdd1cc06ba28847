/*
 * Each frame, shows the player's hit points on the label beside it, touching text and colour only
 * when the whole number differs from shown_.
 */
#include "platform/fpskit/player/health_label.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/data/registry.h"
#include "engine/ui/label.h"

namespace fpskit {
ENGINE_TYPE(fpskit::HealthLabel, "HealthLabel") {
    t.field("player", &fpskit::HealthLabel::player);
    t.field("healthy", &fpskit::HealthLabel::healthy);
    t.field("low", &fpskit::HealthLabel::low);
}
}  // namespace fpskit

namespace fpskit {

void HealthLabel::on_frame() {
    const FpsPlayer& p = *player;
    // Rounds up, so 0.3 points still show as 1.
    int hp = std::max(0, int(std::ceil(p.hit_points)));
    if (hp == shown_) return;
    shown_ = hp;
    engine::Label& label = require_component<engine::Label>();
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, hp);
    (void)ec;
    label.text.assign("HP ");
    label.text.append(digits, end);
    // With a maximum of 100, 25 keeps the healthy colour and 24 gets the low one.
    label.color = float(hp) < 0.25f * p.max_hit_points ? low : healthy;
}

}  // namespace fpskit
