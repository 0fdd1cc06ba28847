/*
 * Keeps a HUD label's text in step with the gun that is out. Each frame the gun, its magazine and
 * its spare rounds are compared with what was last written; a difference sends the counts to
 * rewrite, which builds the text once in text_ and hands that same text to the Label and to the
 * kit hooks.
 */
#include "platform/fpskit/weapons/ammo_label.h"

#include <charconv>

#include "engine/data/registry.h"
#include "engine/ui/label.h"
#include "platform/fpskit/core/kit_hooks.h"

namespace fpskit {
ENGINE_TYPE(fpskit::AmmoLabel, "AmmoLabel") {
    t.field("weapon", &fpskit::AmmoLabel::weapon);
    t.field("sidearm", &fpskit::AmmoLabel::sidearm);
    t.field("show_magazines", &fpskit::AmmoLabel::show_magazines);
}
}  // namespace fpskit

namespace fpskit {

namespace {
void append_number(std::string& s, int n) {
    // Sixteen characters hold any 32-bit int, at most eleven with its sign, so the conversion
    // cannot run out of room.
    char digits[16];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
    (void)ec;
    s.append(digits, end);
}
}  // namespace

void AmmoLabel::on_enabled() {
    // Forgetting the last text makes on_frame's comparison fail until rewrite has run again.
    shown_ = false;
    const Weapon& w = *Weapon::shown(&*weapon, sidearm.get());
    shown_gun_ = &w;
    rewrite(w.magazine, w.spare);
}

void AmmoLabel::on_frame() {
    const Weapon& w = *Weapon::shown(&*weapon, sidearm.get());
    if (shown_ && &w == shown_gun_ && w.magazine == shown_magazine_ && w.spare == shown_spare_)
        return;
    shown_gun_ = &w;
    rewrite(w.magazine, w.spare);
}

void AmmoLabel::rewrite(int magazine, int spare) {
    engine::Label& label = require_component<engine::Label>();
    text_.assign("Ammo : ");
    if (show_magazines) {
        append_number(text_, magazine);
        text_.append(" / ");
    }
    append_number(text_, spare);
    label.text.assign(text_);
    shown_magazine_ = magazine;
    shown_spare_ = spare;
    shown_ = true;
    kit_hooks().ammo_text_changed(text_);
}

}  // namespace fpskit
